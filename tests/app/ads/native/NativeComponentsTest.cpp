#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NativeAdsWorld.h"
#include "app/ads/native/BoxColliderSizeFitter.h"
#include "app/ads/native/BoxColliderSizeFitterToTransformSize.h"
#include "app/ads/native/NativeAdBoxColliderDisabler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "sdk/network_a/NativeAdStandIn.h"

namespace {

using Ads::NativeAdLoadingOption;
using NativeAdsTesting::NativeAdsWorld;
using Strings = std::vector<std::string>;

// An ad whose content a test chooses; it records what was registered.
class FakeNativeAd final : public NetworkA::INativeAd {
public:
    // The defaults make a complete ad, and a test case takes pieces away before the fill. Missing
    // content has several forms: a null texture, an unset optional, an empty string or an empty
    // image list.
    std::shared_ptr<Engine::Texture> adChoices = std::make_shared<Engine::Texture>(40, 40, "adchoices");
    std::shared_ptr<Engine::Texture> icon = std::make_shared<Engine::Texture>(128, 128, "icon");
    std::optional<std::vector<std::shared_ptr<Engine::Texture>>> images =
        std::vector{std::make_shared<Engine::Texture>(600, 314, "image1")};
    std::optional<std::string> headline = "Headline", body = "Body", callToAction = "Install",
                               advertiser = "Advertiser";
    // Keeps the order of the calls, so comparing it with an expected list checks the sequence as
    // well as the set of elements.
    Strings registered;
    // Gets one entry per call, holding the number of objects passed. A second call would add a
    // second entry even if it passed a single object again.
    std::vector<std::size_t> imageListSizes;

    std::shared_ptr<Engine::Texture> GetAdChoicesLogoTexture() const override { return adChoices; }
    std::shared_ptr<Engine::Texture> GetIconTexture() const override { return icon; }
    std::optional<std::vector<std::shared_ptr<Engine::Texture>>> GetImageTextures() const override { return images; }
    std::optional<std::string> GetHeadlineText() const override { return headline; }
    std::optional<std::string> GetBodyText() const override { return body; }
    std::optional<std::string> GetCallToActionText() const override { return callToAction; }
    std::optional<std::string> GetAdvertiserText() const override { return advertiser; }
    bool RegisterAdChoicesLogoGameObject(Engine::GameObject& o) override { return Add("AdChoicesLogo", o); }
    bool RegisterHeadlineTextGameObject(Engine::GameObject& o) override { return Add("Headline", o); }
    bool RegisterIconImageGameObject(Engine::GameObject& o) override { return Add("Icon", o); }
    bool RegisterCallToActionGameObject(Engine::GameObject& o) override { return Add("CallToAction", o); }
    bool RegisterBodyTextGameObject(Engine::GameObject& o) override { return Add("Body", o); }
    bool RegisterAdvertiserTextGameObject(Engine::GameObject& o) override { return Add("Advertiser", o); }
    // Records an "Image=" line for each object and reports them all as accepted.
    int RegisterImageGameObjects(const std::vector<Engine::GameObject*>& objects) override {
        imageListSizes.push_back(objects.size());
        for (auto* o : objects) Add("Image", *o);
        return static_cast<int>(objects.size());
    }

private:
    // Accepts whatever it is given, so no test here covers a registration that the ad turns down.
    bool Add(const char* element, Engine::GameObject& object) {
        registered.push_back(std::string(element) + "=" + object.name());
        return true;
    }
};

// What a user would notice of a filled card, reduced to values that can be compared. The flags are
// the objects' own active states, so a hidden parent doesn't change them.
struct Looks {
    bool iconActive, imageActive, advertiserActive, bodyActive;
    std::string headline, callToAction;
};

// Looks the elements up by name and uses the results without a null check. That holds for cards
// built by CardJson, which creates all seven child objects even when a field of the container is
// omitted.
Looks LooksOf(NativeAdsWorld& world, const std::string& card) {
    auto* root = world.host.scene().Find(card + "/Card");
    auto active = [&](const char* name) { return root->Find(name)->activeSelf(); };
    auto text = [&](const char* name) { return root->Find(name)->GetComponent<Engine::Text>()->text(); };
    return {active("icon"),     active("image"),      active("advertiserText"),
            active("bodyText"), text("headlineText"), text("callToActionText")};
}

TEST(NativeComponentsContainerTest, EachElementShowsItsContentOrHidesAsTheAdHasItOrNot) {
    struct Case {
        const char* name;
        // Changes the complete ad before it is handed over. It is a plain function pointer, so the
        // lambdas in the table can't capture anything.
        void (*change)(FakeNativeAd&);
        Strings registered;
        Looks looks;
    };
    // The order in which the container registers its elements. The shorter lists below leave
    // entries out but keep this order.
    const Strings all = {"AdChoicesLogo=adChoicesLogo",
                         "Headline=headlineText",
                         "Icon=icon",
                         "CallToAction=callToActionText",
                         "Image=image",
                         "Advertiser=advertiserText",
                         "Body=bodyText"};
    // Empty strings are not treated alike. An empty headline is written to the card and its object
    // is registered, an empty body hides its object, and an empty call to action leaves "Authored"
    // in place without registering the object.
    const Case cases[] = {
        {"everything", [](FakeNativeAd&) {}, all, {true, true, true, true, "Headline", "Install"}},
        {"no icon",
         [](FakeNativeAd& ad) { ad.icon = nullptr; },
         {"AdChoicesLogo=adChoicesLogo", "Headline=headlineText", "CallToAction=callToActionText", "Image=image",
          "Advertiser=advertiserText", "Body=bodyText"},
         {false, true, true, true, "Headline", "Install"}},
        {"an empty call to action keeps the authored text, unregistered",
         [](FakeNativeAd& ad) { ad.callToAction = ""; },
         {"AdChoicesLogo=adChoicesLogo", "Headline=headlineText", "Icon=icon", "Image=image",
          "Advertiser=advertiserText", "Body=bodyText"},
         {true, true, true, true, "Headline", "Authored"}},
        {"three images: the first shown, one object registered",
         [](FakeNativeAd& ad) {
             // Added behind "image1", so the list holds three textures while the expected
             // registrations remain those of a single image object.
             ad.images->push_back(std::make_shared<Engine::Texture>(600, 314, "image2"));
             ad.images->push_back(std::make_shared<Engine::Texture>(600, 314, "image3"));
         },
         all,
         {true, true, true, true, "Headline", "Install"}},
        {"no images, no advertiser, an empty body, an empty headline",
         [](FakeNativeAd& ad) {
             ad.images = std::vector<std::shared_ptr<Engine::Texture>>{};
             ad.advertiser.reset();
             ad.body = "";
             ad.headline = "";
         },
         {"AdChoicesLogo=adChoicesLogo", "Headline=headlineText", "Icon=icon", "CallToAction=callToActionText"},
         {true, false, false, false, "", "Install"}},
    };
    for (const Case& c : cases) {
        NativeAdsWorld world(R"({})");
        auto& card = world.Card("Card");
        // Lets the container start, and so go into its hidden waiting state, before it is filled;
        // the check that the card is active then says something about SetFill.
        world.Frames(1);
        auto ad = std::make_shared<FakeNativeAd>();
        c.change(*ad);
        ASSERT_TRUE(card.SetFill(ad)) << c.name;
        EXPECT_EQ(ad->registered, c.registered) << c.name;
        // The expected value is one call with one object, whatever the number of textures: in the
        // three-image case the list passed has size 1, not 3.
        if (ad->images && !ad->images->empty()) {
            EXPECT_EQ(ad->imageListSizes, std::vector<std::size_t>{1}) << c.name;
        }
        const Looks looks = LooksOf(world, "Card");
        EXPECT_EQ(looks.iconActive, c.looks.iconActive) << c.name;
        EXPECT_EQ(looks.imageActive, c.looks.imageActive) << c.name;
        EXPECT_EQ(looks.advertiserActive, c.looks.advertiserActive) << c.name;
        EXPECT_EQ(looks.bodyActive, c.looks.bodyActive) << c.name;
        EXPECT_EQ(looks.headline, c.looks.headline) << c.name;
        EXPECT_EQ(looks.callToAction, c.looks.callToAction) << c.name;
        EXPECT_TRUE(card.gameObject().activeSelf()) << c.name;
        if (c.looks.imageActive) {
            // Compares the texture pointers, so the sprite has to use the ad's own first texture
            // object and not another one of equal size.
            auto* image = world.host.scene().Find("Card/Card/image")->GetComponent<Engine::Image>();
            ASSERT_TRUE(image->sprite()) << c.name;
            EXPECT_EQ(image->sprite()->texture(), ad->images->front()) << c.name;
        }
    }
}

TEST(NativeComponentsContainerTest, TheLoadingOptionHidesAWaitingContainerByActiveStateOrByAlpha) {
    NativeAdsWorld world(R"({})");
    auto& active = world.Card("Active", NativeAdLoadingOption::SetActive);
    auto& visible = world.Card("Visible", NativeAdLoadingOption::SetVisibility);
    // The cast puts 7 into the card's JSON, standing for a layout file that holds a value the
    // container doesn't know.
    auto& bad = world.Card("Bad", static_cast<NativeAdLoadingOption>(7));
    world.Frames(2);
    EXPECT_FALSE(active.gameObject().activeSelf());
    EXPECT_TRUE(visible.gameObject().activeSelf()) << "transparent but active";
    auto* group = visible.gameObject().GetComponent<Engine::CanvasGroup>();
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(group->blocksRaycasts()) << "its raycast setting is not touched";
    EXPECT_TRUE(world.host.log().Contains("7")) << "an unknown option is an invalid-argument error naming it";
    EXPECT_EQ(world.native().FreeContainerCount(), 2u) << "the container whose Start failed never registered";
    (void)bad;

    // Filling undoes each way of hiding by its own means: the active flag returns to true on one
    // card, and alpha goes from 0 to 1 on the other.
    ASSERT_TRUE(active.SetFill(std::make_shared<FakeNativeAd>()));
    ASSERT_TRUE(visible.SetFill(std::make_shared<FakeNativeAd>()));
    EXPECT_TRUE(active.gameObject().activeSelf());
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST(NativeComponentsContainerTest, AMissingRequiredElementIsLoggedPerFieldAndTheContainerRefusesItsAd) {
    // The 200 ms delay keeps the first ad away while both containers register, so that both are
    // waiting when it arrives.
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"], "delayMs": 200}}})");
    auto& complete = world.Card("Complete");
    auto& lacking = world.Card("Lacking", NativeAdLoadingOption::SetActive, {"_icon", "_adChoicesLogo", "_image"});
    // Collected before any frame has run, so these entries were logged while the cards were being
    // loaded and not when they started.
    Strings exceptions;
    for (const auto& entry : world.host.log().Entries())
        if (entry.level == Engine::LogLevel::Exception) exceptions.push_back(entry.text);
    EXPECT_EQ(exceptions, (Strings{"NullReferenceException: _adChoicesLogo", "NullReferenceException: _icon"}))
        << "one entry per required field, in order; a recommended field is not required";
    world.Frames(2);
    EXPECT_EQ(world.native().FreeContainerCount(), 2u) << "it still registers";

    // The lacking container registered last and is offered the first ad: it
    // refuses, stays hidden, and the ad goes on to the complete one.
    world.Advance(1);
    EXPECT_FALSE(lacking.IsFilled());
    EXPECT_FALSE(lacking.gameObject().activeSelf());
    EXPECT_TRUE(complete.IsFilled());
    EXPECT_TRUE(world.host.log().Contains("a required element is missing"));
    // Zero although the lacking card was never filled: a container that refuses its ad also leaves
    // the waiting list and is not offered the next one.
    EXPECT_EQ(world.native().FreeContainerCount(), 0u);
}

TEST(NativeComponentsContainerTest, EverySetElementGetsOneDisablerBesideItWithItsPlacement) {
    NativeAdsWorld world(R"({})");
    auto& card = world.Card("Card", NativeAdLoadingOption::SetActive, {"_bodyText"});
    // Seven elements less the omitted body text. The body object itself still exists in the card;
    // it is the container's field that is unset.
    EXPECT_EQ(card.Disablers().size(), 6u);
    Engine::GameObject& root = card.gameObject();
    for (const char* name :
         {"adChoicesLogo", "headlineText", "icon", "callToActionText", "image", "advertiserText", "bodyText"}) {
        auto* element = root.Find(name)->GetTransform<Engine::RectTransform>();
        // The companion is found from the card's root under the element's name plus this suffix.
        // The overlap tests below look it up by the same name, so a change to the naming breaks
        // them too.
        auto* companion = root.Find(std::string(name) + " BoxColliderDisabler");
        if (std::string(name) == "bodyText") {
            EXPECT_EQ(companion, nullptr) << "an element that is not set gets none";
            continue;
        }
        ASSERT_NE(companion, nullptr) << name;
        // Anchors, pivot, position and size together fix a rectangle within its parent, so equal
        // values under the same parent cover the same area. Rotation and scale are not compared.
        auto* rect = companion->GetTransform<Engine::RectTransform>();
        EXPECT_EQ(rect->anchorMin(), element->anchorMin()) << name;
        EXPECT_EQ(rect->anchorMax(), element->anchorMax()) << name;
        EXPECT_EQ(rect->pivot(), element->pivot()) << name;
        EXPECT_EQ(rect->anchoredPosition(), element->anchoredPosition()) << name;
        EXPECT_EQ(rect->sizeDelta(), element->sizeDelta()) << name;
        EXPECT_NE(companion->GetComponent<Ads::NativeAdBoxColliderDisabler>(), nullptr) << name;
    }
}

// A card that is already filled and has its colliders sized, ready to be covered. The card sits on
// sorting order 10, the level against which the tests choose the order of their dialogs.
struct DisablerWorld : NativeAdsWorld {
    // Creating the card in the initialiser list works because the base class, with its registry
    // and controller, is complete by then.
    DisablerWorld() : NativeAdsWorld(R"({})"), card(Card("Ad", NativeAdLoadingOption::SetActive, {}, 10)) {
        Frames(1);
        card.SetFill(std::make_shared<FakeNativeAd>());
        // This second frame comes after the fill has activated the card, and gives the disablers
        // the first frame on which they take their size.
        Frames(1);
        callToAction = card.gameObject().Find("callToActionText")->GetComponent<Engine::BoxCollider>();
    }
    bool Enabled() const { return callToAction->enabled(); }

    Ads::NativeComponentsContainer& card;
    // Points into the scene and owns nothing; it is valid for as long as the card exists.
    Engine::BoxCollider* callToAction = nullptr;
};

TEST(NativeAdBoxColliderDisablerTest, ADialogSlidOverTheCallToActionSwitchesItsColliderOffUntilTheLastHasGone) {
    DisablerWorld world;
    ASSERT_TRUE(world.Enabled());
    // Spans y 1500 to 1800 with its centre at (540, 1650). The button is 300 by 100 around (540,
    // 780), so it spans y 730 to 830 and is well clear.
    auto& first = world.Dialog("First", {100, 1500, 880, 300});
    auto& second = world.Dialog("Second", {100, 1500, 880, 300});
    world.Frames(1);
    EXPECT_TRUE(world.Enabled()) << "both dialogs are still above the ad";

    // The first slides down over the button, frame by frame, as a tween moves it.
    auto* rect = first.GetTransform<Engine::RectTransform>();
    // Moves in steps of 90 and ends at 840, as the next step would be 750. The dialog reaches 150
    // below its centre: at 1020 its lower edge is at 870, still above the button's top of 830, and
    // at 930 it is at 780, so the overlap begins there. At 840 it spans 690 to 990 and covers the
    // button whole.
    for (int y = 1650; y >= 780; y -= 90) {
        rect->SetAnchoredPosition({540, static_cast<float>(y)});
        world.Frames(1);
    }
    EXPECT_FALSE(world.Enabled());
    // At 800 the second dialog spans y 650 to 950. It has to overlap for a frame before the first
    // one leaves, so that the disabler counts two and drops to one, not to zero.
    second.GetTransform<Engine::RectTransform>()->SetAnchoredPosition({540, 800});
    world.Frames(1);
    rect->SetAnchoredPosition({540, 1650});
    world.Frames(1);
    EXPECT_FALSE(world.Enabled()) << "the second still covers it";
    world.host.scene().Destroy(second);  // the box closes and goes while it overlaps
    world.Frames(2);
    EXPECT_TRUE(world.Enabled());
    auto* disabler = world.card.gameObject().Find("callToActionText BoxColliderDisabler");
    // Back at exactly zero: a destroyed dialog is counted out like one that moves away. A count
    // left above zero would keep the button dead.
    EXPECT_EQ(disabler->GetComponent<Ads::NativeAdBoxColliderDisabler>()->CountOfDisablers(), 0);
}

TEST(NativeAdBoxColliderDisablerTest, OnlyObjectsOnTheLayerWithARectangleOnACanvasAtTheAdsLevelOrAboveBlock) {
    struct Case {
        const char* name;
        int sortingOrder;
        int layer;
        bool blocks;
    };
    // The ad's canvas has order 10 and the comparison includes equality: 20 and 10 block, 5 does
    // not.
    const Case cases[] = {
        {"above, on the layer", 20, NativeAdsTesting::kDisablerLayer, true},
        {"at the ad's level, on the layer", 10, NativeAdsTesting::kDisablerLayer, true},
        {"below the ad's canvas", 5, NativeAdsTesting::kDisablerLayer, false},
        {"another layer", 20, 3, false},
        {"the layer number modulo 32", 20, NativeAdsTesting::kDisablerLayer + 32 - 32, true},
    };
    for (const Case& c : cases) {
        DisablerWorld world;
        // The box matches the button's rectangle exactly, x 390 to 690 and y 730 to 830, so
        // whether it blocks depends on its order and layer alone.
        auto& box = world.Dialog("Box", {390, 730, 300, 100}, c.sortingOrder, c.layer);
        world.Frames(1);
        EXPECT_EQ(world.Enabled(), !c.blocks) << c.name;
        box.SetActive(false);  // deactivated while it overlaps: an exit all the same
        world.Frames(1);
        EXPECT_TRUE(world.Enabled()) << c.name;
    }
    // An object without a rectangle never blocks.
    DisablerWorld world;
    auto& plain = world.host.scene().CreateObject("Plain");
    plain.SetLayer(NativeAdsTesting::kDisablerLayer);
    // Placed on the button's centre, on the disabler layer and with a collider of the button's
    // size, so the lack of a rectangle is the one thing that keeps it from blocking.
    plain.transform().SetPosition({540, 780, 0});
    plain.AddComponent<Engine::BoxCollider>().size = {300, 100, 10};
    world.Frames(1);
    EXPECT_TRUE(world.Enabled());
}

TEST(NativeAdBoxColliderDisablerTest, TheDisablerTakesTheGuardedElementsSizeOnItsFirstFrameKeepingItsDepth) {
    DisablerWorld world;
    auto* companion = world.card.gameObject().Find("callToActionText BoxColliderDisabler");
    auto* box = companion->GetComponent<Engine::BoxCollider>();
    // Width and height come from the call-to-action entry in CardJson, 300 by 100, and not from
    // the collider's initial size.
    EXPECT_EQ(box->size.x, 300);
    EXPECT_EQ(box->size.y, 100);
    EXPECT_EQ(box->size.z, 1) << "the depth the collider was made with";
    auto* body = companion->GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(static_cast<int>(body->constraints), 126);
    EXPECT_FALSE(body->useGravity);
}

TEST(BoxColliderSizeFitterTest, TheFittersSizeTheColliderToTheRectangleWhenMadeOrOnTheFirstFrame) {
    NativeAdsWorld world(R"({})");
    auto& canvas = world.host.CreateCanvas("Canvas");
    auto& atAwake = world.host.CreateUiObject(canvas, "AtAwake", {0, 0, 200, 80});
    atAwake.AddComponent<Engine::BoxCollider>().size = {1, 1, 7};
    // The collider is added first because this fitter resizes it as part of being added; the check
    // below runs without a frame in between. Depth 7 is kept, as a rectangle has none to give.
    atAwake.AddComponent<Ads::BoxColliderSizeFitter>();
    EXPECT_EQ(atAwake.GetComponent<Engine::BoxCollider>()->size, (Engine::Vector3{200, 80, 7}));

    auto& atStart = world.host.CreateUiObject(canvas, "AtStart", {0, 0, 200, 80});
    atStart.AddComponent<Engine::BoxCollider>().size = {1, 1, 7};
    atStart.AddComponent<Ads::BoxColliderSizeFitterToTransformSize>();
    // Set after the fitter was added. The expected 400 by 120 shows that this one measures on its
    // first frame; measuring when added would have given 200 by 80.
    atStart.GetTransform<Engine::RectTransform>()->SetSizeDelta({400, 120});  // laid out before its first frame
    world.Frames(1);
    EXPECT_EQ(atStart.GetComponent<Engine::BoxCollider>()->size, (Engine::Vector3{400, 120, 7}));
}

TEST(NativeAdStandInTest, ATapOnARegisteredElementClicksTheAdUnlessItsColliderIsOff) {
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"]}}})");
    auto& card = world.Card("Ad");
    world.Advance(1);
    ASSERT_TRUE(card.IsFilled());
    // These points follow from the card's centre at (540, 960): the button lies 180 below it, at y
    // 780, and the icon 360 to the left and 150 up, at (180, 1110).
    world.host.Tap(NativeAdsTesting::kCallToAction);
    world.host.Tap(NativeAdsTesting::kIcon);
    world.host.Tap({540, 500});  // outside the card
    Strings clicks;
    // Keeps the entries that begin with the prefix; searching backwards from position 0 can match
    // nowhere else.
    for (const auto& entry : world.host.log().Entries())
        if (entry.text.rfind("native ad clicked: ", 0) == 0) clicks.push_back(entry.text);
    EXPECT_EQ(clicks, (Strings{"native ad clicked: CallToAction", "native ad clicked: Icon"}));
    EXPECT_EQ(world.host.openedUrls(),
              (Strings{NetworkA::NativeAdStandIn::kAdvertiserUrl, NetworkA::NativeAdStandIn::kAdvertiserUrl}));

    // Spans y 700 to 1300 and so covers the button. The default order of 20 and the default layer
    // make it a blocker, and the frame that follows lets the overlap register before the tap.
    auto& box = world.Dialog("MessageBox", {140, 700, 800, 600});
    world.Frames(1);
    world.host.Tap(NativeAdsTesting::kCallToAction);
    EXPECT_EQ(world.LogLines("native ad clicked: "), 2u) << "a message box over it: the collider is off";
    world.host.scene().Destroy(box);
    world.Frames(2);
    world.host.Tap(NativeAdsTesting::kCallToAction);
    // One click from the first round and one from now; the tap under the message box added none.
    EXPECT_EQ(world.LogLines("native ad clicked: CallToAction"), 2u) << "the box has gone";
}

// A click is a press and a release on the same element: a scroll that starts on
// an ad, or a press that ends on another element, opens nothing.
TEST(NativeAdStandInTest, APressThatDragsOrEndsOnAnotherElementIsNoClick) {
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"]}}})");
    auto& card = world.Card("Ad");
    world.Advance(1);
    // At (540, 980) this is off the button, which ends at y 830, and over the image, which spans y
    // 860 to 1060.
    const Engine::Vector2 away = NativeAdsTesting::kCallToAction + Engine::Vector2{0, 200};
    world.host.Drag(NativeAdsTesting::kCallToAction, away);
    // The finger returns to the button before it lifts. Press and release are on the same element,
    // yet the trip away has already made it a drag.
    world.host.Press(NativeAdsTesting::kCallToAction);
    world.host.Move(away);
    world.host.Move(NativeAdsTesting::kCallToAction);
    world.host.Release(NativeAdsTesting::kCallToAction);
    world.host.Press(NativeAdsTesting::kIcon);
    world.host.Release(NativeAdsTesting::kCallToAction);
    EXPECT_EQ(world.LogLines("native ad clicked: "), 0u);
    EXPECT_TRUE(world.host.openedUrls().empty());

    world.host.Press(NativeAdsTesting::kCallToAction);
    // Moves 5 units from the press, as 4 and 3 are the legs of a right triangle, against 200 for
    // the drags above.
    world.host.Move(NativeAdsTesting::kCallToAction + Engine::Vector2{4, 3});
    world.host.Release(NativeAdsTesting::kCallToAction + Engine::Vector2{4, 3});
    EXPECT_EQ(world.LogLines("native ad clicked: CallToAction"), 1u) << "a finger's wobble is still a tap";

    // The ad goes while the finger is down on it: the release clicks nothing.
    world.host.Press(NativeAdsTesting::kCallToAction);
    // Destroyed between press and release, with a frame to carry it out, so the release meets a
    // press whose element no longer exists.
    world.host.scene().Destroy(card.gameObject());
    world.Frames(1);
    world.host.Release(NativeAdsTesting::kCallToAction);
    EXPECT_EQ(world.LogLines("native ad clicked: "), 1u);
}

TEST(NativeAdStandInTest, TheStandInsAdsCarryGeneratedContentWithOneToThreeImages) {
    for (std::size_t index : {0u, 1u, 2u, 3u}) {
        NetworkA::NativeAdStandIn ad(index, {});
        ASSERT_TRUE(ad.GetImageTextures()) << index;
        // The number of images cycles with the index: 0, 1, 2 and 3 give 1, 2, 3 and 1.
        EXPECT_EQ(ad.GetImageTextures()->size(), 1 + index % 3) << index;
        EXPECT_TRUE(ad.GetIconTexture());
        EXPECT_TRUE(ad.GetAdChoicesLogoTexture());
        EXPECT_FALSE(ad.GetHeadlineText().value_or("").empty());
        EXPECT_FALSE(ad.GetCallToActionText().value_or("").empty());
    }
}

TEST(NativeComponentsContainerTest, AFilledContainerThatGoesTakesItsAdAndItsTapsWithIt) {
    // With a pool of 1 there are still two live ads below, because an ad that has been handed to a
    // card no longer takes up a place in the pool.
    NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"]}}})", 1);
    auto& card = world.Card("Page");
    world.Advance(1);
    ASSERT_TRUE(card.IsFilled());
    // Gives the load started by the hand-over time to finish, so that the ad counts and the number
    // of requests are steady before the card goes.
    world.Advance(1);
    const std::size_t loadsBefore = world.NativeLoads();
    ASSERT_EQ(world.networkA->LiveNativeAds().size(), 2u) << "the card's ad and the one waiting";
    world.host.scene().Destroy(card.gameObject());  // its page is destroyed
    world.Frames(2);
    EXPECT_EQ(world.networkA->LiveNativeAds().size(), 1u) << "the card's ad is dropped";
    // Aims at the place where the button was. A registration that outlived the card would show up
    // as a click in the log.
    world.host.Tap(NativeAdsTesting::kCallToAction);
    EXPECT_EQ(world.LogLines("native ad clicked"), 0u);
    EXPECT_EQ(world.NativeLoads(), loadsBefore) << "dropping an ad asks the SDK for nothing";
}

}  // namespace
