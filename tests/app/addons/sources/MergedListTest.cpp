// The list of several sources: one card per add-on (the first source's), a chip per
// source that combines with the search and the kind chips, the source named on the
// add-on page, and a source switched off or removed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../page/AddonScene.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/page/AddonPage.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "app/addons/sources/SourceActions.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/FaultServer.h"
#include "support/WaitUntil.h"

using namespace AddonPagesTesting;
using Addons::AddonsListPage;
using Addons::CatalogueSignature;
using Addons::CatalogueSourceSet;
using nlohmann::json;

namespace {

json MergedRecord(const std::string& name, const std::string& file) {
    json record = Record(name, 1, 0, "", file);
    record["AddonName"] = {{{"Language", 10}, {"Item", name}}};
    return record;
}

class MergedListTest : public ::testing::Test {
protected:
    MergedListTest() {
        CatalogueSourceSet::ForgetAll();
        // The second source: one add-on the first has too, and two of its own.
        const json catalogue = {
            {"Name", "Second Shelf"},
            {"Version", 1},
            {"addons",
             {MergedRecord("Castle twin", "castle.mcaddon"), Served(MergedRecord("Dragons", "dragons.mcaddon")),
              MergedRecord("Dunes", "dunes.mcworld")}}};
        // Its served add-on comes half-way, then waits.
        server.Serve("/files/dragons.mcaddon",
                     {.body = std::string(256 * 1024, 'd'), .fault = Testing::ServerFault::HoldAtHalf});
        const std::string bytes = catalogue.dump();
        server.Serve("/second/catalogue.json", {.body = bytes});
        server.Serve("/second/catalogue.json.sig", {.body = CatalogueSignature::Sign(bytes, keys.privateKeyPem)});
        std::optional<CatalogueSourceSet::AddResult> added;
        auto add = [&]() -> Engine::Task<> { added = co_await Sources()->Add(Url(), keys.publicKey); };
        scene.host.host().tasks().Start(add());
        Testing::WaitUntil(scene.host, [&] { return added.has_value(); });
        EXPECT_TRUE(added && added->outcome == CatalogueSourceSet::Outcome::Added) << (added ? added->detail : "");
    }
    ~MergedListTest() override { CatalogueSourceSet::ForgetAll(); }

    std::string Url() const { return server.Url("/second/catalogue.json"); }
    json Served(json record) const {
        record["IsLoadFromServer"] = true;
        record["ServerPathToMod"] = server.Url("/files/dragons.mcaddon");
        return record;
    }
    std::shared_ptr<CatalogueSourceSet> Sources() {
        return CatalogueSourceSet::ForFolder(scene.host.host().paths().persistentDataPath);
    }
    AddonsListPage& OpenList() {
        scene.Tap("Add-ons");
        scene.host.RunFrames(2);
        return scene.Top<AddonsListPage>();
    }
    static std::vector<std::string> Names(const AddonsListPage& page) {
        std::vector<std::string> names;
        for (const auto& card : page.CardsInUse())
            names.push_back(card->modNameText->GetComponent<Engine::Text>()->text());
        return names;
    }

    Testing::FaultServer server;
    const CatalogueSignature::KeyPair keys = CatalogueSignature::GenerateKeyPair();
    AddonScene scene{json{{"addons",
                           {MergedRecord("Castle", "castle.mcaddon"), MergedRecord("Sky", "sky.mcworld"),
                            MergedRecord("Pastel", "pastel.mcpack")}}}};
};

TEST_F(MergedListTest, EachAddonShowsOnceAndTheSourceChipsCombineWithTheSearchAndTheKinds) {
    AddonsListPage& page = OpenList();
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Castle", "Sky", "Pastel", "Dragons", "Dunes"}));
    const auto chips = page.SourceChips();
    ASSERT_EQ(chips.size(), 2u);
    ASSERT_TRUE(page.sourceChipsRow);
    EXPECT_TRUE(page.sourceChipsRow->activeSelf()) << "the sources have a row of their own";
    EXPECT_TRUE(scene.Shows("Second Shelf"));

    scene.Tap("Second Shelf");
    scene.host.RunFrames(1);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Dragons", "Dunes"})) << "the castle shows from the first source";
    scene.Tap("Worlds");
    scene.host.RunFrames(1);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Dunes"}));
    scene.Tap("Worlds");
    scene.host.RunFrames(1);
    scene.TapNamed("searchField");
    Engine::Input::PushText("dra");
    scene.host.RunFrames(1);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Dragons"}));
    // Both sources' chips on: every source again, still searched.
    chips[0]->SetIsOn(true);
    scene.host.RunFrames(1);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Dragons"}));
    Engine::Input::PushEditKey(Engine::KeyCode::Backspace);
    Engine::Input::PushEditKey(Engine::KeyCode::Backspace);
    Engine::Input::PushEditKey(Engine::KeyCode::Backspace);
    scene.host.RunFrames(1);
    EXPECT_EQ(Names(page).size(), 5u);
}

TEST_F(MergedListTest, TheAddonPageNamesItsSourceAndTheOthersThatHaveIt) {
    OpenList();
    scene.Tap("Castle");
    scene.host.RunFrames(2);
    auto& castle = scene.Top<Addons::AddonPage>();
    ASSERT_TRUE(castle.sourceText);
    EXPECT_TRUE(castle.sourceText->gameObject().activeInHierarchy());
    EXPECT_TRUE(scene.Shows("From Main · Also in Second Shelf"));
    scene.BackKey();
    scene.host.RunFrames(30);

    ASSERT_TRUE(Addons::OpenAddonPage("Second Shelf", "dragons.mcaddon"));
    scene.host.RunFrames(2);
    EXPECT_TRUE(scene.Shows("From Second Shelf"));
    EXPECT_FALSE(Addons::OpenAddonPage("Second Shelf", "nothing.mcaddon"));
    EXPECT_FALSE(Addons::OpenAddonPage("No such source", "dragons.mcaddon"));
    EXPECT_TRUE(Addons::OpenAddonPage("Main", "sky.mcworld"));
}

TEST_F(MergedListTest, ASourceSwitchedOffOrRemovedLeavesTheListAtItsNextFilling) {
    ASSERT_TRUE(Sources()->SetEnabled(Url(), false));
    AddonsListPage& page = OpenList();
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Castle", "Sky", "Pastel"}));
    EXPECT_TRUE(page.SourceChips().empty()) << "one source: no chips";
    EXPECT_FALSE(page.sourceChipsRow->activeSelf());
    const auto* list = page.addonsScrollRect->gameObject().GetTransform<Engine::RectTransform>();
    const float top = list->anchoredPosition().y + list->sizeDelta().y / 2;
    scene.BackKey();
    scene.host.RunFrames(30);

    ASSERT_TRUE(Sources()->SetEnabled(Url(), true));
    EXPECT_EQ(Names(OpenList()).size(), 5u);
    EXPECT_LT(list->anchoredPosition().y + list->sizeDelta().y / 2, top) << "the list starts under the source row";
    scene.BackKey();
    scene.host.RunFrames(30);
    Addons::RemoveSource(Url(), nullptr, nullptr);
    EXPECT_EQ(Names(OpenList()).size(), 3u);
    EXPECT_EQ(list->anchoredPosition().y + list->sizeDelta().y / 2, top) << "and back where it was";
}

TEST_F(MergedListTest, ASourceRemovedWhileItsAddonIsFetchedOnItsPageEndsTheFetchCleanly) {
    OpenList();
    ASSERT_TRUE(Addons::OpenAddonPage("Second Shelf", "dragons.mcaddon"));
    scene.host.Advance(0.6);
    scene.Tap("Get add-on");
    ASSERT_EQ(scene.Stack().back(), "OpenModPage");
    ASSERT_TRUE(
        Testing::WaitUntil(scene.host, [&] { return server.RequestCount("GET", "/files/dragons.mcaddon") > 0; }));
    ASSERT_TRUE(scene.loader().IsFetchRunning());
    const auto data = scene.host.host().paths().persistentDataPath;
    Addons::RemoveSource(Url(), nullptr, &scene.loader());
    ASSERT_TRUE(Testing::WaitUntil(scene.host, [&] { return !scene.ends.empty(); }));
    EXPECT_EQ(scene.ends.back(), LoadResult::Abort);
    server.Release();
    scene.host.RunFrames(10);
    EXPECT_FALSE(scene.loader().IsFetchRunning());
    EXPECT_FALSE(std::filesystem::exists(data / "dragons.mcaddon")) << "nothing half-written stays";
    EXPECT_FALSE(std::filesystem::exists(Engine::WebRequest::TemporaryPathFor(data / "dragons.mcaddon")));
    // The pages go back as usual.
    scene.BackKey();
    scene.host.RunFrames(30);
    scene.BackKey();
    scene.host.RunFrames(30);
    EXPECT_TRUE(Sources()->Sources().empty());
}

}  // namespace
