/*
 * Checks the dialogue box and the message box from the caller's side: take a box from its pool,
 * subscribe to its events, show it through the pages controller, then close it by a button, the
 * background or the back key. BoxWorld builds both boxes as scene templates with pools and
 * creators, above one ordinary page. Handlers count events in a Tally that the test owns, so a
 * missing key means the event was not raised. The box goes back to its pool once the closing has
 * settled, and that return also drops the subscriptions made for that showing.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>

#include "../../ads/FakeAdUnits.h"
#include "../../page_framework/PageTestWorld.h"
#include "app/ads/AdsController.h"
#include "app/screens/dialogs/DialogueBoxCreator.h"
#include "app/screens/dialogs/DialogueBoxPool.h"
#include "app/screens/dialogs/MessageBoxCreator.h"
#include "app/screens/dialogs/MessageBoxPool.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "sdk/network_a/AppStateEventNotifier.h"

using namespace UI::UIStates;
using Engine::GameObject;
using Engine::RectTransform;
using Strings = std::vector<std::string>;
using Tally = std::map<std::string, int>;

namespace {

Engine::Button* AddButton(GameObject& parent, const char* name) {
    return &parent.CreateChild<RectTransform>(name).AddComponent<Engine::Button>();
}

// The text and its localization sit on the same object, so a test can go from box.Text() to the
// Engine::Text beside it and read what is really displayed.
Language::TextLocalization* AddText(GameObject& parent) {
    GameObject& text = parent.CreateChild<RectTransform>("text");
    text.AddComponent<Engine::Text>();
    return &text.AddComponent<Language::TextLocalization>();
}

// Gives a box template the canvas group and overlay animator with the fade parameters. Both boxes
// share this, so a change here alters the timing of both.
void MakeFading(GameObject& tpl) {
    tpl.AddComponent<Engine::CanvasGroup>();
    tpl.AddComponent<UI::OverlayPageAnimator>().animations = PageTests::FadeParameters();
}

// Both boxes as the scene builds them, over a simple page "A" that is on the stack.
struct BoxWorld : PageTests::PageTestWorld {
    // The scene objects own the pools and the page; these are plain pointers into the scene and
    // are valid as long as the world is.
    DialogueBoxPool* dialogues = nullptr;
    MessageBoxPool* messages = nullptr;
    PageTests::SlidePage* below = nullptr;

    BoxWorld() {
        Engine::Scene& scene = host.scene();

        // The template is put together while detached, and its button and text fields are filled
        // before the scene gets it, so the creator receives a finished template.
        auto dialogueTpl = GameObject::CreateDetached<RectTransform>("DialogueBox");
        auto& dialogue = dialogueTpl->AddComponent<DialogueBox>();
        MakeFading(*dialogueTpl);
        dialogue.background = AddButton(*dialogueTpl, "background");
        dialogue.text = AddText(*dialogueTpl);
        dialogue.yesButton = AddButton(*dialogueTpl, "yesButton");
        dialogue.noButton = AddButton(*dialogueTpl, "noButton");
        // The object is moved into the scene here, so the component pointer is taken from what
        // AddTemplate returns and not from dialogueTpl, which is empty afterwards.
        auto* dialogueTemplate = scene.AddTemplate(std::move(dialogueTpl)).GetComponent<DialogueBox>();

        auto messageTpl = GameObject::CreateDetached<RectTransform>("MessageBox");
        auto& message = messageTpl->AddComponent<MessageBox>();
        MakeFading(*messageTpl);
        message.background = AddButton(*messageTpl, "background");
        // The message text lies inside the scroll content and not directly under the box, so
        // moving the content moves the text. The reuse test depends on this nesting.
        GameObject& scroll = messageTpl->CreateChild<RectTransform>("textScrollRect");
        auto& scrollRect = scroll.AddComponent<Engine::ScrollRect>();
        scrollRect.horizontal = false;
        GameObject& content = scroll.CreateChild<RectTransform>("content");
        scrollRect.content = content.GetTransform<RectTransform>();
        message.textScrollRect = &scrollRect;
        message.text = AddText(content);
        message.okButton = AddButton(*messageTpl, "okButton");
        auto* messageTemplate = scene.AddTemplate(std::move(messageTpl)).GetComponent<MessageBox>();

        GameObject& boxes = scene.CreateObject("Dialogs");
        dialogues = &boxes.AddComponent<DialogueBoxPool>();
        dialogues->canvasPool = canvasPool;
        auto& dialogueCreator = boxes.AddComponent<DialogueBoxCreator>();
        dialogueCreator.controller = controller;
        dialogueCreator.pageTemplate = dialogueTemplate;

        GameObject& messageBoxes = scene.CreateObject("Messages");
        messages = &messageBoxes.AddComponent<MessageBoxPool>();
        messages->canvasPool = canvasPool;
        auto& messageCreator = messageBoxes.AddComponent<MessageBoxCreator>();
        messageCreator.controller = controller;
        messageCreator.pageTemplate = messageTemplate;

        // The page beneath is shown and settled first, so each test begins with a stack of exactly
        // one SlidePage and no animation of it still running.
        below = &TakeSlide("A");
        controller->ShowPageLast(*below);
        Settle();
    }

    // Subscribes before showing the box and returns it fully faded in. The handlers capture the
    // tally by reference, so it must live until the box has gone back to its pool or is no longer
    // pressed. An event never raised leaves no key, which lets a test compare whole maps.
    DialogueBox& ShowDialogue(Tally& tally) {
        DialogueBox& box = UI::BasePool<DialogueBox>::Instance->GetFree();
        box.OnYesButtonClick.SubscribeUnbound([&tally] { ++tally["yes"]; });
        box.OnNoButtonClick.SubscribeUnbound([&tally] { ++tally["no"]; });
        box.OnBackgroundClick.SubscribeUnbound([&tally] { ++tally["background"]; });
        box.ShowWithPagesController();
        Settle();
        return box;
    }

    // Works like ShowDialogue, but the message box has a single event, and both its button and its
    // background are expected to raise it under the key "ok".
    MessageBox& ShowMessage(Tally& tally) {
        MessageBox& box = UI::BasePool<MessageBox>::Instance->GetFree();
        box.OnOkButtonClickEvent.SubscribeUnbound([&tally] { ++tally["ok"]; });
        box.ShowWithPagesController();
        Settle();
        return box;
    }

    // Names run from the bottom of the stack to the top, so the box under test comes last.
    std::vector<std::string> Stack() const { return controller->StackTypeNames(); }
};

// Presses one control per round on the same pooled box. The stack is checked right after the
// press, and the box's state only after settling, since the pop is immediate while the fade out
// takes time.
TEST(DialogueBoxTest, EachControlClosesTheBoxAndRaisesOnlyItsEventAlsoOnReuse) {
    BoxWorld world;
    const std::pair<const char*, Engine::Ref<Engine::Button> DialogueBox::*> controls[] = {
        {"yes", &DialogueBox::yesButton},
        {"no", &DialogueBox::noButton},
        {"background", &DialogueBox::background},
        {"yes", &DialogueBox::yesButton}};  // again: the first caller must not hear it
    DialogueBox* first = nullptr;
    std::list<Tally> tallies;  // one per caller; the handlers keep references into it
    for (const auto& [name, button] : controls) {
        // A std::list never moves its elements when it grows, so the references held by earlier
        // handlers stay valid. A vector could reallocate and leave them dangling.
        Tally& tally = tallies.emplace_back();
        DialogueBox& box = world.ShowDialogue(tally);
        if (!first) first = &box;
        EXPECT_EQ(&box, first) << "the pool hands the same box out again";
        ASSERT_EQ(world.Stack(), (Strings{"SlidePage", "DialogueBox"}));
        EXPECT_TRUE(world.below->gameObject().activeSelf()) << "the page beneath stays on screen";

        (box.*button)->Press();
        EXPECT_EQ(world.Stack(), (Strings{"SlidePage"})) << name;
        // Checked before settling, because an animation wrongly started on the page beneath would
        // already be over afterwards.
        EXPECT_FALSE(world.below->Animator()->IsNowPlayingAnyAnimation()) << "the page beneath is not re-shown";
        world.Settle();
        EXPECT_FALSE(box.gameObject().activeSelf());
        EXPECT_EQ(box.GetCanvas(), nullptr);
    }
    // Each caller heard exactly its own control, once: the earlier callers'
    // subscriptions were dropped when the box went back to its pool.
    auto it = tallies.begin();
    // The first and fourth rounds both press "yes". Had the first caller's handler survived the
    // reuse, its tally would read 2 instead of 1.
    for (const auto& [name, button] : controls) EXPECT_EQ(*it++, (Tally{{name, 1}})) << name;
    // One free box after four rounds shows that no second box was created and that the last one
    // came back.
    EXPECT_EQ(world.dialogues->FreeCount(), 1u);
}

// With an interstitial ready, pressing a button raises the event at once but holds the pop back
// until the ad has finished. Callers may therefore still find the box on the stack inside their
// handler.
TEST(DialogueBoxTest, TheEventRunsWhileTheInterstitialOfTheCloseIsStillOnScreen) {
    BoxWorld world;
    AdsTests::InstalledInterAdGate gate;
    NetworkA::IAppStateNotifier::Install(std::make_shared<NetworkA::AppStateEventNotifier>());
    auto& adsObject = world.host.scene().CreateObject("AdsController");
    // The object stays inactive until the settings and the overlay are in place, so the controller
    // is activated with its configuration complete.
    adsObject.SetActive(false);
    auto& ads = adsObject.AddComponent<Ads::AdsController>();
    ads.SetAdSettings(std::make_shared<const Ads::GeneralAdSettings>(false, 5.0f, nullptr, nullptr, nullptr));
    ads.SetBlockingOverlay(std::make_unique<AdsTests::FakeOverlay>());
    adsObject.SetActive(true);
    auto interAd = std::make_shared<AdsTests::FakeInterAd>("Inter");
    interAd->loaded = true;
    ads.interAdWaterfall().AddLastToWaterfall(interAd);

    Tally tally;
    DialogueBox& box = world.ShowDialogue(tally);
    Strings stackDuringEvent;
    // A second handler beside the counting one records the stack at the moment of the event, which
    // could not be told from the state after the press.
    box.OnYesButtonClick.SubscribeUnbound([&] { stackDuringEvent = world.Stack(); });
    box.yesButton->Press();
    EXPECT_EQ(tally, (Tally{{"yes", 1}}));
    EXPECT_EQ(stackDuringEvent, (Strings{"SlidePage", "DialogueBox"})) << "the pop waits for the interstitial";
    // Finishing the ad performs the pop directly, so the next check needs no frames in between.
    interAd->Finish(Ads::AdsResult::Watched);
    EXPECT_EQ(world.Stack(), (Strings{"SlidePage"}));
    // The notifier is installed globally, so it is removed here to keep it from reaching later
    // tests.
    NetworkA::IAppStateNotifier::Install(nullptr);
}

TEST(MessageBoxTest, OkAndBackgroundCloseWithTheOneEventAndTheBackKeyWithNone) {
    BoxWorld world;
    for (const char* way : {"okButton", "background", "back key"}) {
        // Each round has its own tally, and the Settle at the end of the round lets the box return
        // to the pool and drop its handler before that tally goes out of scope.
        Tally tally;
        MessageBox& box = world.ShowMessage(tally);
        if (std::string(way) == "okButton") box.okButton->Press();
        if (std::string(way) == "background") box.background->Press();
        if (std::string(way) == "back key") {
            Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
            world.host.RunFrames(1);
        }
        EXPECT_EQ(world.Stack(), (Strings{"SlidePage"})) << way;
        // Reading a missing key of the map inserts 0, so the back key round compares 0 with 0 when
        // no event came.
        EXPECT_EQ(tally["ok"], std::string(way) == "back key" ? 0 : 1) << way;
        world.Settle();
    }
}

TEST(DialogueBoxTest, TheBackKeyClosesTheBoxWithoutAnyEvent) {
    BoxWorld world;
    Tally tally;
    world.ShowDialogue(tally);
    Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
    world.host.RunFrames(1);
    EXPECT_EQ(world.Stack(), (Strings{"SlidePage"}));
    // The map must be wholly empty: a handler that ran even once would have added a key.
    EXPECT_EQ(tally, (Tally{}));
}

TEST(MessageBoxTest, AReusedBoxShowsItsNewTextFromTheTopWithoutOldSubscribers) {
    BoxWorld world;
    Tally first;
    MessageBox& box = world.ShowMessage(first);
    box.Text()->SetLocales({{Localization::LanguageCode::English, "1.20 - 1.21"}});
    box.Text()->SetTextToActualLanguage();
    EXPECT_EQ(box.Text()->GetComponent<Engine::Text>()->text(), "1.20 - 1.21");
    RectTransform& content = *box.textScrollRect->content;
    // Only the vertical offset is expected to be reset on the next showing: 480 returns to about
    // 0, while the 12 across must survive.
    content.SetAnchoredPosition({12, 480});  // the user scrolled down
    box.okButton->Press();
    world.Settle();

    Tally second;
    MessageBox& again = world.ShowMessage(second);
    // The content reference was taken from the first showing, so the checks below mean something
    // only if the pool returned the same box.
    ASSERT_EQ(&again, &box);
    // Back at the top (the elastic movement of the first frame may nudge it by a
    // fraction of a unit), across position kept.
    EXPECT_EQ(content.anchoredPosition().x, 12);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 0.5);
    again.okButton->Press();
    // The second press must leave the first tally at 1; a subscriber kept across the reuse would
    // have raised it to 2.
    EXPECT_EQ(first, (Tally{{"ok", 1}}));
    EXPECT_EQ(second, (Tally{{"ok", 1}}));
}

}  // namespace
