#pragma once
// The navigation stack of pages. Index 0 is the bottom; the last page is the one
// the user sees and touches. A push never shows an ad; a pop or a replacement of
// the bottom page first asks for an interstitial when the page being left is
// marked IsShowInterAdAfterHide, and completes in the ad's result callback,
// whatever the result (inside the call when no ad can be shown).
//
//   controller.ShowPageLast(page);           // push
//   controller.HideLastState();              // pop (back buttons, the back key)
//   controller.ShowPageAndInsertAtIndex(menu, 0);   // the main menu replaces the start page
//
// The back key pops the top page when the stack holds two pages or more, that page
// has IsHideByEscape, and time is not frozen by a full-screen ad. Requests outside
// their preconditions (a pop on an empty stack, an index out of range) are ignored
// with a warning.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace UI {

class UIBasePage;
class UIPageFiller;

class UIPagesController : public Engine::Component {
    ENGINE_COMPONENT(UIPagesController)
public:
    // Configuration: the filler of the start page.
    Engine::Ref<UIPageFiller> startPageFiller;

    void ShowPageLast(UIBasePage& pageToShow);
    void ShowPageAndInsertAtIndex(UIBasePage& pageToShow, int index);
    void HideLastState();
    void HideLastStateAndResetToIndex(int index);

    std::size_t Count() const { return _pageStack.size(); }
    UIBasePage* Top() const;
    UIBasePage* At(std::size_t index) const;
    // The page types from the bottom up, for logs and scripts.
    std::vector<std::string> StackTypeNames() const;

    // The live controller of the scene, or nullptr.
    static UIPagesController* Current();

    static void Describe(Engine::TypeBuilder<UIPagesController>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowStartPage();
    void RemoveFromStack(std::size_t fromIndex, std::size_t count);
    // Runs `step` after the interstitial that leaving `page` calls for, or at once.
    void AfterInterAd(UIBasePage& page, std::function<void()> step);

    std::vector<Engine::Ref<UIBasePage>> _pageStack;
};

}  // namespace UI
