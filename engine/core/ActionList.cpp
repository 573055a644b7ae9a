/*
 * Keeps configured calls and run-time listeners and runs them in that order. Method names are
 * resolved when a call is added, so Invoke needs no lookup by name. Copying carries over the
 * configured calls alone.
 */
#include "engine/core/ActionList.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"

namespace Engine {

void ActionList::AddPersistentCall(Component* target, const std::string& method, MethodArg argument) {
    if (!target) throw ArgumentException("a configured call needs a target");
    const MethodInfo* info = target->GetTypeInfo().FindMethod(method);
    if (!info) {
        throw KeyNotFoundException("component type " + target->GetTypeInfo().name + " has no method \"" + method +
                                   "\"");
    }
    // The name is kept beside the resolved method because Invoke uses it to describe the call.
    _persistent.push_back(PersistentCall{target, method, std::move(argument), info});
}

SubscriptionId ActionList::AddListener(std::function<void()> listener) {
    if (!listener) throw ArgumentException("no listener to add");
    // Event::Raise catches nothing itself, so each listener is wrapped separately; otherwise one
    // exception would end the loop.
    return _listeners.SubscribeUnbound([listener = std::move(listener)] { Guarded("run-time listener", listener); });
}

void ActionList::Invoke() const {
    // Take a copy: a call may change this list (a page closing removes listeners).
    const std::vector<PersistentCall> calls = _persistent;
    for (const auto& call : calls) {
        // Looked up at each call's turn, so a target destroyed by an earlier call is skipped.
        Component* target = call.target.Get();
        if (!target || !call.bound) continue;
        Guarded(
            [&] {
                return target->GetTypeInfo().name + "." + call.method + " of \"" + target->gameObject().Path() + "\"";
            },
            [&] { call.bound->invoke(*target, call.argument); });
    }
    _listeners.Raise();
}

void ActionList::CopyFrom(const ActionList& source, const CloneMap& map) {
    _persistent.clear();
    for (const auto& call : source._persistent) {
        // Starts with the source's target, which stays when the map has no copy of it.
        PersistentCall copy = call;
        // A dead target's address may have been reused inside the copied tree.
        if (Object* mapped = map.Find(call.target.Get())) copy.target = static_cast<Component*>(mapped);
        _persistent.push_back(std::move(copy));
    }
}

}  // namespace Engine
