#pragma once
// The common pattern by which a concrete page leaves the stack and returns to its
// pool, written once for every page type:
//   - Initialize: the base, then the page's buttons (WireCloseButton/WireButton),
//     then BackToPoolIfOutOfStack on the animator's OnHideAnimationEnd;
//   - OnPageStackExit: back to the pool at once when the animator is idle,
//     otherwise at the end of the running hide animation;
//   - ToBaseState: the canvas goes back to its pool, the page leaves it, the page's
//     own resets run (ResetPage), and every event loses its subscribers
//     (ClearEvents), so a page taken again starts clean.
//
//   class MainMenuPage : public PooledPage<MainMenuPage, UISimplePage> { ... };

#include <functional>

#include "app/page_framework/BasePageAnimator.h"
#include "app/page_framework/CanvasForPage.h"
#include "app/page_framework/IPool.h"
#include "app/page_framework/UIBasePage.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace UI {

template <class TSelf, class TBase>
class PooledPage : public TBase {
public:
    // Set by the page's creator.
    IPool<TSelf>* Pool = nullptr;

    void Initialize() override {
        TBase::Initialize();
        WireButtons();
        this->Animator()->OnHideAnimationEnd.Connect(*this, [this] { BackToPoolIfOutOfStack(); });
    }

    void OnPageStackExit() override {
        TBase::OnPageStackExit();
        if (!this->Animator() || !this->Animator()->IsNowPlayingAnyAnimation()) BackToPool();
    }

    void ToBaseState() override {
        TBase::ToBaseState();
        if (CanvasForPage* canvas = this->GetCanvas()) canvas->SetFree();
        this->SetCanvas(nullptr);
        ResetPage();
        ClearEvents();
    }

protected:
    // Adds the page's click listeners; runs once, from Initialize.
    virtual void WireButtons() {}
    // The page's own resets before it goes back to its pool.
    virtual void ResetPage() {}
    // Drops every subscriber of every event of the page.
    virtual void ClearEvents() {}

    void BackToPoolIfOutOfStack() {
        if (!this->IsInStack()) BackToPool();
    }

    void BackToPool() {
        this->ToBaseState();
        if (Pool) {
            Pool->SetFree(static_cast<TSelf&>(*this));
        } else {
            Engine::Log::Warning("page \"{}\" has no pool to go back to", this->gameObject().Path());
        }
    }

    // A button that closes the page: the stack's pop first, then the page's own
    // listener, then the page's event for the button.
    void WireCloseButton(const Engine::Ref<Engine::Button>& button, Engine::Event<>& event,
                         std::function<void()> own = {}) {
        if (!RequireButton(button)) return;
        button->onClick.AddListener([this] {
            if (UIPagesController* controller = this->GetUIPagesController()) controller->HideLastState();
        });
        if (own) button->onClick.AddListener(std::move(own));
        button->onClick.AddListener([&event] {
            if (event.HasSubscribers()) event.Raise();
        });
    }

    // A button that does not close the page: only its event.
    void WireButton(const Engine::Ref<Engine::Button>& button, Engine::Event<>& event) {
        if (!RequireButton(button)) return;
        button->onClick.AddListener([&event] {
            if (event.HasSubscribers()) event.Raise();
        });
    }

private:
    bool RequireButton(const Engine::Ref<Engine::Button>& button) const {
        if (button) return true;
        Engine::Log::Error("page \"{}\" of type {} has a button field that is not set", this->gameObject().Path(),
                           this->PageTypeName());
        return false;
    }
};

}  // namespace UI
