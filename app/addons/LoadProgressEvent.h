#pragma once
// The loader's progress event (a float from 0 to 1), with the same Subscribe, Listen,
// Unsubscribe and Raise as Engine::Event, plus Snapshot(): a fetch takes the list of
// subscribers at its start and reports its progress to them only, so that a subscriber
// added during a fetch hears from the next fetch on. A subscriber that unsubscribes
// during the fetch hears nothing more, so a page that goes away is never called again.
//
//   loader.OnModProgressUpdate.Subscribe([&bar](float progress) { bar.SetValue(progress); });
//   std::function<void(float)> report = OnModProgressUpdate.Snapshot();   // empty: nobody listens
//   if (report) report(0.5f);

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

class LoadProgressEvent {
public:
    using Handler = std::function<void(float)>;

    LoadProgressEvent() = default;
    LoadProgressEvent(const LoadProgressEvent&) = delete;
    LoadProgressEvent& operator=(const LoadProgressEvent&) = delete;

    Engine::SubscriptionId Subscribe(Handler handler) {
        auto next = std::make_shared<List>(_state->list ? *_state->list : List{});
        const Engine::SubscriptionId id = _state->nextId++;
        next->push_back(Entry{id, std::move(handler)});
        _state->list = std::move(next);
        return id;
    }

    [[nodiscard]] Engine::Subscription Listen(Handler handler) {
        const Engine::SubscriptionId id = Subscribe(std::move(handler));
        std::weak_ptr<State> weak = _state;
        return Engine::Subscription([weak, id] {
            if (auto state = weak.lock()) Remove(*state, id);
        });
    }

    bool Unsubscribe(Engine::SubscriptionId id) { return Remove(*_state, id); }
    void Clear() { _state->list.reset(); }
    bool HasSubscribers() const { return _state->list && !_state->list->empty(); }
    std::size_t SubscriberCount() const { return _state->list ? _state->list->size() : 0; }

    void Raise(float progress) const { RaiseBelow(*_state, _state->nextId, progress); }

    // Raises to the subscribers of this moment that are still subscribed; empty when
    // there is none now.
    Handler Snapshot() const {
        if (!HasSubscribers()) return {};
        return [weak = std::weak_ptr<State>(_state), limit = _state->nextId](float progress) {
            if (auto state = weak.lock()) RaiseBelow(*state, limit, progress);
        };
    }

private:
    struct Entry {
        Engine::SubscriptionId id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    struct State {
        std::shared_ptr<const List> list;
        Engine::SubscriptionId nextId = 1;
    };

    static void RaiseBelow(const State& state, Engine::SubscriptionId limit, float progress) {
        std::shared_ptr<const List> snapshot = state.list;
        if (!snapshot) return;
        for (const Entry& entry : *snapshot) {
            if (entry.id < limit) entry.handler(progress);
        }
    }

    static bool Remove(State& state, Engine::SubscriptionId id) {
        if (!state.list) return false;
        auto next = std::make_shared<List>();
        bool found = false;
        for (const Entry& e : *state.list) {
            if (e.id == id && !found) {
                found = true;
            } else {
                next->push_back(e);
            }
        }
        if (found) state.list = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
        return found;
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};
