#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
TweenManager* current = nullptr;
}

// Managers nest: the newest becomes current and its destructor restores the one before, so destroy
// them in reverse order of construction.
TweenManager::TweenManager() : _previous(current) { current = this; }

TweenManager::~TweenManager() {
    if (current == this) current = _previous;
}

TweenManager& TweenManager::Current() {
    if (!current) throw InvalidOperationException("no tween manager is running (make a UiRuntime for the host)");
    return *current;
}

bool TweenManager::HasCurrent() { return current != nullptr; }

void TweenManager::Add(TweenPtr tween) {
    if (tween) _pending.push_back(std::move(tween));
}

void TweenManager::OnTweens(float scaledDelta) { Update(scaledDelta, Time::unscaledDeltaTime()); }

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Tweens made before this update play in it; those made during it (by a
    // callback) wait in _pending for the next one.
    if (!_pending.empty()) {
        if (_tweens.empty()) {
            _tweens.swap(_pending);
        } else {
            _tweens.insert(_tweens.end(), std::make_move_iterator(_pending.begin()),
                           std::make_move_iterator(_pending.end()));
            _pending.clear();
        }
    }
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = _tweens[i].get();
        if (tween->_killed || tween->_owner) continue;
        tween->Advance(tween->_unscaled ? unscaledDelta : scaledDelta);
    }
    std::erase_if(_tweens, [](const TweenPtr& t) { return t->_killed || t->_owner; });
    // A playing tween moves on in the next frame, also while its delay keeps the
    // picture still; one frozen by a time scale of 0 waits for the next input.
    const bool moving =
        std::any_of(_tweens.begin(), _tweens.end(),
                    [](const TweenPtr& t) { return t->IsPlaying() && (t->_unscaled || Time::timeScale() > 0); }) ||
        !_pending.empty();
    if (moving) MainLoop::RequestNextFrame();
}

// Paused tweens and those still waiting in _pending are counted too.
std::size_t TweenManager::ActiveCount() const {
    auto live = [](const TweenPtr& t) { return !t->_killed && !t->_owner; };
    return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), live) +
                                    std::count_if(_pending.begin(), _pending.end(), live));
}

void TweenManager::KillAll(bool complete) {
    // Iterates over a copy because kill callbacks may add tweens; those are not killed by this
    // call.
    auto all = _tweens;
    all.insert(all.end(), _pending.begin(), _pending.end());
    for (auto& t : all)
        if (!t->_owner) t->Kill(complete);
}

}  // namespace Engine
