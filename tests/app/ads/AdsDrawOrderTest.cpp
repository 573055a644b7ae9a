// Nothing of the application covers an ad: in the bundled scene and templates
// every canvas and every effect is drawn below the ads canvas (the controller's
// blocking overlay), and the SDK stand-ins draw their ads above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "sdk/standin/StandInScreen.h"

namespace {

struct Drawn {
    std::string where;  // file and object name
    std::string type;
    int sortingOrder;
};

// Every canvas and particle system of a configuration file, wherever it sits.
void Collect(const nlohmann::json& value, const std::string& where, std::vector<Drawn>& out) {
    if (value.is_array()) {
        for (const auto& element : value) Collect(element, where, out);
        return;
    }
    if (!value.is_object()) return;
    const std::string name =
        value.contains("name") && value["name"].is_string() ? where + "/" + value["name"].get<std::string>() : where;
    if (value.contains("type") && value["type"].is_string()) {
        const std::string type = value["type"];
        if (type == "Canvas") out.push_back({where, type, value.value("sortingOrder", 0)});
        if (type == "ParticleSystem")
            out.push_back({where, type, value.value("sortingOrder", Engine::ParticleSystem::kAboveEveryCanvas)});
    }
    for (const auto& [key, child] : value.items()) Collect(child, name, out);
}

TEST(AdsDrawOrderTest, EveryCanvasAndEffectOfTheAppIsDrawnBelowTheAdsCanvas) {
    const std::filesystem::path assets = std::filesystem::path(AC_SOURCE_DIR) / "assets";
    std::vector<Drawn> drawn;
    std::vector<std::filesystem::path> files = {assets / "scene.json"};
    for (const auto& entry : std::filesystem::directory_iterator(assets / "pages"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    for (const auto& file : files) {
        std::ifstream in(file);
        Collect(nlohmann::json::parse(in), file.filename().string(), drawn);
    }

    int adsCanvas = std::numeric_limits<int>::min();
    for (const Drawn& d : drawn)
        if (d.where == "scene.json/AdsCanvas") adsCanvas = d.sortingOrder;
    ASSERT_GT(adsCanvas, 0) << "the scene has its ads canvas";
    EXPECT_GT(StandIns::StandInScreen::kSortingOrder, adsCanvas) << "the stand-ins' ads are above the overlay";
    std::size_t effects = 0;
    for (const Drawn& d : drawn) {
        if (d.where == "scene.json/AdsCanvas") continue;
        EXPECT_LT(d.sortingOrder, adsCanvas) << d.type << " of " << d.where << " would cover an ad";
        if (d.type == "ParticleSystem") ++effects;
    }
    EXPECT_GE(effects, 1u) << "the tap sparks are among them";
}

}  // namespace
