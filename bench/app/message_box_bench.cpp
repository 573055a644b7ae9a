// A message box shown over a page and closed with its OK button, both fades run
// to their end: the cost of one round trip once the box and its canvas exist.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/page_framework/AnimationParameters.h"
#include "app/page_framework/CanvasCreator.h"
#include "app/page_framework/CanvasPool.h"
#include "app/page_framework/OverlayPageAnimator.h"
#include "app/page_framework/SimplePageAnimator.h"
#include "app/page_framework/UIPagesController.h"
#include "app/screens/dialogs/MessageBoxCreator.h"
#include "app/screens/dialogs/MessageBoxPool.h"
#include "app/screens/privacy_policy/PrivacyPolicyCreator.h"
#include "app/screens/privacy_policy/PrivacyPolicyPool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "support/TestHost.h"

using namespace UI::UIStates;
using Engine::GameObject;
using Engine::RectTransform;

namespace {

// The button lives on a new child of parent, so the returned pointer is borrowed and good only
// while that child exists.
Engine::Button* AddButton(GameObject& parent, const char* name) {
    return &parent.CreateChild<RectTransform>(name).AddComponent<Engine::Button>();
}

// Hands back two things: the scroll component as the result and its content object through the out
// parameter, which is written unconditionally and so must not be null.
Engine::ScrollRect* AddScroll(GameObject& parent, GameObject** content) {
    GameObject& scroll = parent.CreateChild<RectTransform>("textScrollRect");
    auto& scrollRect = scroll.AddComponent<Engine::ScrollRect>();
    scrollRect.horizontal = false;
    *content = &scroll.CreateChild<RectTransform>("content");
    scrollRect.content = (*content)->GetTransform<RectTransform>();
    return &scrollRect;
}

// The scene part a message box needs: canvases, the page stack, a privacy policy
// page to show the box over, and the box's pool and creator.
struct BoxScene {
    Testing::TestHost host;
    // Stays null when an event system was already current. Declared after host, so it is destroyed
    // before the host it was installed on.
    std::unique_ptr<Engine::UiRuntime> ui;
    // Borrowed from the scene inside host; the benchmark reads its free count after the loop.
    MessageBoxPool* boxes = nullptr;

    BoxScene() {
        if (!Engine::EventSystem::Current()) ui = Engine::InstallUiSystems(host.host());
        Engine::Scene& scene = host.scene();

        auto canvasTpl = GameObject::CreateDetached<RectTransform>("PageCanvas");
        canvasTpl->AddComponent<Engine::Canvas>();
        canvasTpl->AddComponent<UI::CanvasForPage>();
        GameObject& canvasTemplate = scene.AddTemplate(std::move(canvasTpl));
        GameObject& canvases = scene.CreateObject("Canvases");
        auto& canvasPool = canvases.AddComponent<UI::CanvasPool>();
        canvases.AddComponent<UI::CanvasCreator>().canvasTemplate = canvasTemplate.GetComponent<UI::CanvasForPage>();
        auto& controller = scene.CreateObject("Controller").AddComponent<UI::UIPagesController>();

        auto fade = std::make_shared<UI::CanvasGroupAnimationParametes>();
        // Opacity runs from 0 to 1 over 0.2 s and back from 1 to 0 on hiding. RoundTrip's frame
        // counts are sized to this duration, so a longer fade needs more frames there.
        fade->showAnimationParameters = {0, 0.2f, {}, 1};
        fade->hideAnimationParameters = {1, 0.2f, {}, 0};
        auto boxTpl = GameObject::CreateDetached<RectTransform>("MessageBox");
        auto& box = boxTpl->AddComponent<MessageBox>();
        boxTpl->AddComponent<Engine::CanvasGroup>();
        boxTpl->AddComponent<UI::OverlayPageAnimator>().animations = fade;
        box.background = AddButton(*boxTpl, "background");
        // Shared by both AddScroll calls: the box's text has to be attached before the second call
        // points this at the page's content.
        GameObject* content = nullptr;
        box.textScrollRect = AddScroll(*boxTpl, &content);
        GameObject& text = content->CreateChild<RectTransform>("text");
        text.AddComponent<Engine::Text>();
        box.text = &text.AddComponent<Language::TextLocalization>();
        box.okButton = AddButton(*boxTpl, "okButton");
        // boxTpl is moved from here, so the template is reached through what AddTemplate returns.
        auto* boxTemplate = scene.AddTemplate(std::move(boxTpl)).GetComponent<MessageBox>();
        GameObject& boxObject = scene.CreateObject("MessageBoxes");
        boxes = &boxObject.AddComponent<MessageBoxPool>();
        boxes->canvasPool = &canvasPool;
        auto& boxCreator = boxObject.AddComponent<MessageBoxCreator>();
        boxCreator.controller = &controller;
        boxCreator.pageTemplate = boxTemplate;

        auto slide = std::make_shared<UI::AnchoredPositionAnimationParameters>();
        // The page enters from 1080 units to the right and leaves to the same distance on the
        // left.
        slide->showAnimationParameters.animationStartPosition = {1080, 0};
        slide->hideAnimationParameters.animationEndPosition = {-1080, 0};
        auto pageTpl = GameObject::CreateDetached<RectTransform>("PrivacyPolicyPage");
        auto& page = pageTpl->AddComponent<PrivacyPolicyPage>();
        pageTpl->AddComponent<Engine::CanvasGroup>();
        pageTpl->AddComponent<UI::SimplePageAnimator>().animations = slide;
        page.backButton = AddButton(*pageTpl, "backButton");
        page.understandButton = AddButton(*pageTpl, "understandButton");
        page.textScrollRect = AddScroll(*pageTpl, &content);
        auto* pageTemplate = scene.AddTemplate(std::move(pageTpl)).GetComponent<PrivacyPolicyPage>();
        GameObject& pageObject = scene.CreateObject("PrivacyPolicy");
        auto& pages = pageObject.AddComponent<PrivacyPolicyPool>();
        // The same canvas pool as the message boxes use, so page and box draw their canvases from
        // one place.
        pages.canvasPool = &canvasPool;
        auto& pageCreator = pageObject.AddComponent<PrivacyPolicyCreator>();
        pageCreator.controller = &controller;
        pageCreator.pageTemplate = pageTemplate;

        // The pools and creators are fully wired before the first frame runs. The page is then
        // shown and given half a second, which keeps its own slide out of the measured trips.
        host.RunFrames(1);
        pages.ShowFree();
        host.Advance(0.5);
    }

    // Each trip must end with the box returned, since the next one starts by asking the pool for a
    // free box.
    void RoundTrip() {
        // Static, so the strings are built once, in the first warm-up trip, and not in the timed
        // ones.
        static const std::vector<Localization::LocalizedString> versions{
            {Localization::LanguageCode::English, "Supported versions: 1.20 - 1.21"},
            {Localization::LanguageCode::Russian, "Поддерживаемые версии: 1.20 - 1.21"}};
        MessageBox& box = UI::BasePool<MessageBox>::Instance->GetFree();
        // An empty handler gives the click a subscriber to call without adding work of its own.
        box.OnOkButtonClickEvent.SubscribeUnbound([] {});
        box.Text()->SetLocales(versions);
        box.Text()->SetTextToActualLanguage();
        box.ShowWithPagesController();
        // The fade takes 0.2 x 60 = 12 frames; the thirteenth is a margin, so the button is
        // pressed on a fully shown box.
        host.RunFrames(13);  // 0.2 s of fade-in at 60 frames per second
        box.okButton->Press();
        host.RunFrames(13);  // the fade-out, after which the box is back in its pool
    }
};

void BM_MessageBoxShowAndCloseOverAPage(benchmark::State& state) {
    BoxScene scene;
    // Creating the box and its canvas falls into these untimed trips.
    for (int warm = 0; warm < 3; ++warm) scene.RoundTrip();
    for (auto _ : state) scene.RoundTrip();
    // One free box means every trip reused the same one: 0 would mean it is still out, 2 that a
    // trip had to create another.
    if (scene.boxes->FreeCount() != 1) state.SkipWithError("the box did not go back to its pool");
    // 13 frames in and 13 out; this constant has to follow the counts in RoundTrip.
    state.counters["frames"] = 26;
}
// The reported time covers a whole trip: 2600 us would be about 100 us for each of its 26 frames.
BENCHMARK(BM_MessageBoxShowAndCloseOverAPage)->Unit(benchmark::kMicrosecond);

}  // namespace
