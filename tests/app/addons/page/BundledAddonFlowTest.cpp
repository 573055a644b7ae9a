/*
 * Drives the add-on pages through AddonScene as a user would, by tapping controls by their text
 * and running frames until animations and the fetch settle. One test follows a packaged add-on
 * from the menu to the content opener and back; the other sends a served add-on to a port that
 * refuses connections and expects the Spanish alert. Files and catalogue have to be in place
 * before the step that reads them, and RunUntilLoadEnd comes after the tap that starts the fetch.
 */
#include <gtest/gtest.h>

#include "AddonScene.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/open/OpenModPage.h"
#include "app/addons/page/AddonPage.h"
#include "app/localization/NowLanguage.h"
#include "support/FaultServer.h"

using namespace AddonPagesTesting;

namespace {

// The bundled catalogue, templates and texts, from the main menu to the game.
TEST(BundledAddonFlowTest, APackagedAddonFromTheMenuToTheGame) {
    AddonScene scene;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the fetch copies them.
    std::ofstream(scene.PackagedFolder() / "castle.mcaddon") << "PK castle";
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
    scene.Tap("Add-ons");
    ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage"}));
    EXPECT_GE(scene.Top<Addons::AddonsListPage>().ShownCount(), 8u);
    EXPECT_TRUE(scene.Shows("Castle Pack"));

    scene.Tap("Castle Pack");
    auto& page = scene.Top<Addons::AddonPage>();
    EXPECT_TRUE(scene.Shows("A stone castle with four towers"));
    EXPECT_EQ(page.imagesScrollRect->PageCount(), 5u);
    scene.TapNamed("nextImageButton");
    scene.TapNamed("nextImageButton");
    scene.TapNamed("previousImageButton");
    // Counted from 0, the taps go 0, 1, 2 and back to 1.
    EXPECT_EQ(page.imagesScrollRect->NowChild(), 1);
    scene.Tap("Supported versions");
    EXPECT_TRUE(scene.Shows("Supported game versions: 1.20 – 1.21"));
    scene.Tap("OK");

    scene.Tap("Get add-on");
    ASSERT_EQ(scene.Stack().back(), "OpenModPage");
    ASSERT_EQ(scene.RunUntilLoadEnd(), LoadResult::Success);
    EXPECT_TRUE(scene.Shows("100 %"));
    EXPECT_TRUE(scene.Shows("The add-on is ready."));
    scene.Tap("Open");
    // The opener gets the copy in the data folder, not the packaged original.
    EXPECT_EQ(scene.opener->opened, (std::vector<std::string>{(scene.DataFolder() / "castle.mcaddon").string()}));
    EXPECT_FALSE(scene.alert->IsShowing());

    scene.BackKey();
    scene.BackKey();
    scene.BackKey();
    EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
}

TEST(BundledAddonFlowTest, AServedAddonWithTheServerStoppedEndsWithTheConnectionAlert) {
    // The bundled catalogue, its served add-ons moved to a port where surely nothing
    // listens (a sample server may be running on the usual one).
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(kAssets / "catalogue.json"));
    const std::string refusing = "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/";
    for (auto& record : catalogue["addons"]) {
        if (!record["IsLoadFromServer"].get<bool>()) continue;
        const std::string address = record["ServerPathToMod"];
        record["ServerPathToMod"] = refusing + address.substr(address.rfind('/') + 1);
    }
    AddonScene scene(catalogue);
    // The language lives outside the scene, so the last line sets English again for the tests that
    // follow.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Spanish);
    scene.Tap("Complementos");
    // The served add-ons come last: the list is scrolled to them, as a finger would.
    scene.host.Drag({540, 300}, {540, 1500}, 10);
    scene.host.Advance(2);
    scene.Tap("Aldea Nevada");
    EXPECT_TRUE(scene.loader().IsLoadFromServer);
    scene.Tap("Obtener complemento");
    ASSERT_EQ(scene.RunUntilLoadEnd(), LoadResult::ConnectionError);
    EXPECT_TRUE(scene.Shows("No hay conexión con el servidor."));
    EXPECT_TRUE(scene.host.log().Contains("No hay conexión con el servidor."));
    EXPECT_FALSE(scene.Top<Addons::OpenModPage>().openAddonButton->interactable());

    scene.Tap("Toca para cerrar");
    EXPECT_FALSE(scene.Shows("No hay conexión"));
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
}

}  // namespace
