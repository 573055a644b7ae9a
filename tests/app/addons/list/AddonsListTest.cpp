/*
 * Opens the add-ons list page in a test scene and checks which cards it shows, reuses and parks. A
 * test builds a JSON catalogue, taps its way from the main menu to the list, then scrolls the
 * content or edits the filler's records and runs frames before it reads the cards again. Cards are
 * compared by address, which tells a reused card from a new one. Later tests add native cards,
 * which take height only once they are filled, and pictures, whose loads are counted through a
 * replaced texture loader. The language, that loader and the texture cache are reached through
 * static calls, outside any one scene.
 */
#include <gtest/gtest.h>

#include "../page/AddonScene.h"
#include "app/addons/carousel/ImageController.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/page/AddonPage.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "app/localization/NowLanguage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureCache.h"

using namespace AddonPagesTesting;
using Addons::AddonsListCardData;
using Addons::AddonsListPage;
using nlohmann::json;

namespace {

// Starting from json::array() keeps "addons" an array even with no records, where a default json
// value would be null. The vector is taken by value, so its records can be moved out without
// touching the caller's.
json ListCatalogue(std::vector<json> records) {
    json list = json::array();
    for (auto& record : records) list.push_back(std::move(record));
    return {{"addons", list}};
}

// Takes a snapshot of the cards in display order as plain addresses. Two snapshots are equal only
// if the same card objects sit in the same places, whatever they show. The snapshot owns nothing,
// so it is of use only while the page that holds the cards lives.
std::vector<const AddonsListCardData*> Cards(const AddonsListPage& page) {
    std::vector<const AddonsListCardData*> cards;
    for (const auto& card : page.CardsInUse()) cards.push_back(card.Get());
    return cards;
}

// The filler holds the records the list is made from. Tests change its AddonsPageData while the
// list is closed, and the next opening shows the change. Nothing is checked on the way, so the
// scene must have this object with its component.
Addons::AddonDataFiller& Filler(AddonScene& scene) {
    return *scene.host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>();
}

TEST(AddonsListTest, AnEmptyCatalogueGivesAnEmptyListThatBackCloses) {
    AddonScene scene(ListCatalogue({}));
    scene.Tap("Add-ons");
    // Strings is put in parentheses because the commas inside the braces would otherwise split the
    // macro's arguments.
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage"}));
    EXPECT_TRUE(scene.Top<AddonsListPage>().CardsInUse().empty());
    scene.TapNamed("backButton");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
}

TEST(AddonsListTest, CardsShowNameAndSizeAndFollowTheLanguage) {
    // FileSize is text, and the card puts " mb" after it without reading it as a number. The empty
    // text and "<1" show this: they give " mb" and "<1 mb", while the untouched record gives "1.5
    // mb".
    json noSize = Record("Beta", 1, 0, "", "beta.mcaddon");
    noSize["FileSize"] = "";
    json under = Record("Gamma", 1, 0, "", "gamma.mcaddon");
    under["FileSize"] = "<1";
    AddonScene scene(ListCatalogue({Record("Alpha", 1, 0, "", "alpha.mcaddon"), noSize, under}));
    scene.Tap("Add-ons");
    const auto cards = Cards(scene.Top<AddonsListPage>());
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0]->modNameText->GetComponent<Engine::Text>()->text(), "Alpha");
    EXPECT_EQ(cards[0]->fileSize->text(), "1.5 mb");
    EXPECT_EQ(cards[1]->fileSize->text(), " mb") << "an empty size still gets its unit";
    EXPECT_EQ(cards[2]->fileSize->text(), "<1 mb") << "the size is shown as written";
    EXPECT_TRUE(scene.Shows("Alpha"));

    // The list stays open while the language changes, so the new names have to appear on the very
    // cards already held in `cards`. One frame is run before the texts are read.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene.host.RunFrames(1);
    EXPECT_EQ(cards[0]->modNameText->GetComponent<Engine::Text>()->text(), "ru Alpha");
    EXPECT_TRUE(scene.Shows("ru Beta"));
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Spanish);
    scene.host.RunFrames(1);
    EXPECT_EQ(cards[0]->modNameText->GetComponent<Engine::Text>()->text(), "Alpha") << "English is the fallback";
}

TEST(AddonsListTest, ShowingTheListAgainReusesTheSameCardsInTheSameOrder) {
    AddonScene scene(ListCatalogue(
        {Record("A", 1, 0, "", "a.mcaddon"), Record("B", 1, 0, "", "b.mcaddon"), Record("C", 1, 0, "", "c.mcaddon")}));
    scene.Tap("Add-ons");
    // The reference stays usable after the back button, because the page goes to its pool and is
    // not destroyed. The same address is expected at the next opening.
    AddonsListPage& page = scene.Top<AddonsListPage>();
    const auto first = Cards(page);
    scene.TapNamed("backButton");
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
    EXPECT_TRUE(page.CardsInUse().empty()) << "the cards are parked when the page goes back to its pool";

    scene.Tap("Add-ons");
    ASSERT_EQ(&scene.Top<AddonsListPage>(), &page) << "the list page comes back from its pool";
    // The addresses are compared, not the names: three new cards with the right names would fail
    // here. The object count of 3 then shows that no extra cards were made beside them.
    EXPECT_EQ(Cards(page), first);
    EXPECT_EQ(page.CardObjectCount(), 3u);

    // A shorter catalogue leaves the spare card parked; a longer one makes only the one missing.
    auto& filler = Filler(scene);
    // This is a copy, since AddonsPageData itself is replaced twice below and the third record
    // would be lost with the first replacement.
    const auto records = filler.AddonsPageData;
    scene.TapNamed("backButton");
    filler.AddonsPageData = {records[0], records[1]};
    scene.Tap("Add-ons");
    // Two records take the first two cards in their old order. The third card is still owned by
    // the page but inactive, so the object count stays at 3 while the cards in use drop to 2.
    EXPECT_EQ(Cards(page), (std::vector<const AddonsListCardData*>{first[0], first[1]}));
    EXPECT_FALSE(first[2]->gameObject().activeSelf());
    EXPECT_EQ(page.CardObjectCount(), 3u);
    scene.TapNamed("backButton");
    // Four entries from three different records, the first one twice. A repeated record gets a
    // card of its own, so the three existing cards are reused and one is made, which brings the
    // count to 4.
    filler.AddonsPageData = {records[0], records[1], records[2], records[0]};
    scene.Tap("Add-ons");
    EXPECT_EQ(Cards(page).size(), 4u);
    EXPECT_EQ(page.CardObjectCount(), 4u);
    EXPECT_EQ(page.addonsScrollRect->content->anchoredPosition().y, 0) << "the list starts at its top";
}

TEST(AddonsListTest, AReusedCardOpensOnlyThePageOfItsCurrentRecord) {
    AddonScene scene(
        ListCatalogue({Record("First", 1, 0, "", "first.mcaddon"), Record("Second", 1, 0, "", "second.mcaddon")}));
    auto& filler = Filler(scene);
    scene.Tap("Add-ons");
    scene.TapNamed("backButton");
    // After the swap the first card, which showed "First", has to show "Second", and the other way
    // round. A tap handler left over from the first opening would open the wrong page, or a second
    // page on top of the right one.
    std::swap(filler.AddonsPageData[0], filler.AddonsPageData[1]);
    scene.Tap("Add-ons");

    scene.Tap("First");
    // The whole stack is compared, so a second AddonPage from the same tap would show up as a
    // fourth entry.
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage"})) << "one page per tap";
    EXPECT_EQ(scene.loader().ModName, "first.mcaddon");
    EXPECT_TRUE(scene.Shows("First description"));
    EXPECT_FALSE(scene.Shows("Second description"));
}

// A long list has cards only for the records in view; as it scrolls, the cards take
// the records that come into view, each with its own name, tap and language follow.
TEST(AddonsListTest, ALongListRecyclesAWindowOfCardsAsItScrolls) {
    std::vector<json> records;
    records.reserve(1000);
    // Names count from 0, so the name's number is also the record's index and can be compared with
    // FirstCardIndex() directly.
    for (int i = 0; i < 1000; ++i) records.push_back(Record("Record " + std::to_string(i), 1, 0, "", "r.mcaddon"));
    AddonScene scene(ListCatalogue(records));
    // Native-ad cards make a list of cards for every record; this list has none.
    scene.host.scene().FindTemplate("AddonsListPage")->GetComponent<AddonsListPage>()->nativeAdCardTemplate = {};
    scene.Tap("Add-ons");
    AddonsListPage& page = scene.Top<AddonsListPage>();
    ASSERT_EQ(page.ShownCount(), 1000u);
    // The size of the window is read from the page, as it depends on the height of the view. The
    // checks below need at least 4 cards, because they index up to the third one.
    const std::size_t window = page.CardsInUse().size();
    EXPECT_GE(window, 4u);
    EXPECT_LE(page.CardObjectCount(), 12u) << "no card for a record out of view";
    Engine::RectTransform& content = *page.addonsScrollRect->content;
    const float pitch = 300 + 24;  // the card template's height and the content's spacing
    // 24 comes before the first card, then 1000 pitches of 324 less the spacing that no card
    // follows, then 24 after the last card: 324024 in all. The height covers records that have no
    // card at the moment.
    EXPECT_NEAR(content.rect().height, 24 + 1000 * pitch - 24 + 24, 1) << "the content is as tall as every card";

    auto nameOf = [](const AddonsListCardData* card) {
        return card->modNameText->GetComponent<Engine::Text>()->text();
    };
    // StopMovement comes first, so that movement left in the scroll rect does not carry the
    // content away from the position set here. Frames have to run before the cards are read, as
    // the window follows the content during a frame.
    auto scrollTo = [&](float y) {
        page.addonsScrollRect->StopMovement();
        content.SetAnchoredPosition({content.anchoredPosition().x, y});
        scene.host.RunFrames(2);
    };
    // The jumps are longer than a window and go both ways, so no card can keep its record between
    // them. Record 995 tests the end of the list and record 0 its start.
    for (const int record : {500, 10, 995, 0, 640}) {
        SCOPED_TRACE(record);
        scrollTo(24 + static_cast<float>(record) * pitch);
        // Near the end the window stops at the last record and keeps its full size. With a window
        // of 8 cards, record 995 gives min(995, 992) = 992, while record 500 simply gives 500.
        const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(record), 1000 - window);
        ASSERT_EQ(page.FirstCardIndex(), first);
        const auto cards = Cards(page);
        ASSERT_EQ(cards.size(), window);
        for (std::size_t i = 0; i < cards.size(); ++i)
            EXPECT_EQ(nameOf(cards[i]), "Record " + std::to_string(first + i));
        EXPECT_TRUE(scene.Shows("Record " + std::to_string(record)));
        EXPECT_LE(page.CardObjectCount(), 12u);
    }

    // Scrolling by less than a window moves only the cards that left the view.
    const auto before = Cards(page);
    // The top moves from record 640 to 642. The card that was third showed record 642 and must now
    // be first, with the same address; only the cards of records 640 and 641 are free to take new
    // records.
    scrollTo(24 + 642 * pitch);
    const auto after = Cards(page);
    EXPECT_EQ(after[0], before[2]) << "a card whose record stayed in view keeps it";

    // Record 643 is second in the window and its card has shown other records before. The language
    // must reach it through its current record.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene.host.RunFrames(1);
    EXPECT_TRUE(scene.Shows("ru Record 643"));
    // English comes back before the tap, because the tap looks for the English text "Record 643".
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
    scene.host.RunFrames(1);
    scene.Tap("Record 643");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage"}));
    EXPECT_TRUE(scene.Shows("Record 643 description"));
    scene.BackKey();

    // The search filters the records' data, not the cards, and starts from the top.
    scene.TapNamed("searchField");
    // The typed text goes to the field that the tap above selected, so the tap has to come first.
    // The small "r" still finds "Record 999", so letter case does not matter, and it is the only
    // one of the 1000 names that contains the text.
    Engine::Input::PushText("record 999");
    scene.host.RunFrames(1);
    ASSERT_EQ(page.ShownCount(), 1u);
    EXPECT_EQ(nameOf(Cards(page).at(0)), "Record 999");
    // The content was far down at record 642. A list of one card is much shorter than that, so the
    // page has to move the content back to 0.
    EXPECT_EQ(content.anchoredPosition().y, 0);
}

}  // namespace

namespace {

// The children of the list's content that are shown, named by what they show.
Strings ShownEntries(const AddonsListPage& page) {
    Strings entries;
    const Engine::Transform& content = page.addonsScrollRect->content->transform();
    for (int i = 0; i < content.childCount(); ++i) {
        const Engine::GameObject& child = content.GetChild(i).gameObject();
        // Only the child's own flag is asked, not that of its parents. Waiting native cards and
        // parked cards are left out this way, even though they may still be children of the
        // content.
        if (!child.activeSelf()) continue;
        // The order of the children is kept, so the result also shows where a native card stands
        // among the add-ons. A child with neither component adds no entry.
        if (auto* card = child.GetComponent<AddonsListCardData>())
            entries.push_back(card->modNameText->GetComponent<Engine::Text>()->text());
        else if (child.GetComponent<Ads::NativeComponentsContainer>())
            entries.push_back("native");
    }
    return entries;
}

// An ad with a headline, "Go" and nothing else.
class StandInAd final : public NetworkA::INativeAd {
public:
    explicit StandInAd(std::string headline) : _headline(std::move(headline)) {}
    std::shared_ptr<Engine::Texture> GetAdChoicesLogoTexture() const override { return nullptr; }
    std::shared_ptr<Engine::Texture> GetIconTexture() const override { return nullptr; }
    // The empty braces give an optional without a value, which is different from an optional that
    // holds an empty list.
    std::optional<std::vector<std::shared_ptr<Engine::Texture>>> GetImageTextures() const override { return {}; }
    std::optional<std::string> GetHeadlineText() const override { return _headline; }
    std::optional<std::string> GetBodyText() const override { return {}; }
    std::optional<std::string> GetCallToActionText() const override { return "Go"; }
    std::optional<std::string> GetAdvertiserText() const override { return {}; }
    // The registrations of single parts report success even for parts this ad does not have, such
    // as the icon or the body. The one for images reports 0, as there are none.
    bool RegisterAdChoicesLogoGameObject(Engine::GameObject&) override { return true; }
    bool RegisterHeadlineTextGameObject(Engine::GameObject&) override { return true; }
    bool RegisterIconImageGameObject(Engine::GameObject&) override { return true; }
    bool RegisterCallToActionGameObject(Engine::GameObject&) override { return true; }
    bool RegisterBodyTextGameObject(Engine::GameObject&) override { return true; }
    bool RegisterAdvertiserTextGameObject(Engine::GameObject&) override { return true; }
    int RegisterImageGameObjects(const std::vector<Engine::GameObject*>&) override { return 0; }

private:
    std::string _headline;
};

// The name of the card just before each native card in use.
Strings RecordsBeforeNativeCards(const AddonsListPage& page) {
    Strings before;
    for (const Ads::NativeComponentsContainer* native : page.NativeCardsInUse()) {
        // The place is read from the order of siblings, not from positions on screen, so it also
        // works for a native card that is hidden while it waits. A native card that comes first,
        // or follows something other than an add-on card, gives "?", which makes the comparison
        // fail with readable text.
        const int index = native->transform().GetSiblingIndex();
        const auto* card =
            index > 0
                ? native->transform().parent()->GetChild(index - 1).gameObject().GetComponent<AddonsListCardData>()
                : nullptr;
        before.push_back(card ? card->modNameText->GetComponent<Engine::Text>()->text() : "?");
    }
    return before;
}

// Names count from 1 here, so the name is the record's place in the list: the slot after the third
// record follows the card "3". The native card template is left as it is. The scene is built
// directly in the caller's variable, without a move.
AddonScene LongNativeList() {
    std::vector<json> records;
    records.reserve(1000);
    for (int i = 1; i <= 1000; ++i) records.push_back(Record(std::to_string(i), 1, 0, "", "r.mcaddon"));
    return AddonScene(ListCatalogue(records));
}

constexpr float kPitch = 300 + 24;       // the card template's height and the content's spacing
// A waiting native card adds nothing to the content's height, a filled one adds these 444. With
// 1000 records the content is 324024 high with none filled, 324468 with one and 324912 with two.
constexpr float kNativeSpan = 420 + 24;  // the native card's

// The native cards come with the window: a slot gets its card when it first comes
// into view, and keeps it.
TEST(AddonsListTest, NativeCardsFollowTheThirdCardAndEveryEighthAfterItAndHideWhileTheyWait) {
    AddonScene scene = LongNativeList();
    scene.Tap("Add-ons");
    AddonsListPage& page = scene.Top<AddonsListPage>();
    const auto natives = page.NativeCardsInUse();
    // Only the slot after record 3 is near enough to the top to have a card; the next one comes
    // after record 11.
    ASSERT_EQ(natives.size(), 1u);
    EXPECT_EQ(RecordsBeforeNativeCards(page), (Strings{"3"}));
    EXPECT_LE(page.CardObjectCount(), 12u);

    // No network fills in this scene: the native cards stay hidden and the list is
    // the list of add-ons alone, laid out as without them.
    const auto cards = Cards(page);
    // The slot lies between the third and the fourth card. If the hidden native card took any
    // room, this step would be larger than the one between the second and the third card, which
    // has no slot in it.
    const float step = cards[2]->transform().position().y - cards[3]->transform().position().y;
    EXPECT_FLOAT_EQ(cards[1]->transform().position().y - cards[2]->transform().position().y, step);
    Engine::RectTransform& content = *page.addonsScrollRect->content;
    EXPECT_NEAR(content.rect().height, 24 + 1000 * kPitch, 1);

    const auto scrollTo = [&](float y) {
        page.addonsScrollRect->StopMovement();
        content.SetAnchoredPosition({content.anchoredPosition().x, y});
        scene.host.RunFrames(2);
    };
    for (const int record : {500, 996, 40}) {
        SCOPED_TRACE(record);
        scrollTo(24 + static_cast<float>(record) * kPitch);
        Strings expected;
        // i is a record's place counted from 1, as in the names, so slots follow 3, 11, 19 and so
        // on. From record index 500 the first place is 501, and the next slot follows 507, because
        // 507 - 3 = 504 = 63 * 8.
        for (std::size_t i = page.FirstCardIndex() + 1; i <= page.FirstCardIndex() + page.CardsInUse().size(); ++i)
            if (i >= 3 && (i - 3) % 8 == 0) expected.push_back(std::to_string(i));
        EXPECT_EQ(RecordsBeforeNativeCards(page), expected);
        // The 1000 records have 125 slots, after records 3 to 995. The three jumps bring only a
        // few of them into view, and cards may exist only for those.
        EXPECT_LE(page.NativeCardObjectCount(), 6u) << "no native card for a slot that was never in view";
    }

    // Showing the list again puts the same native cards in the same places.
    scene.TapNamed("backButton");
    scene.Tap("Add-ons");
    // The list opens at its top again, so the slot after record 3 is back in view. It must get the
    // card it had at first, not one used further down.
    EXPECT_EQ(page.NativeCardsInUse(), natives);
}

TEST(AddonsListTest, AFilledNativeCardShowsInItsPlaceAndHidesWithTheList) {
    AddonScene scene(ListCatalogue({Record("A", 1, 0, "", "a.mcaddon"), Record("B", 1, 0, "", "b.mcaddon"),
                                    Record("C", 1, 0, "", "c.mcaddon"), Record("D", 1, 0, "", "d.mcaddon")}));
    scene.Tap("Add-ons");
    AddonsListPage& page = scene.Top<AddonsListPage>();
    ASSERT_EQ(page.NativeCardsInUse().size(), 1u);
    Ads::NativeComponentsContainer& native = *page.NativeCardsInUse()[0];
    ASSERT_TRUE(native.SetFill(std::make_shared<StandInAd>("Native")));
    // The fill is set from outside the page, and frames have to run before the list makes room for
    // the native card.
    scene.host.RunFrames(2);
    EXPECT_EQ(ShownEntries(page), (Strings{"A", "B", "C", "native", "D"}));
    EXPECT_TRUE(scene.Shows("Native"));
    scene.TapNamed("backButton");
    scene.host.RunFrames(60);
    // The two flags differ on purpose: a parent is inactive, so the card is not seen, but its own
    // flag stays on. That is why it can come back with its ad and needs no new fill.
    EXPECT_FALSE(native.gameObject().activeInHierarchy()) << "parked with the list";
    EXPECT_TRUE(native.gameObject().activeSelf()) << "still showing its ad";
    scene.Tap("Add-ons");
    EXPECT_EQ(ShownEntries(page), (Strings{"A", "B", "C", "native", "D"})) << "and back with it, with its ad";
    EXPECT_TRUE(native.IsFilled());
}

// A filled native card counts with its height wherever its slot is, in view or not,
// and one whose ad comes while it is parked shows only in its own place.
TEST(AddonsListTest, ALongListCountsFilledNativeCardsInViewOrParked) {
    AddonScene scene = LongNativeList();
    scene.Tap("Add-ons");
    AddonsListPage& page = scene.Top<AddonsListPage>();
    Engine::RectTransform& content = *page.addonsScrollRect->content;
    const auto scrollTo = [&](float y) {
        page.addonsScrollRect->StopMovement();
        content.SetAnchoredPosition({content.anchoredPosition().x, y});
        scene.host.RunFrames(2);
    };
    // A Ref is kept here, not a plain pointer, because it can be asked at the end of the test
    // whether its object is still alive.
    const Engine::Ref<Ads::NativeComponentsContainer> first = page.NativeCardsInUse().at(0);
    ASSERT_TRUE(first->SetFill(std::make_shared<StandInAd>("First ad")));
    scene.host.RunFrames(2);
    EXPECT_NEAR(content.rect().height, 24 + 1000 * kPitch + kNativeSpan, 1);

    // Record 500 starts below 500 cards and the one filled native card.
    scrollTo(24 + 500 * kPitch + kNativeSpan);
    // Without the 444 of the filled card in the sum, the top would lie more than one pitch higher
    // and the first card would be 498. The index counts from 0, so the card at 500 is named "501".
    ASSERT_EQ(page.FirstCardIndex(), 500u);
    EXPECT_TRUE(scene.Shows("501"));
    EXPECT_FALSE(first->gameObject().activeInHierarchy()) << "parked while its slot is out of view";
    EXPECT_TRUE(first->IsFilled());

    // The native card after record 507 comes into view; scroll away, and its ad
    // comes while it is parked.
    scrollTo(24 + 503 * kPitch + kNativeSpan);
    const auto natives = page.NativeCardsInUse();
    ASSERT_EQ(natives.size(), 1u);
    const Engine::Ref<Ads::NativeComponentsContainer> parked = natives[0];
    scrollTo(24 + 900 * kPitch + kNativeSpan);
    ASSERT_FALSE(parked->gameObject().activeInHierarchy());
    // Both values are read before the fill. The slot after record 507 lies above the view, so its
    // 444 push down everything that follows, and the page has to move the content by the same
    // amount to keep the view on its cards.
    const std::size_t firstInView = page.FirstCardIndex();
    const float topCardAt = page.CardsInUse().at(0)->transform().position().y;
    ASSERT_TRUE(parked->SetFill(std::make_shared<StandInAd>("Second ad")));
    scene.host.RunFrames(2);
    EXPECT_FALSE(parked->gameObject().activeInHierarchy()) << "not shown out of its place";
    EXPECT_EQ(page.FirstCardIndex(), firstInView) << "the view stays on its cards";
    EXPECT_NEAR(page.CardsInUse().at(0)->transform().position().y, topCardAt, 0.5f);
    EXPECT_FALSE(scene.Shows("Second ad"));
    // Both filled cards count here, although neither slot is in view.
    EXPECT_NEAR(content.rect().height, 24 + 1000 * kPitch + 2 * kNativeSpan, 1);

    // A card made for a slot that leaves the view before its first frame still
    // counts as one that waits.
    content.SetAnchoredPosition({content.anchoredPosition().x, 24 + 700 * kPitch});
    // RefreshWindow is called directly, so the window goes to about record 700 and back to 900
    // with no frame between. The next frames then run with a native card that was made and parked
    // before its first frame. The height must stay at two filled cards.
    page.RefreshWindow();
    content.SetAnchoredPosition({content.anchoredPosition().x, 24 + 900 * kPitch});
    page.RefreshWindow();
    scene.host.RunFrames(2);
    EXPECT_NEAR(content.rect().height, 24 + 1000 * kPitch + 2 * kNativeSpan, 1);

    scrollTo(24 + 505 * kPitch + kNativeSpan);
    EXPECT_EQ(RecordsBeforeNativeCards(page), (Strings{"507"}));
    // The slot gets back the same object that was filled while parked, so a slot and its card stay
    // together for the life of the page.
    EXPECT_EQ(page.NativeCardsInUse(), (std::vector<Ads::NativeComponentsContainer*>{parked.Get()}));
    EXPECT_TRUE(scene.Shows("Second ad"));
    scrollTo(0);
    EXPECT_EQ(page.NativeCardsInUse(), (std::vector<Ads::NativeComponentsContainer*>{first.Get()}));
    EXPECT_TRUE(scene.Shows("First ad"));

    // The parked cards go with the page.
    scene.host.scene().Destroy(page.gameObject());
    // The destruction is carried out here, so the Refs can be read at once. `parked` is out of the
    // window at this point and must go with the page all the same.
    scene.host.scene().FlushDestroyed();
    EXPECT_FALSE(first);
    EXPECT_FALSE(parked);
}

}  // namespace

namespace {

// Counts the pictures loaded while it lives (the headless loader underneath).
class LoadCounter {
public:
    LoadCounter() {
        // The loader keeps the address of this object, so the counter must live as long as
        // pictures can load. Tests declare it before the scene, which makes it the last of the two
        // to be destroyed.
        Engine::Texture::SetLoader([this](const std::string& file) {
            loads.push_back(fs::path(file).filename().string());
            return Engine::Texture::LoadHeaderOnly(file);
        });
    }
    // Setting an empty loader removes the function that points to this object before the object is
    // gone.
    ~LoadCounter() { Engine::Texture::SetLoader({}); }
    // A copy would have its own list, while the loader went on writing to the first object's.
    LoadCounter(const LoadCounter&) = delete;
    LoadCounter& operator=(const LoadCounter&) = delete;
    // File names without folders, in the order of loading. A file loaded twice is listed twice,
    // which is what the tests count.
    Strings loads;
};

// A card that shows no picture at the moment gives an empty name, so it can never match a real
// file.
std::string PictureOf(const AddonsListCardData& card) {
    const auto& sprite = card.image->GetComponent<Engine::Image>()->sprite();
    return sprite ? fs::path(sprite->texture()->source()).filename().string() : "";
}

// Record i shows picture i % 5 + 1, except records 0..9, which show 5.png alone.
AddonScene PictureScene() {
    std::vector<json> records;
    for (int i = 0; i < 1000; ++i) {
        json record = Record("Record " + std::to_string(i), 1, 0, "", "r.mcaddon");
        // Records 0 to 9 all take 5.png. From record 10 on the number is i % 4 + 1, so record 500
        // takes 1.png and record 503 takes 4.png. No window further down the list can therefore
        // ask for 5.png or for more than four different pictures.
        record["ModMainImage"] = "addons/castle/" + std::to_string(i < 10 ? 5 : i % 4 + 1) + ".png";
        records.push_back(std::move(record));
    }
    return AddonScene(ListCatalogue(records));
}

TEST(AddonsListTest, CardPicturesLoadInViewAndAreLetGoOutOfIt) {
    LoadCounter counter;
    AddonScene scene = PictureScene();
    // 5.png is a card picture alone (the add-on pages show 1.png).
    auto fives = [&] { return std::count(counter.loads.begin(), counter.loads.end(), "5.png"); };
    EXPECT_EQ(fives(), 0) << "reading the catalogue loads no card picture's pixels";
    scene.host.scene().FindTemplate("AddonsListPage")->GetComponent<AddonsListPage>()->nativeAdCardTemplate = {};
    scene.Tap("Add-ons");
    // The pictures need a frame after the window is filled, since a card asks first and its
    // picture is loaded later.
    scene.host.RunFrames(1);
    AddonsListPage& page = scene.Top<AddonsListPage>();
    for (const AddonsListCardData* card : Cards(page)) {
        EXPECT_TRUE(card->IsPictureLoaded());
        EXPECT_EQ(PictureOf(*card), "5.png");
        EXPECT_TRUE(card->image->GetComponent<Engine::Image>()->enabled());
    }
    // Every card in the first window belongs to one of the records 0 to 9, so they all share one
    // cached texture.
    EXPECT_EQ(fives(), 1) << "one load for every card that shows it";
    EXPECT_EQ(Engine::TextureCache::HeldCount(), 1u);

    Engine::RectTransform& content = *page.addonsScrollRect->content;
    const float pitch = 300 + 24;
    // Unlike the helpers above, this one takes a record and runs no frames. The test needs exact
    // control over the frames, because one frame moves the window and a later one loads the
    // pictures.
    auto scrollTo = [&](float record) {
        page.addonsScrollRect->StopMovement();
        content.SetAnchoredPosition({content.anchoredPosition().x, 24 + record * pitch});
    };
    // Scrolled away and back before the pixels came: each card ends with its own record's picture.
    scrollTo(500);
    scene.host.RunFrames(1);  // the window moves; the loads wait for the next frame
    for (const AddonsListCardData* card : Cards(page)) EXPECT_FALSE(card->IsPictureLoaded());
    scrollTo(600);
    scene.host.RunFrames(1);
    // The cards have asked for pictures at 500 and at 600 by now. Requests left from those places
    // must not end up on cards that show the records from 300 on, so the last record a card took
    // decides its picture.
    scrollTo(300);
    scene.host.RunFrames(3);
    for (const AddonsListCardData* card : Cards(page)) {
        SCOPED_TRACE(card->modNameText->GetComponent<Engine::Text>()->text());
        EXPECT_TRUE(card->IsPictureLoaded());
        // The expected file comes from the record the card holds now, so the check does not rely
        // on the card's place in the list.
        EXPECT_EQ(PictureOf(*card), fs::path(card->GetAddonPageData()->ModMainImage->texture()->source()).filename());
    }
    EXPECT_EQ(fives(), 1) << "5.png was let go at 500";
    // The records in this window use 1.png to 4.png only, so a fifth held texture would be one
    // that no card shows.
    EXPECT_LE(Engine::TextureCache::HeldCount(), 4u);

    // Leaving the list lets every picture go.
    scene.TapNamed("backButton");
    scene.host.RunFrames(60);
    EXPECT_EQ(Engine::TextureCache::HeldCount(), 0u);
}

// The add-on page's pictures, like the cards', hold their pixels only while the
// page shows them.
TEST(AddonsListTest, CarouselPicturesLoadWhileTheirPageShowsThem) {
    LoadCounter counter;
    json record = Record("Castle", 3, 0, "", "c.mcaddon");  // 1.png, 2.png, 3.png
    // The card gets 5.png, so that loading it does not count as a carousel load.
    record["ModMainImage"] = "addons/castle/5.png";
    AddonScene scene(ListCatalogue({record}));
    const auto carouselLoads = [&] {
        return std::count_if(counter.loads.begin(), counter.loads.end(), [](const std::string& file) {
            return file == "1.png" || file == "2.png" || file == "3.png";
        });
    };
    EXPECT_EQ(carouselLoads(), 0) << "reading the catalogue loads no carousel picture's pixels";
    // The record knows its three pictures and their files from the catalogue, without their
    // pixels. They serve as the expected values for the page's own images.
    const auto& shapes = Filler(scene).AddonsPageData.at(0)->Images;
    ASSERT_EQ(shapes.size(), 3u);

    scene.Tap("Add-ons");
    scene.host.RunFrames(1);
    scene.Tap("Castle");
    scene.host.RunFrames(2);
    auto& page = scene.Top<Addons::AddonPage>();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const Addons::ImageController& picture = *page.Images().at(i);
        EXPECT_TRUE(picture.IsPictureLoaded());
        EXPECT_TRUE(picture.GetComponent<Engine::Image>()->enabled());
        EXPECT_EQ(picture.GetComponent<Engine::Image>()->sprite()->texture()->source(), shapes[i]->texture()->source());
        EXPECT_TRUE(Engine::TextureCache::IsHeld(shapes[i]->texture()->source()));
    }
    EXPECT_EQ(carouselLoads(), 3);

    // The page goes back to its pool, so `page` can still be asked for its images after it has
    // left the stack.
    scene.BackKey();
    scene.host.RunFrames(60);
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage"}));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_FALSE(page.Images().at(i)->IsPictureLoaded());
        EXPECT_FALSE(Engine::TextureCache::IsHeld(shapes[i]->texture()->source())) << "let go with the page";
    }
    scene.Tap("Castle");
    scene.host.RunFrames(2);
    // Three loads for each showing. The second three prove that the textures were really let go
    // and not kept for later.
    EXPECT_EQ(carouselLoads(), 6) << "loaded again when shown again";
}

TEST(AddonsListTest, APageDestroyedWhilePicturesLoadEndsTheirLoads) {
    LoadCounter counter;
    AddonScene scene = PictureScene();
    scene.host.scene().FindTemplate("AddonsListPage")->GetComponent<AddonsListPage>()->nativeAdCardTemplate = {};
    scene.Tap("Add-ons");
    scene.host.RunFrames(1);
    AddonsListPage& page = scene.Top<AddonsListPage>();
    Engine::RectTransform& content = *page.addonsScrollRect->content;
    auto fives = [&] { return std::count(counter.loads.begin(), counter.loads.end(), "5.png"); };
    ASSERT_EQ(fives(), 1);
    // Away (5.png is let go) and back: the cards of records 0.. wait for 5.png again.
    for (const float y : {24.0f + 500 * 324, 0.0f}) {
        page.addonsScrollRect->StopMovement();
        content.SetAnchoredPosition({content.anchoredPosition().x, y});
        scene.host.RunFrames(1);
    }
    ASSERT_EQ(page.FirstCardIndex(), 0u);
    // Without waiting loads the rest of the test would pass without proving anything, so this is
    // an ASSERT.
    ASSERT_FALSE(Cards(page)[0]->IsPictureLoaded()) << "the loads are waiting";
    scene.host.scene().Destroy(page.gameObject());
    scene.host.scene().FlushDestroyed();
    // These frames give any load that is still queued the chance to run. It would raise the count
    // to 2, or touch a card that no longer exists.
    scene.host.RunFrames(3);
    EXPECT_EQ(fives(), 1) << "no load ran for the destroyed cards";
    EXPECT_EQ(Engine::TextureCache::HeldCount(), 0u);
}

}  // namespace
