#pragma once
// The contract between the page stack and every page. A page is a component on
// its own object, with its animator beside it; while in use the object hangs
// under a canvas from the canvas pool, which gives it its drawing order.
//
// The stack (UIPagesController) calls, in this order over a page's life:
// Initialize (once, from the creator), OnPageStackEnter, CurrentPageShow,
// CurrentPageHide, OnPageStackExit; ToBaseState runs before the page goes back
// to its pool. UISimplePage and UIOverlayPage say how a page shows over the page
// beneath it; PooledPage adds the common return-to-pool pattern.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace UI {

class BasePageAnimator;
class CanvasForPage;
class UIPagesController;

class UIBasePage : public Engine::Component {
    ENGINE_COMPONENT(UIBasePage)
public:
    // Configuration: the back key closes the page / leaving it shows an interstitial.
    bool IsHideByEscape = true;
    bool IsShowInterAdAfterHide = true;

    CanvasForPage* GetCanvas() const { return _canvas.Get(); }
    // Re-parents the page under the canvas's object (none: to no parent), keeping
    // its local position and scale.
    void SetCanvas(CanvasForPage* canvas);

    UIPagesController* GetUIPagesController() const { return _uiPagesController.Get(); }
    void SetUIPagesController(UIPagesController* controller) { _uiPagesController = controller; }

    BasePageAnimator* Animator() const { return _animator.Get(); }
    bool IsInStack() const { return _isInStack; }

    // Finds and initializes the animator, which makes the page object inactive.
    // Throws InvalidOperationException naming the object when it has none.
    virtual void Initialize();
    bool CanPlayAnimation() const;
    virtual void PlayShowAnimation();
    virtual void PlayHideAnimation();
    virtual void CurrentPageShow(UIBasePage* previousPage) = 0;
    virtual void CurrentPageHide(UIBasePage* previousPage) = 0;
    virtual void ToBaseState() {}
    virtual void OnPageStackEnter() { _isInStack = true; }
    virtual void OnPageStackExit() { _isInStack = false; }
    void DestroyThisPage();
    void ShowWithPagesController();

    // The page's type as scripts and logs name it (its registered class name).
    const std::string& PageTypeName() const { return GetTypeInfo().name; }

    static void Describe(Engine::TypeBuilder<UIBasePage>& type);

private:
    Engine::Ref<CanvasForPage> _canvas;
    Engine::Ref<UIPagesController> _uiPagesController;
    Engine::Ref<BasePageAnimator> _animator;
    bool _isInStack = false;
};

// A full-screen page: it hides the page beneath it while it is on top.
class UISimplePage : public UIBasePage {
public:
    void CurrentPageShow(UIBasePage* previousPageToHide) override;
    void CurrentPageHide(UIBasePage* previousPageToShow) override;
};

// A page drawn over the page beneath it, which stays on screen untouched.
class UIOverlayPage : public UIBasePage {
public:
    void CurrentPageShow(UIBasePage* previousPage) override;
    void CurrentPageHide(UIBasePage* previousPage) override;
};

}  // namespace UI
