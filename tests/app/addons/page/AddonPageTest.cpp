/*
 * Follows the page of a single add-on from its card in the list to the fetch, checking the stack
 * of pages after each tap. Each test builds its own scene from a small catalogue, and the scene's
 * loader and recorded ends show whether a fetch was started. Pages are parked and reused between
 * add-ons, so several tests open two records in turn and check that nothing of the first remains.
 * The current language is shared beyond a single scene, so tests that change it set it back.
 */
#include <gtest/gtest.h>

#include "AddonScene.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/open/OpenModPage.h"
#include "app/addons/page/AddonPage.h"
#include "app/addons/page/AddonPagePool.h"
#include "app/localization/NowLanguage.h"
#include "app/screens/dialogs/MessageBox.h"
#include "engine/core/Exceptions.h"
#include "engine/ui/Text.h"

using namespace AddonPagesTesting;
using Addons::AddonPage;
using nlohmann::json;

namespace {

json PageCatalogue(std::vector<json> records) {
    json list = json::array();
    for (auto& record : records) list.push_back(std::move(record));
    return {{"addons", list}};
}

// Stands in for a file shipped with the app. It has to exist before the reward button is tapped if
// the fetch of a record that is not loaded from a server is to succeed.
void PutPackagedFile(AddonScene& scene, const std::string& name) {
    std::ofstream(scene.PackagedFolder() / name) << "PK sample " << name;
}

TEST(AddonPageTest, AnInterstitialRecordGoesStraightToTheOpenAddonPageAndFetches) {
    // The third argument of Record picks the ad step: with 0 the fetch follows without a question,
    // with 1 the page asks first.
    AddonScene scene(PageCatalogue({Record("Inter", 2, 0, "1.20", "inter.mcaddon")}));
    PutPackagedFile(scene, "inter.mcaddon");
    scene.Tap("Add-ons");
    scene.Tap("Inter");
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage"}));
    EXPECT_FALSE(scene.loader().IsLoadFromServer);

    scene.TapNamed("rewardButton");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage", "OpenModPage"}))
        << "no question; the interstitial is not ready, so the page comes at once";
    EXPECT_EQ(scene.RunUntilLoadEnd(), LoadResult::Success);
    EXPECT_TRUE(fs::exists(scene.DataFolder() / "inter.mcaddon"));
}

TEST(AddonPageTest, ARewardedRecordAsksFirstNoStaysYesFetchesWhateverTheVideo) {
    AddonScene scene(PageCatalogue({Record("Reward", 1, 1, "", "reward.mcaddon")}));
    PutPackagedFile(scene, "reward.mcaddon");
    scene.Tap("Add-ons");
    scene.Tap("Reward");
    scene.TapNamed("rewardButton");
    ASSERT_EQ(scene.Stack().back(), "DialogueBox");
    EXPECT_TRUE(scene.Shows("Watch a short video to get this add-on?"));
    scene.Tap("No");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage"}));
    // Ends are recorded for every outcome, so an empty list after the no means that no fetch has
    // finished, not even with a failure.
    EXPECT_TRUE(scene.ends.empty()) << "no fetch without a yes";

    // Asking again checks that a refusal does not use up the button or leave the page waiting for
    // an answer.
    scene.TapNamed("rewardButton");
    ASSERT_EQ(scene.Stack().back(), "DialogueBox") << "the action can be asked for again";
    scene.Tap("Yes");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage", "OpenModPage"}))
        << "the video was not ready, and the add-on comes anyway";
    EXPECT_EQ(scene.RunUntilLoadEnd(), LoadResult::Success);
}

TEST(AddonPageTest, SupportedVersionsShowTheLeadInAndTheRecordsTextPerLanguage) {
    AddonScene scene(PageCatalogue(
        {Record("Bare", 1, 0, "", "bare.mcaddon"), Record("Versioned", 1, 0, "1.19 – 1.21", "v.mcaddon")}));
    scene.Tap("Add-ons");
    scene.Tap("Bare");
    AddonPage& page = scene.Top<AddonPage>();
    EXPECT_FALSE(page.supportedVersionsButton->gameObject().activeSelf()) << "no versions, no button";
    scene.TapNamed("backButton");

    scene.Tap("Versioned");
    // Comparing addresses proves that this is the same object. The button hidden for the record
    // without versions must therefore be shown again when the new data is set.
    ASSERT_EQ(&scene.Top<AddonPage>(), &page) << "the parked page is reused";
    ASSERT_TRUE(page.supportedVersionsButton->gameObject().activeSelf());
    // This is a copy taken before the button is used. If the page appended the versions to its
    // configured text in place, that text would grow with each tap, which the two rounds and the
    // comparison after them would reveal.
    const auto leadIns = page.supportVersionsTextLocalizations;
    for (int round = 0; round < 2; ++round) {
        scene.TapNamed("supportedVersionsButton");
        ASSERT_EQ(scene.Stack().back(), "MessageBox");
        EXPECT_TRUE(scene.Shows("Supported game versions: 1.19 – 1.21"));
        scene.Tap("OK");
        EXPECT_EQ(scene.Stack().back(), "AddonPage");
    }
    EXPECT_EQ(page.supportVersionsTextLocalizations, leadIns) << "the configured lead-ins stay as they are";

    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene.TapNamed("supportedVersionsButton");
    EXPECT_TRUE(scene.Shows("Поддерживаемые версии игры: 1.19 – 1.21"));
    // The language object is reached through a global instance, so later tests would otherwise
    // start in Russian. The check before this is an EXPECT, which lets the reset run even when it
    // fails.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
}

TEST(AddonPageTest, TheHeaderIsTheAddonsNameInTheCurrentLanguageAndEndsInAnEllipsisWhenTooLong) {
    const std::string longName =
        "A very long name for an add-on that no header could ever hold whole, not even on two lines, not even "
        "at the smallest size the header allows, however wide the screen";
    AddonScene scene(
        PageCatalogue({Record("Castle", 1, 0, "", "castle.mcaddon"), Record(longName, 1, 0, "", "l.mcaddon")}));
    scene.Tap("Add-ons");
    scene.Tap("Castle");
    AddonPage& page = scene.Top<AddonPage>();
    ASSERT_TRUE(page.titleText);
    Engine::Text& title = *page.titleText->GetComponent<Engine::Text>();
    EXPECT_EQ(title.layout().ShownText(), "Castle");
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    EXPECT_EQ(title.layout().ShownText(), "ru Castle") << "the header follows a language change";
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
    scene.TapNamed("backButton");

    // The first ten characters, "A very lon", are enough to find the card.
    scene.Tap(longName.substr(0, 10));
    ASSERT_EQ(&scene.Top<AddonPage>(), &page);
    const std::string shown = title.layout().ShownText();
    // The ellipsis belongs to the laid-out text only; the component keeps the full name, as the
    // last check shows. Sizes are in bytes and the ellipsis takes three in UTF-8, so being shorter
    // means that more than three bytes of the name were cut.
    EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
    EXPECT_LT(shown.size(), longName.size());
    EXPECT_EQ(title.GetParsedText(), longName);
}

TEST(AddonPageTest, FewerPicturesReuseTheElementsAndTheCarouselStartsAtTheFirst) {
    AddonScene scene(PageCatalogue({Record("Five", 5, 0, "", "five.mcaddon"), Record("Two", 2, 0, "", "two.mcaddon")}));
    scene.Tap("Add-ons");
    scene.Tap("Five");
    AddonPage& page = scene.Top<AddonPage>();
    ASSERT_EQ(page.Images().size(), 5u);
    EXPECT_EQ(page.imagesScrollRect->PageCount(), 5u);
    // Moving to the second picture first gives the later check for index 0 its meaning: the
    // carousel must have been reset, not merely left alone.
    scene.TapNamed("nextImageButton");
    EXPECT_EQ(page.imagesScrollRect->NowChild(), 1);
    const std::size_t descriptions = page.Descriptions().size();
    scene.TapNamed("backButton");

    scene.Tap("Two");
    ASSERT_EQ(&scene.Top<AddonPage>(), &page);
    // The elements never shrink to fit: five remain for a record with two pictures, and the three
    // spare ones are only switched off. The carousel must count the active ones, hence 2 pages.
    EXPECT_EQ(page.Images().size(), 5u) << "no element is made";
    EXPECT_EQ(page.Descriptions().size(), descriptions);
    int active = 0;
    for (const auto& image : page.Images()) active += image->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 2);
    EXPECT_EQ(page.imagesScrollRect->PageCount(), 2u);
    EXPECT_EQ(page.imagesScrollRect->NowChild(), 0);
    EXPECT_TRUE(scene.Shows("Two description"));
    EXPECT_FALSE(scene.Shows("Five description"));
}

TEST(AddonPageTest, AnUnknownAdStepIsRefusedAndThePageGoesBackToItsPool) {
    AddonScene scene(PageCatalogue({Record("Good", 1, 0, "1.2", "good.mcaddon")}));
    scene.Tap("Add-ons");
    scene.Tap("Good");
    AddonPage& page = scene.Top<AddonPage>();
    scene.TapNamed("backButton");
    // These values act as markers: whatever SetData writes before it refuses the record will show
    // up as a difference from them.
    scene.loader().IsLoadFromServer = true;
    scene.loader().ServerPathToMod = "http://earlier/x.mcaddon";

    // The first record is copied, so the catalogue's own data stays valid while the copy is
    // spoiled. The copy keeps the name and versions and changes only the ad step and the file
    // name.
    auto bad = std::make_shared<Addons::AddonPageData>(
        *scene.host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>()->AddonsPageData[0]);
    bad->RewardAdType = static_cast<Addons::RewardAdType>(2);
    bad->ModFileName = "bad.mcaddon";
    try {
        page.SetData(*bad);
        // Without this line the test would pass even if the record were accepted, as no exception
        // would then mean no check.
        FAIL() << "accepted";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Unknown RewardAdType");
    }
    // The file name is stored before the ad step is checked, so it changes even though the record
    // is refused, while the server fields keep the markers.
    EXPECT_EQ(scene.loader().ModName, "bad.mcaddon");
    EXPECT_TRUE(scene.loader().IsLoadFromServer) << "the rest of the loader's add-on is left as it was";
    EXPECT_EQ(scene.loader().ServerPathToMod, "http://earlier/x.mcaddon");
    // Sha256 is taken from the loader itself, so this comparison says nothing about it; the other
    // three fields are what is checked.
    EXPECT_EQ(scene.loader().Request(), (Addons::AddonRequest{.IsLoadFromServer = true,
                                                              .ServerPathToMod = "http://earlier/x.mcaddon",
                                                              .ModName = "bad.mcaddon",
                                                              .Sha256 = scene.loader().Sha256}))
        << "the loader's fields are views of its one request";

    // From a card, the page taken for the record is not left on screen.
    auto& list = scene.Top<Addons::AddonsListPage>();
    list.CardsInUse()[0]->SetAddonPageData(bad);
    auto* pool = Addons::AddonPagePool::Instance;
    // Counted while the page is parked. Opening the card takes a page from the pool, so an equal
    // count afterwards means that the page was given back when its data was refused.
    const std::size_t freeBefore = pool->FreeCount();
    scene.Tap("Good");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage"}));
    EXPECT_EQ(pool->FreeCount(), freeBefore);
    EXPECT_FALSE(page.gameObject().activeSelf());
    EXPECT_EQ(page.GetCanvas(), nullptr) << "its canvas went back too";
    // The exception does not reach the test when it comes from a tap; it ends up in the log, and
    // the list stays usable on top of the stack.
    EXPECT_TRUE(scene.host.log().Contains("Unknown RewardAdType"));
}

TEST(AddonPageTest, APageThatIsGoneWhileItsQuestionShowsHearsNothingOfTheYes) {
    AddonScene scene(PageCatalogue({Record("Reward", 1, 1, "", "reward.mcaddon")}));
    scene.Tap("Add-ons");
    scene.Tap("Reward");
    AddonPage& page = scene.Top<AddonPage>();
    scene.TapNamed("rewardButton");
    ASSERT_EQ(scene.Stack().back(), "DialogueBox");
    // Only the page component is destroyed, while the question it asked stays on the stack with
    // its buttons working. The yes must then find no listener, so neither a new page nor a fetch
    // may follow.
    scene.host.scene().Destroy(page);
    scene.host.RunFrames(1);
    scene.Tap("Yes");
    EXPECT_NE(scene.Stack().back(), "OpenModPage") << "nobody is left to ask for the video";
    EXPECT_TRUE(scene.ends.empty());
}

}  // namespace
