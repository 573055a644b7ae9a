/*
 * Ties a page to its canvas, animator and page controller, and decides what its arrival or
 * departure does to the page beneath. Initialize finds the animator to which the play methods
 * forward; without one they do nothing. A full-screen page animates itself and the previous page,
 * while an overlay animates only itself.
 */
#include "app/page_framework/UIBasePage.h"

#include "app/page_framework/BasePageAnimator.h"
#include "app/page_framework/CanvasForPage.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace UI {

ENGINE_DEFINE_COMPONENT(UIBasePage)

void UIBasePage::Describe(Engine::TypeBuilder<UIBasePage>& type) {
    type.Field("IsHideByEscape", &UIBasePage::IsHideByEscape);
    type.Field("IsShowInterAdAfterHide", &UIBasePage::IsShowInterAdAfterHide);
}

void UIBasePage::SetCanvas(CanvasForPage* canvas) {
    _canvas = canvas;
    Engine::Transform* parent = canvas ? &canvas->transform() : nullptr;
    transform().SetParent(parent, false);
}

void UIBasePage::Initialize() {
    _animator = GetComponent<BasePageAnimator>();
    if (!_animator) {
        throw Engine::InvalidOperationException("page \"" + gameObject().Path() +
                                                "\" has no page animator on its object");
    }
    _animator->Initialize();
}

// A page without an animator counts as idle. BasePool::GetFree skips free pages for which this is
// false.
bool UIBasePage::CanPlayAnimation() const { return !_animator || !_animator->IsNowPlayingAnyAnimation(); }

void UIBasePage::PlayShowAnimation() {
    if (_animator) _animator->Show();
}

void UIBasePage::PlayHideAnimation() {
    if (_animator) _animator->Hide();
}

// The stack and the pool hold the page by Ref, so they need no notice: each drops the emptied
// entry when it next comes across it.
void UIBasePage::DestroyThisPage() { Engine::Host::Current().scene().Destroy(gameObject()); }

void UIBasePage::ShowWithPagesController() {
    // The controller must have been set through SetUIPagesController. It ignores a page that is
    // already in its stack.
    if (auto* controller = _uiPagesController.Get()) {
        controller->ShowPageLast(*this);
    } else {
        Engine::Log::Warning("page \"{}\" has no page controller to show it", gameObject().Path());
    }
}

void UISimplePage::CurrentPageShow(UIBasePage* previousPageToHide) {
    // The previous page is null when the stack was empty, and then only this page animates.
    if (previousPageToHide) previousPageToHide->PlayHideAnimation();
    PlayShowAnimation();
}

void UISimplePage::CurrentPageHide(UIBasePage* previousPageToShow) {
    PlayHideAnimation();
    if (previousPageToShow) previousPageToShow->PlayShowAnimation();
}

void UIOverlayPage::CurrentPageShow(UIBasePage*) { PlayShowAnimation(); }

void UIOverlayPage::CurrentPageHide(UIBasePage*) { PlayHideAnimation(); }

}  // namespace UI
