#pragma once
// Runs an action on the main loop after a delay on the host's clock (a manual
// clock in tests), as long as `owner` still exists. The stand-ins time their
// reports with it; the host's task scheduler drops what is still waiting when the
// host goes away.
//
//   StandIns::After(host, 100, weak_from_this(), [](MobileAdsStandIn& sdk) { ... });

#include <functional>
#include <memory>

#include "engine/core/Task.h"
#include "engine/host/Host.h"

namespace StandIns {

namespace detail {
template <class T>
Engine::Task<> RunAfter(long long milliseconds, std::weak_ptr<T> owner, std::function<void(T&)> action) {
    if (milliseconds > 0) co_await Engine::Delay(milliseconds);
    if (auto alive = owner.lock()) action(*alive);
}
}  // namespace detail

template <class T>
void After(Engine::Host& host, long long milliseconds, std::weak_ptr<T> owner, std::function<void(T&)> action) {
    host.tasks().Start(detail::RunAfter<T>(milliseconds, std::move(owner), std::move(action)));
}

}  // namespace StandIns
