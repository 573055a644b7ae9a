#pragma once
// Owns the interface's frame systems of one host and registers them with its main
// loop: the EventSystem (input, step 2) and the FocusNavigator after it, the TweenManager (step 6) and the
// LayoutRebuilder (step 8, before drawing); and the AccessibilityTree. It also resets the process-wide
// interface state (Screen, Input, the TextMeasurer: fixed metrics until the front
// end installs its own) so that every host starts clean. The desktop program and
// every TestHost make one right after the Host:
//
//   Engine::Host host(std::move(services));
//   Engine::UiRuntime ui(host);          // unregisters itself when it goes
//
// It must be destroyed before its host.

#include <memory>

#include "engine/tween/TweenManager.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/LayoutRebuilder.h"

namespace Engine {

class Host;

class UiRuntime {
public:
    explicit UiRuntime(Host& host);
    ~UiRuntime();
    UiRuntime(const UiRuntime&) = delete;
    UiRuntime& operator=(const UiRuntime&) = delete;

    EventSystem& eventSystem() { return *_eventSystem; }
    TweenManager& tweens() { return *_tweens; }
    LayoutRebuilder& layout() { return *_layout; }
    FocusNavigator& focus() { return *_focus; }
    AccessibilityTree& accessibility() { return *_accessibility; }

private:
    Host& _host;
    std::unique_ptr<EventSystem> _eventSystem;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<LayoutRebuilder> _layout;
    std::unique_ptr<FocusNavigator> _focus;
    std::unique_ptr<AccessibilityTree> _accessibility;
};

// The same, for callers that keep the runtime elsewhere.
std::unique_ptr<UiRuntime> InstallUiSystems(Host& host);

}  // namespace Engine
