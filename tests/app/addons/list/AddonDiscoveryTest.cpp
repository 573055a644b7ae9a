/*
 * Checks how the add-on list is narrowed to a game version and put in order, first on the plain
 * functions and then through the pickers of a running page. Version texts are parsed and compared,
 * and AddonDiscovery turns the records, with the matches of a search if there is one, into indices
 * in the order to show. The page tests open the list in the fixture's constructor, choose options
 * by tapping and read the result from the names on the cards. Version and order go into the
 * settings and outlast a visit, while the search text does not.
 */
#include <gtest/gtest.h>

#include "../page/AddonScene.h"
#include "app/addons/list/AddonDiscovery.h"
#include "app/addons/list/AddonDiscoveryPickers.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/localization/NowLanguage.h"
#include "engine/host/Host.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

using namespace AddonPagesTesting;
using Addons::AddonDiscovery;
using Addons::AddonsListPage;
using Addons::AddonSort;
using Addons::GameVersion;
using Localization::LanguageCode;
using nlohmann::json;

namespace {

// For texts known to be readable: value() throws on an empty result, so a typing error in a test
// fails there.
GameVersion V(const char* text) { return GameVersion::Parse(text).value(); }

bool SupportsText(const char* versions, const char* version) {
    return Addons::Supports(Addons::ReadSupportedVersions(versions), V(version));
}

// A version given to two parts covers its patches, so a range ending in 1.21 takes in 1.21.50 but
// not 1.22. The reverse does not hold: "1.21.2" does not cover a plain 1.21. A comma makes a list,
// not a range, so "1.16, 1.19" leaves out 1.17.
TEST(AddonDiscoveryTest, VersionsAreReadFromRangesAndLists) {
    struct Case {
        const char* versions;
        const char* version;
        bool shown;
    } cases[] = {
        {"1.20 \xE2\x80\x93 1.21", "1.21", true},     // en dash, as the bundled catalogue writes it
        {"1.20 \xE2\x80\x93 1.21", "1.21.50", true},  // a patch of the last version
        {"1.20 \xE2\x80\x93 1.21", "1.19", false},
        {"1.20 \xE2\x80\x93 1.21", "1.22", false},
        {"1.18-1.19", "1.18.2", true},
        {"1.21 to 1.18", "1.19", true},  // ends given the wrong way round
        {"1.16, 1.19", "1.19", true},
        {"1.16, 1.19", "1.17", false},
        {"1.21.2", "1.21", false},
        {"1.21.2", "1.21.2", true},
        {"", "1.2", true},               // no versions: always shown
        {"every version", "1.2", true},  // nothing readable: always shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupportsText(c.versions, c.version), c.shown) << c.versions << " " << c.version;
    // One to three parts, with nothing around them, not even a space. 100.1 and 1.1000 fail where
    // 99.999.999 passes, so the first part ends at 99 and the others at 999.
    for (const char* bad : {"", "1.", ".1", "1..2", "1.2.3.4", "100.1", "1.1000", "v1.2", "1.2 "})
        EXPECT_FALSE(GameVersion::Parse(bad)) << bad;
    for (const char* good : {"1", "1.21", "99.999.999", "0.0.1"}) {
        const GameVersion version = V(good);
        EXPECT_EQ(version.ToString(), good);
        // The packed number also keeps how many parts were written, so "1" comes back as "1" and
        // not as "1.0.0".
        EXPECT_EQ(GameVersion::FromPacked(version.Packed()).value().ToString(), good) << "kept and read back";
        EXPECT_GT(version.Packed(), 0);
    }
    // Settings can hold any number, so FromPacked must refuse what Packed could not have made.
    for (int packed : {0, -1, 1 << 29, 0x7fffffff, 1 | (5 << 9)})  // the last has a part past its count
        EXPECT_FALSE(GameVersion::FromPacked(packed)) << packed;
}

// Each order has one record that lacks what it sorts by: Élan has no date and Bridges no readable
// size, while castle names no versions. The tests compare positions in this list, so moving a row
// changes their expected numbers. The escape in "\x89lan" ends only because 'l' is no hex digit.
std::vector<Addons::AddonPageDataPtr> Records() {
    struct Row {
        const char* name;
        const char* versions;
        const char* added;
        const char* size;
    } rows[] = {
        {"Zebra", "1.20 \xE2\x80\x93 1.21", "2026-01-05", "2 mb"},
        {"\xC3\x89lan", "1.16", "", "512 kb"},  // "Élan": after "Castle" and before "Zebra" in any language
        {"castle", "", "2026-03-01", "1.5"},
        {"Bridges", "1.21", "2025-12-31", "size unknown"},
    };
    std::vector<Addons::AddonPageDataPtr> records;
    for (const Row& row : rows) {
        auto record = std::make_shared<Addons::AddonPageData>();
        record->AddonName = {{LanguageCode::English, row.name}};
        record->SupportedVersions = row.versions;
        record->Added = row.added;
        record->FileSize = row.size;
        records.push_back(std::move(record));
    }
    return records;
}

TEST(AddonDiscoveryTest, TheFilterAndTheOrdersCombineWithWhatTheSearchLeaves) {
    const auto records = Records();
    AddonDiscovery discovery;
    EXPECT_FALSE(discovery.IsInUse());
    // Null means that no search is on, so all records remain; the result holds positions in
    // `records`, not the records themselves.
    const auto all = discovery.Narrow(records, nullptr, LanguageCode::English);
    EXPECT_EQ(all, (std::vector<std::size_t>{0, 1, 2, 3}));
    // By date, castle (March 2026) comes before Zebra (January 2026) and Bridges (December 2025),
    // and the undated Élan ends the list, giving 2, 0, 3, 1.
    const std::pair<AddonSort, std::vector<std::size_t>> orders[] = {
        {AddonSort::Name, {3, 2, 1, 0}},      // Bridges, castle, Élan, Zebra: no case, accents after the letter
        {AddonSort::Newest, {2, 0, 3, 1}},    // no date last
        {AddonSort::Smallest, {1, 2, 0, 3}},  // 512 kb, 1.5 (mb), 2 mb, then what is no size
    };
    for (const auto& [sort, order] : orders) {
        discovery.SetSort(sort);
        EXPECT_EQ(discovery.Narrow(records, nullptr, LanguageCode::English), order) << static_cast<int>(sort);
    }
    discovery.SetSort(AddonSort::Newest);
    // Set on top of Newest: Élan, which names only 1.16, drops out and the others keep their order
    // by date.
    discovery.SetVersion(V("1.21"));
    EXPECT_EQ(discovery.Narrow(records, nullptr, LanguageCode::English), (std::vector<std::size_t>{2, 0, 3}))
        << "the record without versions stays";
    // The search leaves Élan and Bridges, and the version then removes Élan, so only position 3
    // passes both.
    const std::vector<std::size_t> matches{1, 3};
    EXPECT_EQ(discovery.Narrow(records, &matches, LanguageCode::English), (std::vector<std::size_t>{3}));
    // Zebra names 1.20 and 1.21, Élan 1.16 and Bridges 1.21 again. The repeated version counts
    // once, and the newest stands first.
    EXPECT_EQ(discovery.NamedVersions(records).size(), 3u);
    EXPECT_EQ(discovery.NamedVersions(records).front().ToString(), "1.21");
    EXPECT_EQ(discovery.NamedVersions(records).back().ToString(), "1.16");
}

// A number without a unit counts as megabytes, a comma works as the decimal point, and case and
// outer spaces do not matter: " 0,5 MB " is 524288 bytes. The expected values are exact in a
// double, so plain equality works.
TEST(AddonDiscoveryTest, SizesAreReadWithTheirUnits) {
    EXPECT_EQ(Addons::SizeInBytes("1"), 1024.0 * 1024.0);
    EXPECT_EQ(Addons::SizeInBytes(" 0,5 MB "), 512.0 * 1024.0);
    EXPECT_EQ(Addons::SizeInBytes("2kb"), 2048.0);
    EXPECT_EQ(Addons::SizeInBytes("1 GB"), 1024.0 * 1024.0 * 1024.0);
    for (const char* bad : {"", "<1", "mb", "12 parsecs"}) EXPECT_FALSE(Addons::SizeInBytes(bad)) << bad;
}

// An empty `added` leaves the key out, which makes a record without a date.
json Versioned(const std::string& name, const std::string& versions, const std::string& added,
               const std::string& file) {
    json record = Record(name, 1, 0, versions, file);
    if (!added.empty()) record["Added"] = added;
    return record;
}

class AddonsListDiscoveryTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so `scene` is complete here although it is
    // declared further down.
    AddonsListDiscoveryTest() {
        scene.Tap("Add-ons");
        page = &scene.Top<AddonsListPage>();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& card : page->CardsInUse())
            names.push_back(card->modNameText->GetComponent<Engine::Text>()->text());
        return names;
    }
    // The picker is found by its object name but the option by its text on screen, so `option`
    // must be written in the language shown.
    void Pick(const char* picker, const char* option) {
        scene.TapNamed(picker);
        scene.Tap(option);
    }

    // "Any" has neither versions nor a date, so it passes every version filter and comes last
    // under Newest. Sky is the one world, which the chip step relies on.
    AddonScene scene{
        json{{"addons",
              {Versioned("Castle", "1.20 \xE2\x80\x93 1.21", "2026-02-01", "castle.mcaddon"),
               Versioned("Sky", "1.18", "2026-03-01", "sky.mcworld"), Versioned("Any", "", "", "any.mcaddon"),
               Versioned("Bridges", "1.21", "2025-01-01", "bridges.mcaddon")}}}};
    AddonsListPage* page = nullptr;
};

TEST_F(AddonsListDiscoveryTest, PickersNarrowAndOrderTheListAndCombineWithTheSearch) {
    EXPECT_EQ(Names(), (Strings{"Castle", "Sky", "Any", "Bridges"}));
    EXPECT_EQ(page->versionPicker->options().size(), 4u) << "All versions, and 1.21, 1.20, 1.18 that the records name";
    Pick("versionPicker", "1.21");
    EXPECT_EQ(Names(), (Strings{"Castle", "Any", "Bridges"}));
    Pick("sortPicker", "Name");
    EXPECT_EQ(Names(), (Strings{"Any", "Bridges", "Castle"}));
    Pick("sortPicker", "Newest");
    EXPECT_EQ(Names(), (Strings{"Castle", "Bridges", "Any"}));
    // The tap gives the field the focus. Pushed text waits as input until a frame handles it, so
    // the names are read only after RunFrames.
    scene.TapNamed("searchField");
    Engine::Input::PushText("castle");
    scene.host.RunFrames(1);
    EXPECT_EQ(Names(), (Strings{"Castle"}));
    // The search for "castle" is still on, and Castle starts at 1.20, so nothing passes both.
    Pick("versionPicker", "1.18");
    EXPECT_TRUE(page->noAddonsFoundText->activeInHierarchy()) << "Sky is no castle";
    Pick("versionPicker", "All versions");
    // Only Sky is a world and it does not match the search. The second tap turns the chip off and
    // brings Castle back.
    scene.TapNamed("worldChip");
    EXPECT_TRUE(page->noAddonsFoundText->activeInHierarchy());
    scene.TapNamed("worldChip");
    EXPECT_EQ(Names(), (Strings{"Castle"}));
}

TEST_F(AddonsListDiscoveryTest, ChoicesAreKeptAcrossVisitsAndInTheSettings) {
    Pick("versionPicker", "1.18");
    Pick("sortPicker", "Name");
    Engine::SettingsStore& settings = Engine::Host::Current().settings();
    // The version is stored as its packed number and the order as the number of its enum value, so
    // renumbering AddonSort would change what a saved choice means.
    EXPECT_EQ(GameVersion::FromPacked(settings.GetInt(Addons::AddonDiscoveryPickers::kVersionKey))->ToString(), "1.18");
    EXPECT_EQ(settings.GetInt(Addons::AddonDiscoveryPickers::kSortKey), static_cast<int>(AddonSort::Name));
    scene.BackKey();
    // Lets the page finish closing before it is opened again.
    scene.host.RunFrames(60);
    scene.Tap("Add-ons");
    // The page object is reused between visits; Names() reads through `page`, so it must still be
    // the one on top.
    ASSERT_EQ(&scene.Top<AddonsListPage>(), page);
    EXPECT_EQ(Names(), (Strings{"Any", "Sky"})) << "the search is forgotten, the version and the order are not";
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    scene.host.RunFrames(1);
    EXPECT_EQ(page->sortPicker->captionText->text(), "По названию");
    EXPECT_EQ(page->versionPicker->captionText->text(), "1.18");
    EXPECT_EQ(Names(), (Strings{"ru Any", "ru Sky"}));
}

}  // namespace
