#pragma once
// Fades an overlay through its canvas group's alpha; a fade always restarts from
// its start value and lasts its whole duration, even when it interrupts another.

#include <memory>

#include "app/page_framework/AnimationParameters.h"
#include "app/page_framework/BasePageAnimator.h"

namespace UI {

class OverlayPageAnimator : public BasePageAnimator {
    ENGINE_COMPONENT(OverlayPageAnimator)
public:
    std::shared_ptr<const CanvasGroupAnimationParametes> animations;

    void Initialize() override;
    void Show() override;
    void Hide() override;

    static void Describe(Engine::TypeBuilder<OverlayPageAnimator>& type);

private:
    void StartAnimation(const AlphaAnimationParameters& animationParameters);
};

}  // namespace UI
