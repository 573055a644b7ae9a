/*
 * Drives the add-on list in a scene built from each test's own catalogue, tapping from the main
 * menu to the cards and back. The tests check what the cards show, which card objects return when
 * the list is shown again, and which record a reused card opens. Two of them change AddonsPageData
 * on the filler while the list is closed, because the next showing takes its records from there.
 * Cards are compared by address, so equal vectors mean the same objects in the same order.
 */
#include <gtest/gtest.h>

#include "../page/AddonScene.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/page/AddonPage.h"
#include "app/localization/NowLanguage.h"
#include "engine/ui/Text.h"

using namespace AddonPagesTesting;
using Addons::AddonsListCardData;
using Addons::AddonsListPage;
using nlohmann::json;

namespace {

// Starting from json::array() keeps an empty record list as [] in the file; a default json value
// would be written as null.
json Catalogue(std::vector<json> records) {
    json list = json::array();
    for (auto& record : records) list.push_back(std::move(record));
    return {{"addons", list}};
}

// The plain pointers do not own the cards. Tests hold them across a close and a reopen, which
// works because closed cards are parked, not destroyed.
std::vector<const AddonsListCardData*> Cards(const AddonsListPage& page) {
    std::vector<const AddonsListCardData*> cards;
    for (const auto& card : page.CardsInUse()) cards.push_back(card.Get());
    return cards;
}

// Returns the scene's own filler by reference, so a change to its records is seen the next time
// the list is shown.
Addons::AddonDataFiller& Filler(AddonScene& scene) {
    return *scene.host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>();
}

TEST(AddonsListTest, AnEmptyCatalogueGivesAnEmptyListThatBackCloses) {
    AddonScene scene(Catalogue({}));
    scene.Tap("Add-ons");
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage"}));
    EXPECT_TRUE(scene.Top<AddonsListPage>().CardsInUse().empty());
    scene.TapNamed("backButton");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
}

TEST(AddonsListTest, CardsShowNameAndSizeAndFollowTheLanguage) {
    json noSize = Record("Beta", 1, 0, "", "beta.mcaddon");
    noSize["FileSize"] = "";
    AddonScene scene(Catalogue({Record("Alpha", 1, 0, "", "alpha.mcaddon"), noSize}));
    scene.Tap("Add-ons");
    const auto cards = Cards(scene.Top<AddonsListPage>());
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->modNameText->GetComponent<Engine::Text>()->text(), "Alpha");
    EXPECT_EQ(cards[0]->fileSize->text(), "1.5 mb");
    EXPECT_EQ(cards[1]->fileSize->text(), " mb") << "an empty size still gets its unit";
    EXPECT_TRUE(scene.Shows("Alpha"));

    // The list stays open while the language changes, so the cards already on screen must relabel
    // themselves; the texts are read one frame later.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene.host.RunFrames(1);
    EXPECT_EQ(cards[0]->modNameText->GetComponent<Engine::Text>()->text(), "ru Alpha");
    EXPECT_TRUE(scene.Shows("ru Beta"));
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Spanish);
    scene.host.RunFrames(1);
    EXPECT_EQ(cards[0]->modNameText->GetComponent<Engine::Text>()->text(), "Alpha") << "English is the fallback";
}

TEST(AddonsListTest, ShowingTheListAgainReusesTheSameCardsInTheSameOrder) {
    AddonScene scene(Catalogue(
        {Record("A", 1, 0, "", "a.mcaddon"), Record("B", 1, 0, "", "b.mcaddon"), Record("C", 1, 0, "", "c.mcaddon")}));
    scene.Tap("Add-ons");
    AddonsListPage& page = scene.Top<AddonsListPage>();
    const auto first = Cards(page);
    scene.TapNamed("backButton");
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
    EXPECT_TRUE(page.CardsInUse().empty()) << "the cards are parked when the page goes back to its pool";

    scene.Tap("Add-ons");
    ASSERT_EQ(&scene.Top<AddonsListPage>(), &page) << "the list page comes back from its pool";
    EXPECT_EQ(Cards(page), first);
    EXPECT_EQ(page.CardObjectCount(), 3u);

    // A shorter catalogue leaves the spare card parked; a longer one makes only the one missing.
    auto& filler = Filler(scene);
    // This must be a copy, since the field itself is overwritten twice below.
    const auto records = filler.AddonsPageData;
    scene.TapNamed("backButton");
    filler.AddonsPageData = {records[0], records[1]};
    scene.Tap("Add-ons");
    EXPECT_EQ(Cards(page), (std::vector<const AddonsListCardData*>{first[0], first[1]}));
    EXPECT_FALSE(first[2]->gameObject().activeSelf());
    EXPECT_EQ(page.CardObjectCount(), 3u);
    scene.TapNamed("backButton");
    // The fourth entry repeats the first record and still needs a card of its own: three parked
    // cards are reused and one is made, giving 4.
    filler.AddonsPageData = {records[0], records[1], records[2], records[0]};
    scene.Tap("Add-ons");
    EXPECT_EQ(Cards(page).size(), 4u);
    EXPECT_EQ(page.CardObjectCount(), 4u);
    EXPECT_EQ(page.addonsScrollRect->content->anchoredPosition().y, 0) << "the list starts at its top";
}

TEST(AddonsListTest, AReusedCardOpensOnlyThePageOfItsCurrentRecord) {
    AddonScene scene(
        Catalogue({Record("First", 1, 0, "", "first.mcaddon"), Record("Second", 1, 0, "", "second.mcaddon")}));
    auto& filler = Filler(scene);
    scene.Tap("Add-ons");
    scene.TapNamed("backButton");
    // After the swap, the card that showed First holds Second and the other way round. A tap
    // handler left over from the first showing would open a second page or the wrong record.
    std::swap(filler.AddonsPageData[0], filler.AddonsPageData[1]);
    scene.Tap("Add-ons");

    scene.Tap("First");
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage"})) << "one page per tap";
    EXPECT_EQ(scene.loader().ModName, "first.mcaddon");
    EXPECT_TRUE(scene.Shows("First description"));
    EXPECT_FALSE(scene.Shows("Second description"));
}

}  // namespace
