#pragma once
// The accessibility tree on the desktop's accessibility bus (AT-SPI), so that
// Orca and any AT-SPI client can read the interface, move the focus and press
// controls through the Action interface. The ATK side lives in a module of its
// own (libac-atk-bridge.so beside the program, or where AC_ATK_BRIDGE names);
// it is opened only where a bus can be reached (AT_SPI_BUS_ADDRESS or a session
// bus is set, and NO_AT_BRIDGE is not 1), so a program without one loads nothing
// and spends nothing. Each frame's input step runs the bridge's GLib main
// context and sends the tree's changes.
//
//   auto bridge = Engine::AccessibilityBridge::StartIfBusRuns(host);   // nullptr: no bus
//   bridge->toScreen = [&](Rect canvas) { return window.CanvasToScreen(canvas); };

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"

namespace Engine {

class Host;

class AccessibilityBridge final : public FrameSystem {
public:
    ~AccessibilityBridge() override;
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    // The bridge, registered with the host's loop, or nullptr (with the reason in
    // the log at info level) where no bus runs or the module is missing.
    static std::unique_ptr<AccessibilityBridge> StartIfBusRuns(Host& host);
    // Whether the environment names a bus the bridge could reach.
    static bool BusConfigured();

    // Canvas units to screen pixels (origin top-left); by default the canvas
    // flipped to y down, as a window at the origin that shows it 1:1 would.
    std::function<Rect(Rect)> toScreen;

    void OnInput() override;

    struct Module;

private:
    explicit AccessibilityBridge(Host& host);
    Host& _host;
    std::unique_ptr<Module> _module;
};

}  // namespace Engine
