/*
 * Holds the process-wide notifier in a function-local static and creates the default one on
 * demand. The slot has no lock, so it relies on main-thread use.
 */
#include "sdk/network_a/IAppStateNotifier.h"

#include "sdk/network_a/AppStateEventNotifier.h"

namespace NetworkA {
namespace {

std::shared_ptr<IAppStateNotifier>& Slot() {
    static std::shared_ptr<IAppStateNotifier> slot;
    return slot;
}

}  // namespace

std::shared_ptr<IAppStateNotifier> IAppStateNotifier::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<AppStateEventNotifier>();
    return slot;
}

void IAppStateNotifier::Install(std::shared_ptr<IAppStateNotifier> notifier) { Slot() = std::move(notifier); }

}  // namespace NetworkA
