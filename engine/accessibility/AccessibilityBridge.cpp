/*
 * Looks for an accessibility bus, opens the ATK module with dlopen and joins it to the engine's
 * accessibility tree through a table of callbacks. The module pulls: it asks for the tree's
 * version, node count and nodes, and passes a client's press or focus back by index and key. The
 * table must be complete before the module starts, because starting already reads the tree. After
 * that the host's loop drives everything through OnInput, and destruction leaves the loop before
 * it stops the module.
 */
#include "engine/accessibility/AccessibilityBridge.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/accessibility/atk/AtkBridgeModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Product.h"
#include "engine/host/Host.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Screen.h"

namespace Engine {

// The module keeps the address of source from start until stop, so this object lives on the heap
// and must not move in between.
struct AccessibilityBridge::Module {
    void* handle = nullptr;
    AcAtkStartFn start = nullptr;
    AcAtkIterateFn iterate = nullptr;
    AcAtkStopFn stop = nullptr;
    AcAtkSource source{};
    bool started = false;

    ~Module() {
        // Runs in the destructor's body, while source still exists. A start that failed leaves
        // started false, because the module has then already stopped itself.
        if (started && stop) stop();
        // The bridge's GLib threads and types stay: a module with GObject types
        // cannot be unloaded safely once they are registered.
    }
};

namespace {

// An empty variable counts as unset, so callers need only one null test.
const char* Env(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start, before any thread
    return value && *value ? value : nullptr;
}

// AC_ATK_BRIDGE wins without a check that the file exists. Otherwise a program at /opt/x/bin/app
// tries /opt/x/bin first, then /opt/x/lib/<product name>.
std::filesystem::path ModulePath() {
    if (const char* named = Env("AC_ATK_BRIDGE")) return named;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // A bare name without a slash makes dlopen search the system's library paths.
    if (error) return "libac-atk-bridge.so";
    for (const auto& candidate : {self.parent_path() / "libac-atk-bridge.so",
                                  self.parent_path().parent_path() / "lib" / Product().name / "libac-atk-bridge.so"}) {
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    // Neither candidate exists; the path is returned anyway, so that dlopen fails and its message
    // reaches the log.
    return self.parent_path() / "libac-atk-bridge.so";
}

AccessibilityBridge* Of(void* context) { return static_cast<AccessibilityBridge*>(context); }

// The module's index dates from its last look at the tree, which may have been rebuilt since.
// Comparing the key as well keeps a press or focus from landing on another control that now has
// that index.
const AccessibleNode* NodeAt(int index, std::uintptr_t key) {
    const auto& nodes = AccessibilityTree::Current().nodes();
    if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return nullptr;
    const AccessibleNode& n = nodes[static_cast<std::size_t>(index)];
    if (reinterpret_cast<std::uintptr_t>(n.object.Get()) != key)
        return nullptr;  // NOLINT: an identity, never dereferenced
    return &n;
}

}  // namespace

// Only the exact value "1" of NO_AT_BRIDGE turns the bridge off. This reads variables and connects
// to nothing, so a start can still fail later.
bool AccessibilityBridge::BusConfigured() {
    if (const char* no = Env("NO_AT_BRIDGE"); no && std::string_view(no) == "1") return false;
    return Env("AT_SPI_BUS_ADDRESS") != nullptr || Env("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

AccessibilityBridge::AccessibilityBridge(Host& host) : _host(host), _module(std::make_unique<Module>()) {
    toScreen = [](Rect canvas) {
        // With a screen height of 720, a rectangle whose yMax is 140 gets its top at 720 - 140 =
        // 580.
        return Rect{canvas.x, Screen::height() - canvas.yMax(), canvas.width, canvas.height};
    };
}

AccessibilityBridge::~AccessibilityBridge() {
    // Leaving the loop comes first, so that no OnInput can reach a module that has stopped.
    _host.loop().RemoveSystem(*this);
    _module.reset();
}

std::unique_ptr<AccessibilityBridge> AccessibilityBridge::StartIfBusRuns(Host& host) {
    if (!BusConfigured()) return nullptr;
    const std::filesystem::path path = ModulePath();
    // RTLD_NOW resolves the symbols here, so a missing ATK library shows as a null handle rather
    // than as a failure in a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        Log::Info("no accessibility bus bridge: {}", dlerror());
        return nullptr;
    }
    std::unique_ptr<AccessibilityBridge> bridge(new AccessibilityBridge(host));
    Module& m = *bridge->_module;
    m.handle = handle;
    m.start = reinterpret_cast<AcAtkStartFn>(dlsym(handle, "ac_atk_start"));        // NOLINT: dlsym's contract
    m.iterate = reinterpret_cast<AcAtkIterateFn>(dlsym(handle, "ac_atk_iterate"));  // NOLINT
    m.stop = reinterpret_cast<AcAtkStopFn>(dlsym(handle, "ac_atk_stop"));           // NOLINT
    if (!m.start || !m.iterate || !m.stop) {
        Log::Warning("the accessibility bridge {} lacks its entry points", path.string());
        return nullptr;
    }
    // The table holds only the character pointer, so the string is static and outlives each
    // bridge.
    static const std::string appName = Product().displayName;
    m.source.context = bridge.get();
    m.source.applicationName = appName.c_str();
    m.source.toolkitVersion = "1";
    m.source.refresh = [](void*) -> std::uint64_t { return AccessibilityTree::Current().version(); };
    m.source.count = [](void*) -> int { return static_cast<int>(AccessibilityTree::Current().nodes().size()); };
    // Does not check the index: the module asks for 0 to count - 1 right after count. The name and
    // description point into the tree's own strings and must be used before it changes.
    m.source.node = [](void* context, int index, AcAtkNode* out) {
        AccessibilityBridge* self = Of(context);
        const auto& nodes = AccessibilityTree::Current().nodes();
        const AccessibleNode& n = nodes[static_cast<std::size_t>(index)];
        out->role = static_cast<int>(n.role);
        out->name = n.name.c_str();
        out->description = n.description.c_str();
        out->states = n.states;
        // Looked up at each call, so a toScreen set after the start applies the next time the
        // module reads the nodes.
        const Rect r = self->toScreen ? self->toScreen(n.bounds) : n.bounds;
        out->x = static_cast<int>(r.x);
        out->y = static_cast<int>(r.y);
        out->width = static_cast<int>(r.width);
        out->height = static_cast<int>(r.height);
        out->parent = n.parent;
        out->actionable = n.IsActionable() ? 1 : 0;
        out->key = reinterpret_cast<std::uintptr_t>(n.object.Get());  // NOLINT: an identity, never dereferenced
    };
    m.source.press = [](void*, int index, std::uintptr_t key) -> int {
        const AccessibleNode* n = NodeAt(index, key);
        // A node without an object has key 0 and would match a key of 0, so the object is tested
        // too.
        GameObject* object = n ? n->object.Get() : nullptr;
        return object && n->IsActionable() && FocusNavigator::Press(*object) ? 1 : 0;
    };
    m.source.focus = [](void*, int index, std::uintptr_t key) -> int {
        const AccessibleNode* n = NodeAt(index, key);
        GameObject* object = n ? n->object.Get() : nullptr;
        FocusNavigator* nav = FocusNavigator::Current();
        return object && nav && nav->Focus(*object) ? 1 : 0;
    };
    // Start runs the module's first sync, which calls refresh, count and node before it returns.
    if (m.start(&m.source) != 0) {
        Log::Info("no accessibility bus reachable: the interface is not exposed to assistive technology");
        return nullptr;
    }
    m.started = true;
    // A reader follows the focus from page to page.
    if (FocusNavigator* nav = FocusNavigator::Current()) nav->SetActive(true);
    host.loop().AddSystem(*bridge);
    Log::Info("the interface is on the accessibility bus");
    return bridge;
}

// Presses and focus requests from clients arrive inside iterate, so they too run on the main
// thread, during the input step.
void AccessibilityBridge::OnInput() {
    ENGINE_ASSERT_MAIN_THREAD("AccessibilityBridge::OnInput");
    if (_module && _module->started) _module->iterate();
}

}  // namespace Engine
