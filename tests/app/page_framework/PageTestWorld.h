#pragma once
// A small scene for page tests: a canvas pool with its creator and canvas
// template, a page controller, and pools of two test page types (a slide page
// and a fade overlay) whose pages write what the stack tells them into a journal.

#include <memory>
#include <string>
#include <vector>

#include "app/page_framework/AnimationParameters.h"
#include "app/page_framework/BaseCreator.h"
#include "app/page_framework/BaseFiller.h"
#include "app/page_framework/BasePool.h"
#include "app/page_framework/CanvasCreator.h"
#include "app/page_framework/CanvasPool.h"
#include "app/page_framework/OverlayPageAnimator.h"
#include "app/page_framework/PooledPage.h"
#include "app/page_framework/SimplePageAnimator.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "support/TestHost.h"

namespace PageTests {

using Journal = std::vector<std::string>;
inline Journal* journal = nullptr;

inline void Note(const std::string& entry) {
    if (journal) journal->push_back(entry);
}

template <class TSelf, class TBase>
class RecordingPage : public UI::PooledPage<TSelf, TBase> {
public:
    std::string label;
    Engine::Ref<Engine::Button> backButton;
    Engine::Event<> OnBackButtonClick;

    void CurrentPageShow(UI::UIBasePage* previous) override {
        Note(label + ".show(" + LabelOf(previous) + ")");
        TBase::CurrentPageShow(previous);
    }
    void CurrentPageHide(UI::UIBasePage* previous) override {
        Note(label + ".hide(" + LabelOf(previous) + ")");
        TBase::CurrentPageHide(previous);
    }
    void OnPageStackEnter() override {
        Note(label + ".enter");
        UI::PooledPage<TSelf, TBase>::OnPageStackEnter();
    }
    void OnPageStackExit() override {
        Note(label + ".exit");
        UI::PooledPage<TSelf, TBase>::OnPageStackExit();
    }

    static std::string LabelOf(UI::UIBasePage* page);

protected:
    void WireButtons() override {
        if (backButton) this->WireCloseButton(backButton, OnBackButtonClick);
    }
    void ClearEvents() override { OnBackButtonClick.Clear(); }
};

class SlidePage : public RecordingPage<SlidePage, UI::UISimplePage> {
    ENGINE_COMPONENT(SlidePage)
public:
    static void Describe(Engine::TypeBuilder<SlidePage>& type);
};

class FadePage : public RecordingPage<FadePage, UI::UIOverlayPage> {
    ENGINE_COMPONENT(FadePage)
public:
    static void Describe(Engine::TypeBuilder<FadePage>& type);
};

template <class TSelf, class TBase>
std::string RecordingPage<TSelf, TBase>::LabelOf(UI::UIBasePage* page) {
    if (!page) return "-";
    if (auto* s = dynamic_cast<SlidePage*>(page)) return s->label;
    if (auto* f = dynamic_cast<FadePage*>(page)) return f->label;
    return page->PageTypeName();
}

class SlidePool : public UI::BasePool<SlidePage> {
    ENGINE_COMPONENT(SlidePool)
};
class SlideCreator : public UI::BaseCreator<SlidePage> {
    ENGINE_COMPONENT(SlideCreator)
};
class FadePool : public UI::BasePool<FadePage> {
    ENGINE_COMPONENT(FadePool)
};
class FadeCreator : public UI::BaseCreator<FadePage> {
    ENGINE_COMPONENT(FadeCreator)
};

// Slides in from the right over 0.3 s and out to the left; fades over 0.2 s.
std::shared_ptr<const UI::AnchoredPositionAnimationParameters> SlideParameters();
std::shared_ptr<const UI::CanvasGroupAnimationParametes> FadeParameters();

class PageTestWorld {
public:
    // With runFirstFrame the world runs its first (zero-length) frame at once; the
    // controller then starts with the start page filler it has at that moment.
    explicit PageTestWorld(bool runFirstFrame = true);
    ~PageTestWorld();

    Testing::TestHost host;
    Journal entries;
    UI::UIPagesController* controller = nullptr;
    UI::CanvasPool* canvasPool = nullptr;
    SlidePool* slidePool = nullptr;
    FadePool* fadePool = nullptr;

    // A page taken from its pool and labelled.
    SlidePage& TakeSlide(const std::string& label);
    FadePage& TakeFade(const std::string& label);
    std::vector<std::string> StackLabels() const;
    int CanvasOrderOf(UI::UIBasePage& page) const;
    // Runs frames until every page animation has ended.
    void Settle() { host.Advance(0.5); }

private:
    std::unique_ptr<Engine::UiRuntime> _ownUi;
};

}  // namespace PageTests
