/*
 * Slides a page by tweening the two axes of its anchored position inside the sequence that the
 * base animator owns. Show and Hide share one path: the base call starts a new sequence, then
 * StartAnimation fills it from the matching parameter record. Initialize must come first, because
 * it finds the rectangle that the later steps move.
 */
#include "app/page_framework/SimplePageAnimator.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(SimplePageAnimator)

void SimplePageAnimator::Describe(Engine::TypeBuilder<SimplePageAnimator>& type) {
    type.Field("animations", &SimplePageAnimator::animations);
}

const AnchoredPositionAnimationParameters& SimplePageAnimator::Parameters() const {
    // Initialize also reads the parameters, so a missing asset already throws there and not only
    // at the first Show.
    if (!animations) {
        throw Engine::InvalidOperationException("page animator of \"" + gameObject().Path() +
                                                "\" has no animations asset (field animations)");
    }
    return *animations;
}

void SimplePageAnimator::Initialize() {
    BasePageAnimator::Initialize();
    _transform = gameObject().GetTransform<Engine::RectTransform>();
    if (!_transform) {
        throw Engine::InvalidOperationException("page \"" + gameObject().Path() + "\" has no rectangle to slide");
    }
    // Placed at the show's start, the page has the whole distance to cover, so an uninterrupted
    // first show lasts its full configured duration.
    _transform->SetAnchoredPosition(Parameters().ShowAnimationParameters().AnimationStartPosition());
}

void SimplePageAnimator::Show() {
    // The base call must come first: until it returns, nowAnimation() is still the previous
    // sequence, and the tweens would be added to that one.
    BasePageAnimator::Show();
    StartAnimation(Parameters().ShowAnimationParameters());
}

void SimplePageAnimator::Hide() {
    BasePageAnimator::Hide();
    StartAnimation(Parameters().HideAnimationParameters());
}

// Scales the configured time by the share of the path still to cover. With a path of 1000 units,
// 250 left and a duration of 0.4, the slide takes 0.1.
float SimplePageAnimator::GetDuration(const PositionAnimationParameters& p) const {
    const float whole = (p.AnimationEndPosition() - p.AnimationStartPosition()).Magnitude();
    const float left = (p.AnimationEndPosition() - _transform->anchoredPosition()).Magnitude();
    // Start and end must differ (configuration keeps them apart); a record that
    // breaks this would divide by zero, so it just runs its configured time.
    if (whole <= 0) return p.Duration();
    return left / whole * p.Duration();
}

void SimplePageAnimator::StartAnimation(const PositionAnimationParameters& p) {
    Engine::RectTransform* rect = _transform.Get();
    if (!rect) return;
    const float duration = GetDuration(p);
    auto x = Engine::Tweens::To<float>([rect] { return rect->anchoredPosition().x; },
                                       [rect](float v) {
                                           rect->SetAnchoredPosition({v, rect->anchoredPosition().y});
                                       },
                                       p.AnimationEndPosition().x, duration);
    x->SetEase(p.AnimationXPositionCurve()).SetTarget(rect);
    auto y = Engine::Tweens::To<float>([rect] { return rect->anchoredPosition().y; },
                                       [rect](float v) {
                                           rect->SetAnchoredPosition({rect->anchoredPosition().x, v});
                                       },
                                       p.AnimationEndPosition().y, duration);
    y->SetEase(p.AnimationYPositionCurve()).SetTarget(rect);
    // Both tweens start at time 0 and run side by side. Each setter rereads the other axis, so
    // neither overwrites the other's progress.
    nowAnimation().Append(x);
    nowAnimation().Insert(0, y);
}

}  // namespace UI
