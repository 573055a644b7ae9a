/*
 * Runs the way from the loading page to the main menu, and checks that listeners which are gone
 * are left alone. StartWorld builds both page templates, their pools, creators and fillers, and
 * hands the start filler to the controller before the first frame, which pushes the loading page.
 * That page counts up in steps, its bar and text follow its events, and at the end its filler
 * brings the main menu in its place. The menu's buttons lead through the menu filler's event lists
 * to MenuTarget, which counts the calls.
 */
#include <gtest/gtest.h>

#include "../page_framework/PageTestWorld.h"
#include "app/screens/main_menu/MainMenuCreator.h"
#include "app/screens/main_menu/MainMenuFiller.h"
#include "app/screens/main_menu/MainMenuPool.h"
#include "app/screens/start_loading/LoadingBar.h"
#include "app/screens/start_loading/LoadingTextPercents.h"
#include "app/screens/start_loading/StartLoadingPageCreator.h"
#include "app/screens/start_loading/StartLoadingPageFiller.h"
#include "app/screens/start_loading/StartLoadingPagePool.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace UI::UIStates;
using Engine::GameObject;
using Engine::RectTransform;

namespace {

// Counts the calls of the main menu's configured event lists.
class MenuTarget : public Engine::Component {
    ENGINE_COMPONENT(MenuTarget)
public:
    int addons = 0;
    int instructions = 0;
    int privacy = 0;
    void Addons() { ++addons; }
    void Instructions() { ++instructions; }
    void Privacy() { ++privacy; }
    // The event lists name their methods by string, so the names registered here have to match
    // those given to AddPersistentCall in StartWorld.
    static void Describe(Engine::TypeBuilder<MenuTarget>& type) {
        type.Method("Addons", &MenuTarget::Addons);
        type.Method("Instructions", &MenuTarget::Instructions);
        type.Method("Privacy", &MenuTarget::Privacy);
    }
};
ENGINE_DEFINE_COMPONENT(MenuTarget)

// The start page and the main menu wired as the bundled scene wires them.
struct StartWorld : PageTests::PageTestWorld {
    StartLoadingPage* startTemplate = nullptr;
    MainMenuFiller* menuFiller = nullptr;
    MenuTarget* target = nullptr;

    // The base world is told not to run its first frame: the controller takes the start page
    // filler it has at that moment, and this one is set at the very end of the constructor.
    explicit StartWorld(float waitingTimeout = 7, float cyclesDelay = 1) : PageTestWorld(false) {
        Engine::Scene& scene = host.scene();
        auto startTpl = GameObject::CreateDetached<RectTransform>("StartLoadingPage");
        auto& page = startTpl->AddComponent<StartLoadingPage>();
        page.waitingTimeout = waitingTimeout;
        page.cyclesDelay = cyclesDelay;
        startTpl->AddComponent<Engine::CanvasGroup>();
        startTpl->AddComponent<UI::SimplePageAnimator>().animations = PageTests::SlideParameters();
        GameObject& bar = startTpl->CreateChild<RectTransform>("loadingBar");
        auto& barView = startTpl->AddComponent<LoadingBar>();
        barView.loadingBar = &bar.AddComponent<Engine::Slider>();
        barView.loadingScreen = &page;
        GameObject& text = startTpl->CreateChild<RectTransform>("percentText");
        auto& percents = startTpl->AddComponent<LoadingTextPercents>();
        percents.percentText = &text.AddComponent<Engine::Text>();
        percents.percentText->SetText("0 %");  // what the template shows until the load starts
        percents.loadingScreen = &page;
        // The detached object is moved into the scene, so from here on the template is reached
        // through the pointer taken from the result.
        startTemplate = scene.AddTemplate(std::move(startTpl)).GetComponent<StartLoadingPage>();

        auto menuTpl = GameObject::CreateDetached<RectTransform>("MainMenuPage");
        auto& menu = menuTpl->AddComponent<MainMenuPage>();
        menuTpl->AddComponent<Engine::CanvasGroup>();
        menuTpl->AddComponent<UI::SimplePageAnimator>().animations = PageTests::SlideParameters();
        menu.toAddonsButton = &menuTpl->CreateChild<RectTransform>("toAddonsButton").AddComponent<Engine::Button>();
        menu.toInstructionButton =
            &menuTpl->CreateChild<RectTransform>("toInstructionButton").AddComponent<Engine::Button>();
        menu.toPrivacyPolicyButton =
            &menuTpl->CreateChild<RectTransform>("toPrivacyPolicyButton").AddComponent<Engine::Button>();
        MainMenuPage* menuTemplate = scene.AddTemplate(std::move(menuTpl)).GetComponent<MainMenuPage>();

        target = &scene.CreateObject("Target").AddComponent<MenuTarget>();

        GameObject& menus = scene.CreateObject("MainMenu");
        menus.AddComponent<MainMenuPool>().canvasPool = canvasPool;
        auto& menuCreator = menus.AddComponent<MainMenuCreator>();
        menuCreator.controller = controller;
        menuCreator.pageTemplate = menuTemplate;
        menuFiller = &menus.AddComponent<MainMenuFiller>();
        menuFiller->onAddonButtonClick.AddPersistentCall(target, "Addons");
        menuFiller->onInstructionClick.AddPersistentCall(target, "Instructions");
        menuFiller->onPrivacyPolicyClick.AddPersistentCall(target, "Privacy");

        GameObject& starts = scene.CreateObject("StartLoading");
        starts.AddComponent<StartLoadingPagePool>().canvasPool = canvasPool;
        auto& startCreator = starts.AddComponent<StartLoadingPageCreator>();
        startCreator.controller = controller;
        startCreator.pageTemplate = startTemplate;
        auto& startFiller = starts.AddComponent<StartLoadingPageFiller>();
        startFiller.controller = controller;
        startFiller.mainMenuFiller = menuFiller;
        controller->startPageFiller = &startFiller;
    }

    std::string PercentText() {
        // The cast gives null both for an empty stack and for another page on top, so one check
        // covers the two.
        auto* page = dynamic_cast<StartLoadingPage*>(controller->Top());
        if (!page) return "<no start page>";
        return page->GetComponent<LoadingTextPercents>()->percentText->text();
    }
};

TEST(StartLoadingPageTest, CountsToOneHundredThenTheMainMenuIsTheOnlyPage) {
    StartWorld world;
    world.host.RunFrames(1);  // the controller starts and pushes the start page
    ASSERT_EQ(world.controller->StackTypeNames(), (std::vector<std::string>{"StartLoadingPage"}));
    std::vector<std::string> seen;
    // The limit of 540 frames is nine seconds at 60 frames a second, enough for the seven-second
    // count and the animations. It keeps the test from hanging if the menu does not come.
    for (int frame = 0;
         frame < 60 * 9 && world.controller->Top() && world.controller->Top()->PageTypeName() == "StartLoadingPage";
         ++frame) {
        const std::string text = world.PercentText();
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        world.host.RunFrames(1);
    }
    // Steps of one second out of seven, cut off and not rounded: 1/7 is 14.28 and gives 14, 6/7 is
    // 85.71 and gives 85.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 %", "14 %", "28 %", "42 %", "57 %", "71 %", "85 %", "100 %"}));
    world.Settle();
    EXPECT_EQ(world.controller->StackTypeNames(), (std::vector<std::string>{"MainMenuPage"}));
    // Lets the removal of the start page go through before the scene is searched.
    world.host.RunFrames(2);
    EXPECT_EQ(world.host.scene().Find("StartLoadingPage"), nullptr) << "the start page is destroyed, not pooled";

    Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
    Engine::Input::PushKeyUp(Engine::KeyCode::Escape);
    world.host.RunFrames(1);
    EXPECT_EQ(world.controller->Count(), 1u) << "the back key does nothing on the main menu";
}

TEST(StartLoadingPageTest, StepsThatDoNotDivideTheTimeoutOvershoot) {
    StartWorld world(7, 2);
    world.host.RunFrames(1);
    std::vector<std::string> seen;
    int loadingFrames = 0;
    for (int frame = 0; frame < 60 * 12 && world.controller->Top()->PageTypeName() == "StartLoadingPage"; ++frame) {
        const std::string text = world.PercentText();
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        // Frames with "0 %" are left out because the template shows that text before the load
        // starts.
        if (text != "0 %") ++loadingFrames;
        world.host.RunFrames(1);
    }
    // Steps of two seconds against a timeout of seven: 2/7, 4/7, 6/7 and then 8/7, which is 114 %.
    // The last step is not clipped to the timeout, and four values of two seconds each give the
    // eight seconds checked below.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 %", "28 %", "57 %", "85 %", "114 %"}));
    EXPECT_NEAR(loadingFrames / 60.0, 8.0, 0.1) << "an eight-second wait";
}

TEST(StartLoadingPageTest, NonPositiveSettingsFallBackToTheDefaults) {
    StartWorld world(0, -1);
    world.host.RunFrames(1);
    auto* page = dynamic_cast<StartLoadingPage*>(world.controller->Top());
    ASSERT_NE(page, nullptr);
    // The page writes the defaults back into its own fields, so code reading them later gets the
    // values in use. Zero is refused just like a negative number.
    EXPECT_EQ(page->waitingTimeout, 7);
    EXPECT_EQ(page->cyclesDelay, 1);
    EXPECT_TRUE(world.host.log().Contains(Engine::LogLevel::Warning, "cyclesDelay -1 is not greater than 0"));
}

TEST(LoadingTextPercentsTest, RewritesOnlyWhenTheNumberChanges) {
    StartWorld world;
    world.host.RunFrames(1);
    auto* page = dynamic_cast<StartLoadingPage*>(world.controller->Top());
    auto* percents = page->GetComponent<LoadingTextPercents>();
    percents->ToBaseValue();
    percents->UpdateTextValue(0.145f);
    EXPECT_EQ(percents->percentText->text(), "14 %");
    percents->percentText->SetText("marker");
    // 0.145 and 0.1499 both cut down to 14, so the second call must leave the text alone. The
    // marker would be overwritten by any rewrite, even one with the same number.
    percents->UpdateTextValue(0.1499f);
    EXPECT_EQ(percents->percentText->text(), "marker");
}

TEST(MainMenuTest, EachButtonRaisesItsListOnceAlsoAfterReuse) {
    StartWorld world;
    for (int round = 0; round < 2; ++round) {
        MainMenuPage& menu = world.menuFiller->GetFreeWithFillData();
        menu.toAddonsButton->Press();
        menu.toInstructionButton->Press();
        menu.toPrivacyPolicyButton->Press();
        // The menu is not pushed in this test, so no pop resets and returns it; the test does both
        // by hand, the reset first.
        menu.ToBaseState();
        world.menuFiller->GetPool()->SetFree(menu);
    }
    // One call in each round. A subscription left over from the first round would be raised again
    // in the second and give 3.
    EXPECT_EQ(world.target->addons, 2);
    EXPECT_EQ(world.target->instructions, 2);
    EXPECT_EQ(world.target->privacy, 2);
}

// Each listener of the start page's events is destroyed first, then the events come:
// none of them may call into what is gone (ASan reports the old raw captures).
TEST(StartLoadingPageTest, ListenersThatAreGoneHearNothingOfThePage) {
    StartWorld world;
    world.host.RunFrames(2);  // the start page is pushed and its parts have started
    auto* page = dynamic_cast<StartLoadingPage*>(world.controller->Top());
    ASSERT_NE(page, nullptr);
    auto* bar = page->GetComponent<LoadingBar>();
    auto* percents = page->GetComponent<LoadingTextPercents>();
    // The slider and the text are components of their own and outlive the two views destroyed
    // below, so they can show whether anything still writes to them.
    Engine::Slider* slider = bar->loadingBar.Get();
    Engine::Text* text = percents->percentText.Get();
    world.host.scene().Destroy(*bar);
    world.host.scene().Destroy(*percents);
    world.host.scene().Destroy(*world.host.scene().Find("StartLoading")->GetComponent<StartLoadingPageFiller>());
    // A frame runs before the events are raised, so that the listeners are really gone by then.
    world.host.RunFrames(1);

    // Known values for the check: a listener still at work would answer the progress of 0.5 by
    // changing the text or the slider.
    text->SetText("kept");
    slider->SetValue(0.25f);
    page->OnLoadingStart.Raise();
    page->OnLoadingProgress.Raise(0.5f);
    page->OnLoadingEnd.Raise();
    world.host.RunFrames(2);
    EXPECT_EQ(text->text(), "kept");
    EXPECT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(world.controller->StackTypeNames(), (std::vector<std::string>{"StartLoadingPage"}))
        << "no filler is left to bring the main menu";

    // The page itself goes while its animator stays.
    UI::BasePageAnimator* animator = page->Animator();
    world.host.scene().Destroy(*page);
    world.host.RunFrames(1);
    // Nothing is compared after this. The test holds if raising the event does not reach into the
    // destroyed page.
    animator->OnShowAnimationEnd.Raise();
    world.host.RunFrames(2);
}

TEST(MainMenuTest, AFillerThatIsGoneHearsNothingOfItsPage) {
    StartWorld world;
    MainMenuPage& menu = world.menuFiller->GetFreeWithFillData();
    world.host.scene().Destroy(*world.menuFiller);
    world.host.RunFrames(1);
    menu.toAddonsButton->Press();
    menu.toInstructionButton->Press();
    menu.toPrivacyPolicyButton->Press();
    // The target still exists and would count, so a sum of 0 means that the presses no longer
    // reach the lists of the destroyed filler.
    EXPECT_EQ(world.target->addons + world.target->instructions + world.target->privacy, 0);
}

}  // namespace
