/*
 * Checks the search of the add-on list, from folding and matching text, through telling a record's
 * kind by its file name, to the field and chips of a running page. The index folds names and
 * descriptions for one language at a time and answers a query with positions in catalogue order.
 * The page turns those into cards, which it reuses from a fixed set instead of making new ones. In
 * the page tests the field must be tapped before text is typed, and each change is read only after
 * a frame has run.
 */
#include <gtest/gtest.h>

#include "../page/AddonScene.h"
#include "app/addons/list/AddonKind.h"
#include "app/addons/list/AddonSearchIndex.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/localization/NowLanguage.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

using namespace AddonPagesTesting;
using Addons::AddonsListPage;
using Localization::LanguageCode;
using nlohmann::json;

namespace {

// The description is given in English only, so a search in another language can reach it only
// through the fallback to English. The numbers are cast to LanguageCode by the index test and must
// agree with that enum.
json Named(const std::string& en, const std::string& pt, const std::string& ru, const std::string& file,
           const std::string& description = "") {
    json record = Record(en, 1, 0, "", file);
    record["AddonName"] = {
        {{"Language", 10}, {"Item", en}}, {{"Language", 28}, {"Item", pt}}, {{"Language", 30}, {"Item", ru}}};
    // The extra pair of braces makes an array with one object. Readers loop over it and ask each
    // element for "Language", which a bare object would not allow.
    record["LocalizedDescriptions"] = {{{"Language", 10}, {"Item", description}}};
    return record;
}

// The order matters, since expected results are positions 0 to 3. The file names give one record
// of each kind: add-on, world, resource pack and skin. "Castle" is in the name of the first but
// only in the description of the second, and the accent of "Café" is only in a description.
json SearchCatalogue() {
    return {{"addons",
             {Named("Castle pack", "Pacote Castelo", "Набор «Замок»", "castle.mcaddon", "Towers and walls"),
              Named("Sky islands", "Ilhas do céu", "Небесные острова", "sky.mcworld", "Floating castle ruins"),
              Named("Pastel", "Pastel", "Пастель", "pastel.mcpack"),
              Named("Knights", "Cavaleiros", "Рыцари", "knight_skins.mcpack", "Café knights")}}};
}

// Reads the names in card order, so a comparison checks the order as well as the choice. Cards
// hidden by a search are not among those in use.
std::vector<std::string> CardNames(const AddonsListPage& page) {
    std::vector<std::string> names;
    for (const auto& card : page.CardsInUse()) names.push_back(card->modNameText->GetComponent<Engine::Text>()->text());
    return names;
}

class AddonsListSearchTest : public ::testing::Test {
protected:
    AddonsListSearchTest() {
        scene.Tap("Add-ons");
        page = &scene.Top<AddonsListPage>();
    }
    // The text goes to the field that has the focus and is added to what it already holds, so
    // "sky" followed by "x" searches for "skyx".
    void Type(const std::string& text) {
        Engine::Input::PushText(text);
        scene.host.RunFrames(1);
    }
    // All the key presses are queued first and handled in the single frame that follows.
    void Backspace(int times) {
        for (int i = 0; i < times; ++i) Engine::Input::PushEditKey(Engine::KeyCode::Backspace);
        scene.host.RunFrames(1);
    }
    // Asks whether the text is really on view, which also takes its parents into account, not just
    // its own switch.
    bool NothingFoundShown() const { return page->noAddonsFoundText->activeInHierarchy(); }

    AddonScene scene{SearchCatalogue()};
    AddonsListPage* page = nullptr;
};

TEST(AddonSearchIndexTest, MatchesWithoutCaseOrAccentsInTheLanguageShown) {
    std::vector<Addons::AddonPageDataPtr> records;
    // Kept whole: a loop over a part of a temporary would read freed memory.
    const json catalogue = SearchCatalogue();
    for (const json& r : catalogue["addons"]) {
        auto record = std::make_shared<Addons::AddonPageData>();
        for (const json& t : r["AddonName"])
            record->AddonName.push_back(
                {static_cast<LanguageCode>(t["Language"].get<int>()), t["Item"].get<std::string>()});
        for (const json& t : r["LocalizedDescriptions"])
            record->LocalizedDescriptions.push_back(
                {static_cast<LanguageCode>(t["Language"].get<int>()), t["Item"].get<std::string>()});
        record->ModFileName = r["ModFileName"].get<std::string>();
        records.push_back(record);
    }
    Addons::AddonSearchIndex index;
    index.SetRecords(records);
    using Kinds = Addons::AddonSearchIndex::KindSet;
    // Every word of the query must occur, each in the name or in the description: "pack towers"
    // finds the first record by one word from each. Kinds are bits numbered like AddonKind;
    // several bits widen the choice, and an empty set leaves all kinds in. Blank text likewise
    // narrows nothing.
    struct Case {
        const char* query;
        LanguageCode language;
        Kinds kinds;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"pacote", LanguageCode::Portuguese, {}, {0}},
        {"замок", LanguageCode::Russian, {}, {0}},
        {"ЗАМОК", LanguageCode::Russian, {}, {0}},
        {"CEU", LanguageCode::Portuguese, {}, {1}},
        {"cafe", LanguageCode::English, {}, {3}},          // accents in the description
        {"castle", LanguageCode::English, {}, {0, 1}},     // name or description, catalogue order
        {"castle ruins", LanguageCode::English, {}, {1}},  // every word
        {"pack towers", LanguageCode::English, {}, {0}},   // words from name and description
        {"kwalls", LanguageCode::English, {}, {}},         // no match across name and description
        {"castle", LanguageCode::Spanish, {}, {0, 1}},     // English is the fallback
        {"pacote", LanguageCode::English, {}, {}},         // only the language shown
        {"  ", LanguageCode::English, {}, {0, 1, 2, 3}},
        {"", LanguageCode::English, Kinds().set(2), {1}},
        {"", LanguageCode::English, Kinds().set(1).set(3), {2, 3}},
        {"castle", LanguageCode::English, Kinds().set(0), {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.Matches(c.query, c.kinds, c.language), c.expected) << c.query << " " << c.kinds;
    // One letter may become two, as ß does, and accented letters shrink to plain ones, so a place
    // in folded text is not the same place in the original.
    EXPECT_EQ(Addons::AddonSearchIndex::Fold("Straße ÀÉÎ"), "strasse aei");
    EXPECT_EQ(Addons::AddonSearchIndex::Fold("Plain ASCII, 42!"), "plain ascii, 42!");
}

// A followed list folds a share at a time, keeps what it folded as the list grows,
// and starts again for another language or a list that was emptied.
TEST(AddonSearchIndexTest, AFollowedListFoldsInSharesAndKeepsUpAsItGrows) {
    auto named = [](const std::string& name) {
        auto record = std::make_shared<Addons::AddonPageData>();
        record->AddonName.push_back({LanguageCode::English, name});
        record->AddonName.push_back({LanguageCode::Russian, "ру " + name});
        return Addons::AddonPageDataPtr(record);
    };
    std::vector<Addons::AddonPageDataPtr> records;
    // Room for the first five only: adding the sixth may move the elements, so the index must
    // reach them through the list and not by kept addresses.
    records.reserve(5);
    for (int i = 0; i < 5; ++i) records.push_back(named("Item " + std::to_string(i)));
    Addons::AddonSearchIndex index;
    // The index sees later changes to `records` without being told, so the list has to outlive it,
    // as the order of declaration here ensures.
    index.Follow(records);
    // Two of five records are folded, so work remains; the next share of three completes 2 + 3 = 5
    // and Prepare returns true. This counts for English alone, and Russian is still unprepared.
    EXPECT_FALSE(index.Prepare(LanguageCode::English, 2));
    EXPECT_FALSE(index.IsPrepared(LanguageCode::English));
    EXPECT_TRUE(index.Prepare(LanguageCode::English, 3));
    EXPECT_TRUE(index.IsPrepared(LanguageCode::English));
    EXPECT_FALSE(index.IsPrepared(LanguageCode::Russian));

    records.push_back(named("Item 5"));
    EXPECT_FALSE(index.IsPrepared(LanguageCode::English)) << "a record added to the list is folded in turn";
    // Matches does not need a finished Prepare: the sixth record and the whole of Russian are
    // folded by the query itself.
    EXPECT_EQ(index.Matches("item 5", {}, LanguageCode::English), (std::vector<std::size_t>{5}));
    EXPECT_EQ(index.Matches("ру item 1", {}, LanguageCode::Russian), (std::vector<std::size_t>{1}));

    // The same vector now holds one other record. If the earlier folded text were kept, position 0
    // would still answer to "item".
    records = {named("Other")};
    index.Follow(records);
    EXPECT_EQ(index.Matches("item", {}, LanguageCode::English), (std::vector<std::size_t>{}));
    EXPECT_EQ(index.Matches("other", {}, LanguageCode::English), (std::vector<std::size_t>{0}));
}

// The ending decides, without regard to case, and a .mcpack with "skin" in its file name is a
// skin. For an address only the last part counts: the folder "skins" does not make pastel a skin,
// and "?v=2" does not hide the ending.
TEST(AddonKindTest, TheKindComesFromTheFileName) {
    struct Case {
        const char* file;
        bool server;
        Addons::AddonKind kind;
    } cases[] = {
        {"castle.mcaddon", false, Addons::AddonKind::Addon},
        {"sky.MCWORLD", false, Addons::AddonKind::World},
        {"pastel.mcpack", false, Addons::AddonKind::ResourcePack},
        {"knight_Skins.mcpack", false, Addons::AddonKind::Skin},
        {"https://example.com/skins/pastel.mcpack?v=2", true, Addons::AddonKind::ResourcePack},
        {"https://example.com/w/temple.mcworld", true, Addons::AddonKind::World},
    };
    for (const Case& c : cases) {
        Addons::AddonPageData record;
        // The flag tells KindOf which of the two paths to read, so the case fills just that one.
        record.IsLoadFromServer = c.server;
        (c.server ? record.ServerPathToMod : record.ModFileName) = c.file;
        EXPECT_EQ(Addons::KindOf(record), c.kind) << c.file;
    }
}

TEST_F(AddonsListSearchTest, TypingNarrowsTheCardsAndBackspaceWidensThem) {
    scene.TapNamed("searchField");
    Type("sky");
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Sky islands"}));
    Type("x");
    EXPECT_TRUE(page->CardsInUse().empty());
    EXPECT_TRUE(NothingFoundShown());
    EXPECT_TRUE(scene.Shows("No add-ons found"));
    // Four presses remove all of "skyx"; with the field empty, the whole catalogue returns in its
    // own order.
    Backspace(4);
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Castle pack", "Sky islands", "Pastel", "Knights"}));
    EXPECT_FALSE(NothingFoundShown());
    EXPECT_EQ(page->CardObjectCount(), 4u) << "cards are reused, never made anew";
    // A card shown by a search opens its own record.
    Type("knights");
    scene.Tap("Knights");
    ASSERT_EQ(scene.Stack().back(), "AddonPage");
}

// Chips add up among themselves, while the text narrows what they leave. With world and skin on,
// "castle" finds only Sky islands, by its description, because Castle pack is an add-on. With all
// chips off, every kind is searched again.
TEST_F(AddonsListSearchTest, ChipsNarrowToKindsAndCombineWithTheText) {
    scene.TapNamed("worldChip");
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Sky islands"}));
    scene.TapNamed("skinChip");
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Sky islands", "Knights"}));
    scene.TapNamed("searchField");
    Type("castle");
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Sky islands"}));
    scene.TapNamed("worldChip");
    EXPECT_TRUE(NothingFoundShown());
    scene.TapNamed("skinChip");
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Castle pack", "Sky islands"}));
}

TEST_F(AddonsListSearchTest, NothingFoundSpeaksTheLanguageAndALanguageChangeSearchesAgain) {
    scene.TapNamed("searchField");
    Type("замок");
    EXPECT_TRUE(NothingFoundShown()) << "the Russian name is not searched in English";
    // The field still holds "замок"; the change of language alone must run the search again, with
    // no new typing.
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    scene.host.RunFrames(1);
    EXPECT_EQ(CardNames(*page), (std::vector<std::string>{"Набор «Замок»"}));
    // "замокx" matches nothing in any language, so the message stays up while the loop below
    // changes its language.
    Type("x");
    EXPECT_TRUE(scene.Shows("Дополнения не найдены"));
    const std::pair<LanguageCode, const char*> texts[] = {{LanguageCode::Indonesian, "Add-on tidak ditemukan"},
                                                          {LanguageCode::Portuguese, "Nenhum complemento encontrado"},
                                                          {LanguageCode::Spanish, "No se encontraron complementos"}};
    for (const auto& [language, text] : texts) {
        Language::NowLanguage::Instance().SetLanguage(language);
        scene.host.RunFrames(1);
        EXPECT_TRUE(scene.Shows(text)) << text;
    }
}

TEST_F(AddonsListSearchTest, TheListComesBackWithoutTheSearch) {
    scene.TapNamed("searchField");
    Type("pastel");
    scene.TapNamed("resourcePackChip");
    scene.BackKey();
    // Lets the closing finish, so the stack and the keyboard are checked once the page has left.
    scene.host.RunFrames(60);
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
    EXPECT_FALSE(Engine::Input::textInputWanted()) << "the keyboard goes with the page";
    scene.Tap("Add-ons");
    ASSERT_EQ(&scene.Top<AddonsListPage>(), page);
    EXPECT_EQ(page->searchField->text(), "");
    EXPECT_FALSE(page->resourcePackChip->isOn());
    EXPECT_EQ(CardNames(*page).size(), 4u);
    EXPECT_FALSE(NothingFoundShown());
    // Still four card objects after a second visit: the returning page fills the cards it had.
    EXPECT_EQ(page->CardObjectCount(), 4u);
}

}  // namespace

namespace {

// The search listens to the language for as long as its page lives: a change after
// the page is gone reaches nothing of it (under ASan a call into it would show).
TEST_F(AddonsListSearchTest, APageThatIsGoneHearsNoMoreOfTheLanguage) {
    scene.TapNamed("searchField");
    Type("sky");
    // A Ref turns false once its object is freed, whereas the plain `page` pointer cannot tell, so
    // this is what shows that the page is gone.
    const Engine::Ref<Engine::InputField> field = page->searchField;
    scene.host.scene().Destroy(page->gameObject());
    // Destroy only marks the page; this frees it at once, before the language changes.
    scene.host.scene().FlushDestroyed();
    // If the page were still alive, the change of language below would prove nothing, so the test
    // stops here.
    ASSERT_FALSE(field);
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    scene.host.RunFrames(1);
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::English);
}

}  // namespace
