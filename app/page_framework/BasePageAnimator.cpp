/*
 * Runs one sequence at a time for a page's show or hide, and switches the page object and its
 * raycasts through listeners on its own events. Begin ends the previous sequence, creates an empty
 * one and raises the start event; a derived Show or Hide then adds its tweens through
 * nowAnimation().
 */
#include "app/page_framework/BasePageAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(BasePageAnimator)

void BasePageAnimator::Initialize() {
    _canvasGroup = GetComponent<Engine::CanvasGroup>();
    // A dead sequence: reports not playing, and killing it again does nothing.
    _nowAnimation = Engine::Sequence::Create();
    _nowAnimation->Kill(true);
    gameObject().SetActive(false);
    // These run before any listener the page adds later.
    OnShowAnimationStart.Connect(*this, [this] { gameObject().SetActive(true); });
    OnShowAnimationStart.Connect(*this, [this] {
        if (auto* group = _canvasGroup.Get()) group->SetBlocksRaycasts(true);
    });
    OnHideAnimationStart.Connect(*this, [this] {
        if (auto* group = _canvasGroup.Get()) group->SetBlocksRaycasts(false);
    });
    OnHideAnimationEnd.Connect(*this, [this] { gameObject().SetActive(false); });
}

void BasePageAnimator::Begin(Engine::Event<>& start, Engine::Event<>& end, bool hiding) {
    // Killing first raises the old end event before the new start event. When a show cuts a hide
    // short, the page goes inactive and then active; in the other order it would stay inactive.
    if (_nowAnimation) _nowAnimation->Kill(false);
    _isHiding = hiding;
    _nowAnimation = Engine::Sequence::Create();
    _nowAnimation->SetTarget(this);
    start.Raise();
    _nowAnimation->OnKill([&end] { end.Raise(); });
}

void BasePageAnimator::Show() { Begin(OnShowAnimationStart, OnShowAnimationEnd, false); }

void BasePageAnimator::Hide() { Begin(OnHideAnimationStart, OnHideAnimationEnd, true); }

}  // namespace UI
