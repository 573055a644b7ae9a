/*
 * Keeps the stack of pages and turns each push, pop or replacement into calls on the pages
 * involved. ShowPageLast works at once, while pops and replacements pass their work as a step to
 * AfterInterAd, which may run it later from an ad callback. Such a step holds Ref copies and
 * measures the stack again, because pages and stack may have changed by then. Pages leave only
 * through RemoveFromStack, which notifies them.
 */
#include "app/page_framework/UIPagesController.h"

#include <algorithm>

#include "app/ads/AdsController.h"
#include "app/page_framework/BaseFiller.h"
#include "app/page_framework/UIBasePage.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Input.h"

namespace UI {
namespace {
UIPagesController* current = nullptr;
}

ENGINE_DEFINE_COMPONENT(UIPagesController)

void UIPagesController::Describe(Engine::TypeBuilder<UIPagesController>& type) {
    type.Field("startPageFiller", &UIPagesController::startPageFiller);
    type.Method("HideLastState", &UIPagesController::HideLastState);
}

UIPagesController* UIPagesController::Current() { return current; }

void UIPagesController::Awake() { current = this; }

void UIPagesController::OnDestroy() {
    // If another controller's Awake ran before this OnDestroy, the pointer already belongs to that
    // one and must stay.
    if (current == this) current = nullptr;
}

void UIPagesController::Start() { ShowStartPage(); }

void UIPagesController::ShowStartPage() {
    if (!startPageFiller) {
        Engine::Log::Error("page controller \"{}\" has no start page filler (field startPageFiller)",
                           gameObject().Path());
        return;
    }
    // On an empty stack index 0 equals the count, so this ends in ShowPageLast and asks for no ad.
    ShowPageAndInsertAtIndex(startPageFiller->GetFreeFilledPage(), 0);
}

void UIPagesController::Update() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) return;
    // The size check keeps the back key from closing the last remaining page.
    if (_pageStack.size() < 2 || Engine::Time::timeScale() == 0) return;
    UIBasePage* top = Top();
    if (top && top->IsHideByEscape) HideLastState();
}

UIBasePage* UIPagesController::Top() const { return _pageStack.empty() ? nullptr : _pageStack.back().Get(); }

UIBasePage* UIPagesController::At(std::size_t index) const {
    return index < _pageStack.size() ? _pageStack[index].Get() : nullptr;
}

std::vector<std::string> UIPagesController::StackTypeNames() const {
    std::vector<std::string> names;
    for (const auto& page : _pageStack) names.push_back(page ? page->PageTypeName() : std::string("<gone>"));
    return names;
}

// The step may run before this returns or long after, so callers put everything that depends on
// the outcome inside it and nothing after the call.
void UIPagesController::AfterInterAd(UIBasePage& page, std::function<void()> step) {
    if (!page.IsShowInterAdAfterHide) {
        step();
        return;
    }
    Ads::AdsController* ads = Ads::AdsController::Instance();
    if (!ads) {
        step();  // no ads in this scene: nothing can be shown
        return;
    }
    ads->ShowInterAd([step = std::move(step)](Ads::AdsResult) { step(); });
}

void UIPagesController::ShowPageLast(UIBasePage& pageToShow) {
    UIBasePage* previous = Top();
    _pageStack.emplace_back(&pageToShow);
    pageToShow.OnPageStackEnter();
    pageToShow.CurrentPageShow(previous);
}

// Puts the new page in place of everything from index up. With [A, B, C] and index 1, D is added
// on top, total is 4, from is 1, and RemoveFromStack(1, 2) takes out B and C, leaving [A, D].
void UIPagesController::ShowPageAndInsertAtIndex(UIBasePage& pageToShow, int index) {
    const int count = static_cast<int>(_pageStack.size());
    if (index < 0 || index > count) {
        Engine::Log::Warning("ShowPageAndInsertAtIndex: index {} is outside 0..{}; ignored", index, count);
        return;
    }
    if (index == count) {
        ShowPageLast(pageToShow);
        return;
    }
    UIBasePage* pageToHide = Top();
    Engine::Ref<UIBasePage> show = &pageToShow;
    Engine::Ref<UIBasePage> hide = pageToHide;
    Engine::Ref<UIPagesController> self = this;
    AfterInterAd(*pageToHide, [self, show, hide, index] {
        if (!self || !show) return;
        show->CurrentPageShow(hide.Get());
        self->_pageStack.emplace_back(show.Get());
        show->OnPageStackEnter();
        const std::size_t total = self->_pageStack.size();
        // Covers a stack that shrank while the ad was up: with index 2 and only the new page left,
        // from becomes 0 and the count 0, so the new page is not removed.
        const std::size_t from = std::min(static_cast<std::size_t>(index), total - 1);
        self->RemoveFromStack(from, total - from - 1);
    });
}

void UIPagesController::HideLastState() {
    if (_pageStack.empty()) {
        Engine::Log::Warning("HideLastState on an empty page stack; ignored");
        return;
    }
    HideLastStateAndResetToIndex(static_cast<int>(_pageStack.size()) - 1);
}

// The index is the number of pages to keep. With [A, B, C] and index 1, C plays its hide, A is
// passed to it as the page to show, and both B and C are removed. An index of 0 or less empties
// the stack and shows nothing.
void UIPagesController::HideLastStateAndResetToIndex(int index) {
    if (_pageStack.empty()) {
        Engine::Log::Warning("HideLastStateAndResetToIndex on an empty page stack; ignored");
        return;
    }
    UIBasePage* pageToHide = Top();
    UIBasePage* pageToShow = index >= 1 ? At(static_cast<std::size_t>(index - 1)) : nullptr;
    Engine::Ref<UIBasePage> hide = pageToHide;
    Engine::Ref<UIBasePage> show = pageToShow;
    Engine::Ref<UIPagesController> self = this;
    AfterInterAd(*pageToHide, [self, hide, show, index] {
        if (!self) return;
        // Must come before the removal: on OnPageStackExit a PooledPage with an idle animator goes
        // to its pool at once, but with its hide animation running it waits for the end.
        if (hide) hide->CurrentPageHide(show.Get());
        const std::size_t total = self->_pageStack.size();
        const std::size_t from = std::min(static_cast<std::size_t>(std::max(index, 0)), total);
        self->RemoveFromStack(from, total - from);
    });
}

void UIPagesController::RemoveFromStack(std::size_t fromIndex, std::size_t count) {
    if (fromIndex >= _pageStack.size() || count == 0) return;
    count = std::min(count, _pageStack.size() - fromIndex);
    // The pages are copied out and erased before any of them is notified, so OnPageStackExit sees
    // a stack without them, and a callback that changes the stack cannot disturb the loop below.
    std::vector<Engine::Ref<UIBasePage>> removed(_pageStack.begin() + static_cast<std::ptrdiff_t>(fromIndex),
                                                 _pageStack.begin() + static_cast<std::ptrdiff_t>(fromIndex + count));
    _pageStack.erase(_pageStack.begin() + static_cast<std::ptrdiff_t>(fromIndex),
                     _pageStack.begin() + static_cast<std::ptrdiff_t>(fromIndex + count));
    for (auto& page : removed)
        if (page) page->OnPageStackExit();
}

}  // namespace UI
