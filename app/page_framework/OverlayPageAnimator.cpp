/*
 * Fades a canvas group by tweening its alpha with the show or hide record of the animations asset.
 * Initialize checks the asset and the group up front and must run first, because Show and Hide
 * dereference the asset unchecked. Both run the base class part before they add the fade to
 * nowAnimation().
 */
#include "app/page_framework/OverlayPageAnimator.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tweens.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(OverlayPageAnimator)

void OverlayPageAnimator::Describe(Engine::TypeBuilder<OverlayPageAnimator>& type) {
    type.Field("animations", &OverlayPageAnimator::animations);
}

void OverlayPageAnimator::Initialize() {
    BasePageAnimator::Initialize();
    if (!animations) {
        throw Engine::InvalidOperationException("page animator of \"" + gameObject().Path() +
                                                "\" has no animations asset (field animations)");
    }
    if (!canvasGroup()) {
        throw Engine::InvalidOperationException("overlay \"" + gameObject().Path() + "\" has no canvas group to fade");
    }
}

void OverlayPageAnimator::Show() {
    BasePageAnimator::Show();
    StartAnimation(animations->ShowAnimationParameters());
}

void OverlayPageAnimator::Hide() {
    BasePageAnimator::Hide();
    StartAnimation(animations->HideAnimationParameters());
}

void OverlayPageAnimator::StartAnimation(const AlphaAnimationParameters& p) {
    Engine::CanvasGroup* group = canvasGroup();
    // With the group gone by now no fade is added, although the base Show or Hide has already run.
    if (!group) return;
    // With a start of 0, an end of 1 and a current alpha of 0.6, the alpha jumps to 0 and rises
    // from there.
    group->SetAlpha(p.AnimationStartAlpha());
    auto fade = Engine::Tweens::To<float>([group] { return group->alpha(); }, [group](float v) { group->SetAlpha(v); },
                                          p.AnimationEndAlpha(), p.Duration());
    fade->SetEase(p.AnimationAlphaCurve()).SetTarget(group);
    nowAnimation().Append(fade);
}

}  // namespace UI
