#pragma once
// Slides a full-screen page by its anchored position. A slide starts from wherever
// the page is and moves at the configured speed, so one that interrupts another
// takes only the remaining fraction of its duration.

#include <memory>

#include "app/page_framework/AnimationParameters.h"
#include "app/page_framework/BasePageAnimator.h"
#include "engine/ui/RectTransform.h"

namespace UI {

class SimplePageAnimator : public BasePageAnimator {
    ENGINE_COMPONENT(SimplePageAnimator)
public:
    std::shared_ptr<const AnchoredPositionAnimationParameters> animations;

    void Initialize() override;
    void Show() override;
    void Hide() override;

    static void Describe(Engine::TypeBuilder<SimplePageAnimator>& type);

private:
    void StartAnimation(const PositionAnimationParameters& animationParameters);
    float GetDuration(const PositionAnimationParameters& animationParameters) const;
    const AnchoredPositionAnimationParameters& Parameters() const;

    Engine::Ref<Engine::RectTransform> _transform;
};

}  // namespace UI
