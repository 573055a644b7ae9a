#pragma once
// A multicast event. Handlers run synchronously in subscription order; raising
// an event with no handler does nothing. A handler may subscribe or unsubscribe
// (even itself) while the event is being raised: a handler removed during a raise
// is not called again, not even later in that raise, so whoever removes it may
// free what it points to at once; a handler added during a raise is first called
// by the next raise.
//
// A subscription ends with its subscriber. There are two ways to say who that is:
//
//   OnProgress.Connect(*this, [this](int p) { bar.SetValue(p); });
//       // bound to an owner Object (a component or a game object): the handler is
//       // never called once the owner is destroyed, and is dropped at the next raise;
//   Subscription sub = OnProgress.Listen([&](int) {});
//       // a handle that unsubscribes when it goes: keep it as a member of the
//       // subscriber, or in the scope of what the handler captures.
//
// SubscribeUnbound returns a bare id that nobody is made to keep: the handler lives
// as long as the event. It is for handlers that capture nothing that may go first
// (nothing, a Ref, a shared_ptr) and for measuring the event itself.
//
// Subscribing and unsubscribing cost O(1) amortised: entries are appended, a
// removed entry is only marked dead, and dead entries are swept out when no raise
// is running.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

using SubscriptionId = std::uint64_t;

// Owns one subscription and drops it when it goes out of scope. Safe when the
// event dies first.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : _cancel(std::exchange(o._cancel, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _cancel = std::exchange(o._cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (_cancel) std::exchange(_cancel, {})();
    }
    // True while it holds a subscription.
    explicit operator bool() const noexcept { return bool(_cancel); }

private:
    std::function<void()> _cancel;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&& o) noexcept : _state(std::exchange(o._state, {})) {}
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            Clear();
            _state = std::exchange(o._state, {});
        }
        return *this;
    }
    // A raise still running when the event goes calls no one after that.
    ~Event() { Clear(); }

    // Subscribes for as long as the event lives; see the top of this file.
    SubscriptionId SubscribeUnbound(Handler handler) { return Add(std::move(handler)); }

    // Subscribes until `owner` is destroyed: from then on the handler is not called,
    // not even later in a raise that is running, and the next raise drops it.
    // The check is in the stored handler, so that the other subscriptions pay nothing.
    void Connect(const Object& owner, Handler handler) {
        const SubscriptionId id = State().nextId;  // the id Add gives it
        Add([life = owner.life(), handler = std::move(handler), weak = std::weak_ptr<StateData>(_state),
             id](Args... args) {
            if (life->alive) {
                handler(args...);
            } else if (auto state = weak.lock()) {
                Remove(*state, id);
            }
        });
    }

    // Subscribes and returns a handle that unsubscribes when it goes.
    [[nodiscard]] Subscription Listen(Handler handler) {
        const SubscriptionId id = Add(std::move(handler));
        std::weak_ptr<StateData> weak = _state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) Remove(*state, id);
        });
    }

    bool Unsubscribe(SubscriptionId id) { return _state && Remove(*_state, id); }

    void Clear() {
        if (!_state) return;
        StateData& state = *_state;
        for (Entry& e : state.entries) e.alive = false;
        state.index.clear();
        state.aliveCount = 0;
        if (state.raising > 0) {
            state.deadCount = state.entries.size();  // swept when the raise ends
            return;
        }
        // Handlers are destroyed only once the list is consistent again: one of
        // them may own a Subscription to this very event.
        std::vector<Entry> gone = std::move(state.entries);
        state.entries.clear();
        state.deadCount = 0;
    }

    bool HasSubscribers() const { return _state && _state->aliveCount > 0; }
    std::size_t SubscriberCount() const { return _state ? _state->aliveCount : 0; }

    void Raise(Args... args) const {
        if (!_state) return;
        RaiseBelow(_state, _state->nextId, args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    // A function that raises the event to the handlers subscribed at this moment
    // and still subscribed when it is called; empty when nobody listens now. Safe
    // to call after the event is gone (it then does nothing).
    Handler Snapshot() const {
        if (!HasSubscribers()) return {};
        return [weak = std::weak_ptr<StateData>(_state), limit = _state->nextId](Args... args) {
            if (auto state = weak.lock()) RaiseBelow(state, limit, args...);
        };
    }

private:
    struct Entry {
        SubscriptionId id = 0;
        // Held through a pointer so that a handler that is running stays where it
        // is when a subscription made during the raise grows the list.
        std::unique_ptr<Handler> handler;
        bool alive = true;
    };
    struct StateData {
        std::vector<Entry> entries;                             // in subscription order, dead ones included
        std::unordered_map<SubscriptionId, std::size_t> index;  // live ids to their entries
        std::size_t aliveCount = 0;
        std::size_t deadCount = 0;
        int raising = 0;  // raises running now, nested ones included
        SubscriptionId nextId = 1;
    };

    SubscriptionId Add(Handler handler) {
        StateData& state = State();
        const SubscriptionId id = state.nextId++;
        state.index.emplace(id, state.entries.size());
        state.entries.push_back(Entry{id, std::make_unique<Handler>(std::move(handler)), true});
        ++state.aliveCount;
        return id;
    }

    StateData& State() {
        if (!_state) _state = std::make_shared<StateData>();
        return *_state;
    }

    // Calls the live handlers with an id below the limit. Entries are walked by
    // index up to the size at the start, so that the ones appended meanwhile wait
    // for the next raise; the list is only compacted once no raise runs, so the
    // indices stay valid for nested raises too.
    static void RaiseBelow(const std::shared_ptr<StateData>& shared, SubscriptionId limit, Args&... args) {
        // Keeps the list alive when a handler destroys the event.
        std::shared_ptr<StateData> keep = shared;  // NOLINT(performance-unnecessary-copy-initialization)
        StateData& state = *keep;
        const std::size_t end = state.entries.size();
        if (end == 0) return;
        struct RaiseScope {
            StateData& state;
            explicit RaiseScope(StateData& s) : state(s) { ++state.raising; }
            ~RaiseScope() {
                if (--state.raising == 0 && state.deadCount > 0) Compact(state);
            }
            RaiseScope(const RaiseScope&) = delete;
            RaiseScope& operator=(const RaiseScope&) = delete;
        } scope(state);
        for (std::size_t i = 0; i < end; ++i) {
            Entry& entry = state.entries[i];
            if (entry.id >= limit) break;
            if (!entry.alive) continue;
            Handler& handler = *entry.handler;
            handler(args...);
        }
    }

    static bool Remove(StateData& state, SubscriptionId id) {
        auto it = state.index.find(id);
        if (it == state.index.end()) return false;
        const std::size_t at = it->second;
        state.index.erase(it);
        Entry& entry = state.entries[at];
        entry.alive = false;
        --state.aliveCount;
        ++state.deadCount;
        if (state.raising == 0) {
            // Free the handler now (what it captured may be large), and sweep the
            // list once half of it is dead, which keeps removal O(1) amortised.
            std::unique_ptr<Handler> gone = std::move(entry.handler);
            if (state.deadCount * 2 >= state.entries.size()) Compact(state);
        }
        return true;
    }

    static void Compact(StateData& state) {
        std::vector<std::unique_ptr<Handler>> gone;
        gone.reserve(state.deadCount);
        std::size_t out = 0;
        for (std::size_t i = 0; i < state.entries.size(); ++i) {
            Entry& e = state.entries[i];
            if (!e.alive) {
                gone.push_back(std::move(e.handler));
                continue;
            }
            if (out != i) {
                state.entries[out] = std::move(e);
                state.index[state.entries[out].id] = out;
            }
            ++out;
        }
        state.entries.erase(state.entries.begin() + static_cast<std::ptrdiff_t>(out), state.entries.end());
        state.deadCount = 0;
        // `gone` goes last: a handler's destructor may unsubscribe from this event.
    }

    std::shared_ptr<StateData> _state;
};

}  // namespace Engine
