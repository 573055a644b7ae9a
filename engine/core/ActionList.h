#pragma once
// The configured event lists and button click lists. An ActionList holds
// persistent calls, set by configuration (a target component and the name of one
// of its registered methods, with an optional argument), and run-time listeners
// added by code. Invoke runs the persistent calls first, then the listeners.
// RemoveAllListeners removes the run-time listeners only.
//
//   button.onClick.AddListener([this] { Close(); });
//   menu.onAddonsClick.AddPersistentCall(&filler, "ShowFilledPage");
//
// A copied template keeps its persistent calls (re-pointed into the copy);
// run-time listeners are never copied.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace Engine {

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    MethodArg argument;
    const MethodInfo* bound = nullptr;
};

class ActionList {
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    // Binds a method of the target's type by name; KeyNotFoundException if it has none.
    void AddPersistentCall(Component* target, const std::string& method, MethodArg argument = {});
    std::size_t PersistentCallCount() const { return _persistent.size(); }
    const std::vector<PersistentCall>& persistentCalls() const { return _persistent; }
    void ClearPersistentCalls() { _persistent.clear(); }

    // An exception that escapes a listener is logged, and the later listeners still run.
    SubscriptionId AddListener(std::function<void()> listener);
    bool RemoveListener(SubscriptionId id) { return _listeners.Unsubscribe(id); }
    void RemoveAllListeners() { _listeners.Clear(); }
    bool HasListeners() const { return _listeners.HasSubscribers(); }

    // Calls whose target no longer exists are skipped. An exception from one call
    // is logged, and the others still run.
    void Invoke() const;

    // Copies the persistent calls (not the listeners), re-pointing targets that
    // lie inside a copied tree.
    void CopyFrom(const ActionList& source, const CloneMap& map);

private:
    std::vector<PersistentCall> _persistent;
    Event<> _listeners;
};

}  // namespace Engine
