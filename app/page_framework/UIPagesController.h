#pragma once
// The navigation stack of pages. Index 0 is the bottom; the last page is the one
// the user sees and touches. A push never shows an ad; a pop or a replacement of
// the bottom page first asks the installed InterAdGate for an interstitial when the
// page being left is marked IsShowInterAdAfterHide, and completes when the gate says
// the ad is over, whatever its result (inside the call when no ad can be shown).
//
//   controller.ShowPageLast(page);           // push
//   controller.HideLastState();              // pop (back buttons, the back key)
//   controller.ShowPageAndInsertAtIndex(menu, 0);   // the main menu replaces the start page
//
// The back key pops the top page when the stack holds two pages or more, that page
// has IsHideByEscape, and time is not frozen by a full-screen ad. Requests outside
// their preconditions (a pop on an empty stack, an index out of range, a page that
// is already in the stack) are ignored with a warning, so a page is in the stack at
// most once.
//
// A pop or replacement that waits for its interstitial completes on the pages it
// was asked for, not on positions: a page pushed meanwhile (the dialogue's "Yes"
// opening the next page while the ad is on screen) stays on top and shown.

#include <functional>
#include <optional>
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
    void DropDestroyedPages();
    void CompleteReplacement(UIBasePage& pageToShow, UIBasePage* pageToHide, std::size_t index);
    void CompletePop(UIBasePage& pageToHide, std::size_t index);
    std::optional<std::size_t> IndexOf(const UIBasePage* page) const;
    // On screen: active and not on its way out.
    static bool IsShown(const UIBasePage& page);
    void SettleBelow(std::size_t end);
    // Runs `step` after the interstitial that leaving `page` calls for, or at once.
    void AfterInterAd(UIBasePage& page, std::function<void()> step);

    std::vector<Engine::Ref<UIBasePage>> _pageStack;
};

}  // namespace UI
