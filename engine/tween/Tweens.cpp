#include "engine/tween/Tweens.h"

namespace Engine::Tweens {
namespace {

// A tween with no value: it only waits for its end.
class DelayTween final : public Tween {
public:
    explicit DelayTween(float delay) : _delay(delay < 0 ? 0 : delay) {}

protected:
    float DurationValue() const override { return _delay; }
    void ApplyAt(float) override {}

private:
    float _delay;
};

}  // namespace

TweenPtr DelayedCall(float delay, std::function<void()> callback) {
    auto tween = std::make_shared<DelayTween>(delay);
    tween->OnComplete(std::move(callback));
    TweenManager::Current().Add(tween);
    return tween;
}

}  // namespace Engine::Tweens
