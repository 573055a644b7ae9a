#pragma once
// The bundled scene with the add-on pages, loaded into a test host as the program
// loads it: a copy of the assets folder whose scene includes the add-on templates and
// objects and whose main menu's add-ons button shows the list. A test may give its own
// catalogue (as --catalogue does). The content opener is a recorder, the alert is the
// scene's own overlay; every ad request answers NotReady, since no network is in.
//
//   AddonScene scene;                  // on the main menu
//   scene.Tap("Add-ons");              // through the event system, as a finger would
//   scene.Tap("Castle Pack");
//   EXPECT_EQ(scene.Stack(), (Strings{"MainMenuPage", "AddonsListPage", "AddonPage"}));

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppEntry.h"
#include "app/addons/AddonLoader.h"
#include "app/addons/RegisterAddonLoaderComponents.h"
#include "app/addons/RegisterAddonPageComponents.h"
#include "app/addons/alert/NativeAlertOverlay.h"
#include "app/addons/android/AndroidContentOpenerWrapper.h"
#include "app/addons/android/DesktopSubstitutes.h"
#include "app/addons/android/NativeMessageBoxWrapper.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/page_framework/UIBasePage.h"
#include "app/page_framework/UIPagesController.h"
#include "engine/automation/SceneQuery.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestHost.h"

namespace AddonPagesTesting {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

inline const fs::path kAssets = fs::path(AC_SOURCE_DIR) / "assets";

// The content opener of the desktop, recording what it was given.
class RecordingOpener final : public AndroidSide::IContentOpener {
public:
    void OpenContent(const std::string& filePath) override { opened.push_back(filePath); }
    std::vector<std::string> opened;
};

// A catalogue record for a test catalogue, with pictures of the bundled samples.
inline nlohmann::json Record(const std::string& name, int pictures, int rewardAdType, const std::string& versions,
                             const std::string& file) {
    nlohmann::json images = nlohmann::json::array();
    for (int i = 1; i <= pictures; ++i) images.push_back("addons/castle/" + std::to_string(1 + (i - 1) % 5) + ".png");
    return {{"AddonName", {{{"Language", 10}, {"Item", name}}, {{"Language", 30}, {"Item", "ru " + name}}}},
            {"ModMainImage", "addons/castle/1.png"},
            {"LocalizedDescriptions",
             {{{"Language", 10}, {"Item", name + " description"}},
              {{"Language", 30}, {"Item", "ru " + name + " описание"}}}},
            {"Images", images},
            {"SupportedVersions", versions},
            {"RewardAdType", rewardAdType},
            {"ModFileName", file},
            {"FileSize", "1.5"},
            {"IsLoadFromServer", false},
            {"ServerPathToMod", ""}};
}

class AddonScene {
public:
    // With a catalogue, the scene reads it in place of the bundled one.
    explicit AddonScene(std::optional<nlohmann::json> catalogue = std::nullopt) {
        const fs::path bundle = host.dataFolder() / "bundle";
        fs::copy(kAssets, bundle, fs::copy_options::recursive);
        IncludeAddonPages(bundle / "scene.json");
        if (catalogue) {
            const fs::path file = host.dataFolder() / "test-catalogue.json";
            std::ofstream(file) << catalogue->dump();
            Addons::Catalogue::SetCatalogueFile(file);
        }
        Engine::RegisterEngineComponents(registry);
        App::RegisterAppComponents(registry);
        Addons::RegisterAddonPageComponents(registry);
        RegisterAddonLoaderComponents(registry);
        // As the program does before the scene loads; the recorder then replaces the opener.
        _previousAlert = NativeMessageBoxWrapper::UseSubstitute(nullptr);
        _previousOpener = AndroidContentOpenerWrapper::UseSubstitute(nullptr);
        DesktopSubstitutes::Install();
        AndroidContentOpenerWrapper::UseSubstitute(opener);
        Engine::SceneLoader loader(host.scene(), bundle, registry);
        loader.LoadFile("scene.json");
        Addons::Catalogue::SetCatalogueFile({});

        loader_ = host.scene().Find("AddonLoader")->GetComponent<AddonLoader>();
        alert = host.scene().Find("NativeAlert")->GetComponent<Addons::NativeAlertOverlay>();
        loader_->OnModLoadEnd.SubscribeUnbound([this](LoadResult result) { ends.push_back(result); });
        // The start page counts for seven seconds, then the main menu takes its place.
        host.RunFrames(1);
        host.Advance(8.5);
    }

    ~AddonScene() {
        AndroidContentOpenerWrapper::UseSubstitute(_previousOpener);
        NativeMessageBoxWrapper::UseSubstitute(_previousAlert);
        Addons::Catalogue::SetCatalogueFile({});
    }

    // What the lead's scene gets: the add-on files, and the add-ons button wired to the list.
    static void IncludeAddonPages(const fs::path& sceneFile) {
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(sceneFile));
        for (const char* part : {"pages/addons_templates.json", "pages/addons_objects.json"}) {
            auto& includes = scene["include"];
            if (std::find(includes.begin(), includes.end(), part) == includes.end()) includes.push_back(part);
        }
        std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& object) {
            if (object.contains("components")) {
                for (auto& component : object["components"]) {
                    if (component["type"] == "MainMenuFiller")
                        component["onAddonButtonClick"] = {
                            {{"target", "AddonPages/AddonsList"}, {"method", "ShowFilledPage"}}};
                }
            }
            if (object.contains("children"))
                for (auto& child : object["children"]) walk(child);
        };
        for (auto& object : scene["objects"]) walk(object);
        std::ofstream(sceneFile) << scene.dump(2);
    }

    Strings Stack() const { return UI::UIPagesController::Current()->StackTypeNames(); }

    template <class T>
    T& Top() const {
        auto* page = dynamic_cast<T*>(UI::UIPagesController::Current()->Top());
        if (!page)
            throw std::runtime_error("the top page is " + UI::UIPagesController::Current()->Top()->PageTypeName());
        return *page;
    }

    // A tap on the topmost visible control showing the text, then the animations settle.
    void Tap(const std::string& text) {
        const Engine::TapTarget target = Engine::SceneQuery::ControlWithText(text);
        ASSERT_NE(target.object, nullptr) << target.failure;
        TapAt(target);
    }
    void TapNamed(const std::string& name) {
        const Engine::TapTarget target = Engine::SceneQuery::ActiveObjectNamed(name);
        ASSERT_NE(target.object, nullptr) << target.failure;
        TapAt(target);
    }
    void BackKey() {
        host.KeyDown();
        host.Advance(0.6);
    }
    bool Shows(const std::string& text) const { return Engine::SceneQuery::AnyVisibleTextContains(text); }

    // Runs frames until the fetch has ended; the copy runs on its own worker thread.
    std::optional<LoadResult> RunUntilLoadEnd(std::size_t count = 1) {
        for (int frame = 0; frame < 200000 && ends.size() < count; ++frame) {
            host.RunFrames(1);
            std::this_thread::yield();
        }
        host.Advance(0.6);
        if (ends.size() < count) return std::nullopt;
        return ends.back();
    }

    AddonLoader& loader() { return *loader_; }
    fs::path PackagedFolder() { return host.host().paths().packagedAssetsPath; }
    fs::path DataFolder() { return host.host().paths().persistentDataPath; }

    Testing::TestHost host;
    Engine::ComponentRegistry registry;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    Addons::NativeAlertOverlay* alert = nullptr;
    std::vector<LoadResult> ends;

private:
    void TapAt(const Engine::TapTarget& target) {
        if (auto why = Engine::SceneQuery::WhyNotTappable(*target.object, target.point)) {
            ADD_FAILURE() << "cannot tap " << target.object->Path() << ": " << *why;
            return;
        }
        host.Tap(target.point);
        host.Advance(0.6);
    }

    AddonLoader* loader_ = nullptr;
    std::shared_ptr<AndroidSide::IContentOpener> _previousOpener;
    std::shared_ptr<AndroidSide::INativeAlert> _previousAlert;
};

}  // namespace AddonPagesTesting
