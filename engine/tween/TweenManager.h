#pragma once
// Advances every live tween once a frame (step 6 of the frame) by the scaled frame
// time, so a time scale of 0 freezes them; tweens set to unscaled time use the
// unscaled frame time. UiRuntime (engine/ui) owns the one manager of a host and
// registers it with the main loop; Tweens::To and Sequence::Create register new
// tweens with TweenManager::Current().
//
// A tween made during an update (a kill callback starting the next animation)
// plays from the next update. Killed tweens are dropped at the end of an update.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/tween/Tween.h"

namespace Engine {

class TweenManager final : public FrameSystem {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the running host; InvalidOperationException when there is none.
    static TweenManager& Current();
    static bool HasCurrent();

    void Add(TweenPtr tween);
    void OnTweens(float scaledDelta) override;
    // Advances every tween by explicit times (tests and benchmarks).
    void Update(float scaledDelta, float unscaledDelta);

    // Playing tweens, not counting nested ones or those not yet begun.
    std::size_t ActiveCount() const;
    void KillAll(bool complete = false);

private:
    std::vector<TweenPtr> _tweens;
    std::vector<TweenPtr> _pending;
    TweenManager* _previous = nullptr;
};

}  // namespace Engine
