#include "app/page_framework/UIPagesController.h"

#include <algorithm>

#include "app/page_framework/BaseFiller.h"
#include "app/page_framework/BasePageAnimator.h"
#include "app/page_framework/InterAdGate.h"
#include "app/page_framework/UIBasePage.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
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
    // An open list is closed first, as a tap beside it would; the page stays.
    if (Engine::Dropdown::CloseExpanded()) return;
    DropDestroyedPages();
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

void UIPagesController::AfterInterAd(UIBasePage& page, std::function<void()> step) {
    if (!page.IsShowInterAdAfterHide) {
        step();
        return;
    }
    InterAdGate::AfterInterAd(std::move(step));
}

// Pages belong to their pools for the life of the scene, so a page destroyed while
// in the stack is a fault elsewhere; its entry is dropped before the stack is used,
// so a pop never acts on a page that is gone.
void UIPagesController::DropDestroyedPages() {
    const auto gone =
        std::remove_if(_pageStack.begin(), _pageStack.end(), [](const Engine::Ref<UIBasePage>& page) { return !page; });
    if (gone == _pageStack.end()) return;
    Engine::Log::Warning("{} destroyed page(s) left the page stack", std::distance(gone, _pageStack.end()));
    _pageStack.erase(gone, _pageStack.end());
}

void UIPagesController::ShowPageLast(UIBasePage& pageToShow) {
    DropDestroyedPages();
    if (IndexOf(&pageToShow)) {
        Engine::Log::Warning("ShowPageLast: page \"{}\" is already in the page stack; ignored",
                             pageToShow.gameObject().Path());
        return;
    }
    UIBasePage* previous = Top();
    _pageStack.emplace_back(&pageToShow);
    pageToShow.OnPageStackEnter();
    pageToShow.CurrentPageShow(previous);
}

void UIPagesController::ShowPageAndInsertAtIndex(UIBasePage& pageToShow, int index) {
    DropDestroyedPages();
    const int count = static_cast<int>(_pageStack.size());
    if (index < 0 || index > count) {
        Engine::Log::Warning("ShowPageAndInsertAtIndex: index {} is outside 0..{}; ignored", index, count);
        return;
    }
    if (IndexOf(&pageToShow)) {
        Engine::Log::Warning("ShowPageAndInsertAtIndex: page \"{}\" is already in the page stack; ignored",
                             pageToShow.gameObject().Path());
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
        if (self && show) self->CompleteReplacement(*show, hide.Get(), static_cast<std::size_t>(index));
    });
}

// The pages from `index` up to the page that was on top when the replacement was
// asked for give way to `pageToShow`. Pages pushed while the interstitial was on
// screen stay above it, and the page it lands under decides whether it shows.
void UIPagesController::CompleteReplacement(UIBasePage& pageToShow, UIBasePage* pageToHide, std::size_t index) {
    if (IndexOf(&pageToShow)) return;  // pushed meanwhile by someone else
    const std::size_t count = _pageStack.size();
    const std::size_t from = std::min(index, count);
    const std::optional<std::size_t> hideAt = pageToHide ? IndexOf(pageToHide) : std::nullopt;
    if (!hideAt) {
        Engine::Log::Warning("the page replaced at index {} left the stack before its interstitial ended", index);
    }
    const std::size_t to = hideAt && *hideAt >= from ? *hideAt + 1 : from;  // [from, to) give way
    if (to == count) {
        UIBasePage* previous = Top();
        pageToShow.CurrentPageShow(previous);
        _pageStack.emplace_back(&pageToShow);
        pageToShow.OnPageStackEnter();
        RemoveFromStack(from, count - from);
        return;
    }
    if (hideAt && IsShown(*pageToHide)) pageToHide->PlayHideAnimation();
    // Not shown yet: SettleBelow shows it unless a full-screen page lies above it.
    pageToShow.gameObject().SetActive(false);
    _pageStack.emplace(_pageStack.begin() + static_cast<std::ptrdiff_t>(to), &pageToShow);
    pageToShow.OnPageStackEnter();
    RemoveFromStack(from, to - from);
    SettleBelow(from + 1);
}

void UIPagesController::HideLastState() {
    DropDestroyedPages();
    if (_pageStack.empty()) {
        Engine::Log::Warning("HideLastState on an empty page stack; ignored");
        return;
    }
    HideLastStateAndResetToIndex(static_cast<int>(_pageStack.size()) - 1);
}

void UIPagesController::HideLastStateAndResetToIndex(int index) {
    DropDestroyedPages();
    if (_pageStack.empty()) {
        Engine::Log::Warning("HideLastStateAndResetToIndex on an empty page stack; ignored");
        return;
    }
    if (index >= static_cast<int>(_pageStack.size())) {
        Engine::Log::Warning("HideLastStateAndResetToIndex: index {} is not below the page count {}; ignored", index,
                             _pageStack.size());
        return;
    }
    UIBasePage* pageToHide = Top();
    Engine::Ref<UIBasePage> hide = pageToHide;
    Engine::Ref<UIPagesController> self = this;
    AfterInterAd(*pageToHide, [self, hide, index] {
        if (self && hide) self->CompletePop(*hide, static_cast<std::size_t>(std::max(index, 0)));
    });
}

// Acts on the page the pop was asked for, wherever it is now: a page pushed while
// the interstitial was on screen stays on top, shown, and the popped page leaves
// from beneath it.
void UIPagesController::CompletePop(UIBasePage& pageToHide, std::size_t index) {
    const std::optional<std::size_t> hideAt = IndexOf(&pageToHide);
    if (!hideAt) return;  // it already left, by a later pop that needed no ad
    const std::size_t count = _pageStack.size();
    const std::size_t from = std::min(index, *hideAt);
    if (*hideAt + 1 == count) {
        pageToHide.CurrentPageHide(from > 0 ? _pageStack[from - 1].Get() : nullptr);
        RemoveFromStack(from, count - from);
        return;
    }
    if (IsShown(pageToHide)) pageToHide.PlayHideAnimation();
    RemoveFromStack(from, *hideAt + 1 - from);
    SettleBelow(from);
}

std::optional<std::size_t> UIPagesController::IndexOf(const UIBasePage* page) const {
    for (std::size_t i = 0; i < _pageStack.size(); ++i)
        if (_pageStack[i].Get() == page) return i;
    return std::nullopt;
}

bool UIPagesController::IsShown(const UIBasePage& page) {
    if (!page.gameObject().activeSelf()) return false;
    const BasePageAnimator* animator = page.Animator();
    return !animator || !animator->IsNowHiding();
}

// Every page below `end` shows when only overlays lie above it and hides under a
// full-screen page, as if the stack had been built by pushes in its present order.
void UIPagesController::SettleBelow(std::size_t end) {
    bool covered = false;
    for (std::size_t i = _pageStack.size(); i-- > 0;) {
        UIBasePage* page = _pageStack[i].Get();
        if (!page) continue;
        if (i < end) {
            if (covered && IsShown(*page)) {
                page->PlayHideAnimation();
            } else if (!covered && !IsShown(*page)) {
                page->PlayShowAnimation();
            }
        }
        if (dynamic_cast<const UISimplePage*>(page)) covered = true;
    }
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
