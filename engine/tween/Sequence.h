#pragma once
// A timeline of tweens that plays by itself from the next tween update.
//
//   auto seq = Engine::Sequence::Create();
//   seq->Append(moveX);            // at the current end of the sequence
//   seq->Insert(0, moveY);         // at time 0, so both run together
//   seq->OnKill([this] { OnShowAnimationEnd.Raise(); });
//   ...
//   seq->Kill();                   // cut short: OnKill runs now
//
// Completion kills the sequence, so OnKill runs both when it ends and when it is
// cut short. An empty sequence completes (and is killed) at its first update;
// Kill(true) completes it at once. A tween put into a sequence no longer plays by
// itself: the sequence starts it when the timeline reaches it (its start value is
// read then) and kills it with the sequence. A nested tween whose target has gone
// is skipped; the sequence goes on.

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace Engine {

class Sequence final : public Tween {
public:
    // A new sequence registered with the running TweenManager.
    static std::shared_ptr<Sequence> Create();

    // ArgumentException for a null, dead or already nested tween, or the sequence itself.
    Sequence& Append(const TweenPtr& tween);
    Sequence& Insert(float atTime, const TweenPtr& tween);
    Sequence& AppendInterval(float seconds);

    std::size_t TweenCount() const { return _items.size(); }

    // Public for std::make_shared; use Create().
    Sequence() = default;

protected:
    float DurationValue() const override { return _duration; }
    void ApplyAt(float time) override;
    void KillChildren() override;

private:
    struct Item {
        float start;
        TweenPtr tween;
    };
    void Adopt(const TweenPtr& tween);

    std::vector<Item> _items;
    float _duration = 0;
};

}  // namespace Engine
