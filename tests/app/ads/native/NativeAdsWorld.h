#pragma once
// A test world for native ads: the ads controller on the SDK stand-ins (network A
// with the test keys of the fixture, a native pool of `poolSize` and layer 8 as the
// disabler layer), and native-ad cards loaded from JSON as the bundled layouts
// are, each on a canvas of its own.
//
//   NativeAdsWorld world(R"({"networkA": {"native": {"loads": ["fill"]}}})");
//   auto& card = world.Card("Card", Ads::NativeAdLoadingOption::SetActive);
//   world.Frames(6);               // consent, initialisation, the load, the hand-over
//   EXPECT_TRUE(card.IsFilled());

#include <fmt/format.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../StandInWorld.h"
#include "app/AppEntry.h"
#include "app/ads/native/NativeAdController.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "app/ads/settings/AdmobKeys.h"
#include "app/ads/settings/GeneralAdSettings.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"

namespace NativeAdsTesting {

constexpr int kDisablerLayer = 8;

// Where the elements of a card lie on the screen (card centred at 540, 960).
inline const Engine::Vector2 kCallToAction{540, 780};
inline const Engine::Vector2 kHeadline{540, 1140};
inline const Engine::Vector2 kIcon{180, 1110};

inline nlohmann::json Element(const std::string& name, const char* kind, float x, float y, float w, float h) {
    nlohmann::json component = kind == std::string("Image") ? nlohmann::json{{"type", "Image"}}
                                                            : nlohmann::json{{"type", "Text"}, {"text", "Authored"}};
    return {
        {"name", name},
        {"rect",
         {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}}},
        {"components",
         {component, {{"type", "BoxCollider"}, {"size", {1, 1, 10}}}, {{"type", "BoxColliderSizeFitter"}}}}};
}

// A card of all seven elements, but for the fields named in `omit`.
inline nlohmann::json CardJson(const std::string& name, int loadingOption, int sortingOrder,
                               const std::set<std::string>& omit) {
    struct Field {
        const char* field;
        const char* object;
        const char* kind;
        float x, y, w, h;
    };
    const Field fields[] = {
        {"_adChoicesLogo", "adChoicesLogo", "Image", 420, 220, 40, 40},
        {"_headlineText", "headlineText", "Text", 0, 180, 600, 60},
        {"_icon", "icon", "Image", -360, 150, 120, 120},
        {"_callToActionText", "callToActionText", "Text", 0, -180, 300, 100},
        {"_image", "image", "Image", 0, 0, 600, 200},
        {"_bodyText", "bodyText", "Text", 0, -80, 600, 60},
        {"_advertiserText", "advertiserText", "Text", -250, 110, 300, 40},
    };
    nlohmann::json container = {{"type", "NativeComponentsContainer"}, {"_loadingOption", loadingOption}};
    nlohmann::json children = nlohmann::json::array();
    for (const Field& f : fields) {
        children.push_back(Element(f.object, f.kind, f.x, f.y, f.w, f.h));
        if (!omit.count(f.field)) container[f.field] = name + "/Card/" + f.object;
    }
    nlohmann::json card = {
        {"name", "Card"},
        {"rect",
         {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"anchoredPosition", {540, 960}}, {"sizeDelta", {900, 500}}}},
        {"components", {{{"type", "CanvasGroup"}}, container}},
        {"children", children}};
    return {{"name", name},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
            {"components", {{{"type", "Canvas"}, {"sortingOrder", sortingOrder}}}},
            {"children", {card}}};
}

struct NativeAdsWorld : AdsTests::StandInWorld {
    explicit NativeAdsWorld(const std::string& profileJson, int poolSize = 3) : StandInWorld(profileJson) {
        Engine::RegisterEngineComponents(registry);
        App::RegisterAppComponents(registry);
        auto admob = std::make_shared<const Ads::AdmobParameters>(
            Ads::AdmobKeys{"banner-id", "inter-id", "reward-id", "native-id", "appopen-id"}, poolSize,
            1u << kDisablerLayer);
        controller = &MakeController(std::make_shared<Ads::GeneralAdSettings>(
            false, 0.0f, nullptr, admob, std::make_shared<const Ads::VantorAdsParameters>()));
    }

    Ads::NativeComponentsContainer& Card(const std::string& name,
                                         Ads::NativeAdLoadingOption option = Ads::NativeAdLoadingOption::SetActive,
                                         const std::set<std::string>& omit = {}, int sortingOrder = 10) {
        nlohmann::json file = {{"objects", {CardJson(name, static_cast<int>(option), sortingOrder, omit)}}};
        Engine::SceneLoader loader(host.scene(), AC_SOURCE_DIR "/assets", registry);
        loader.LoadText(name + ".json", file.dump());
        return *host.scene().Find(name + "/Card")->GetComponent<Ads::NativeComponentsContainer>();
    }

    // A blocking candidate: a box with a collider on `layer`, on a canvas of `sortingOrder`.
    Engine::GameObject& Dialog(const std::string& name, Engine::Rect placement, int sortingOrder = 20,
                               int layer = kDisablerLayer) {
        Engine::GameObject& canvas = host.CreateCanvas(name + "Canvas", sortingOrder);
        Engine::GameObject& box = host.CreateUiObject(canvas, name, placement);
        box.SetLayer(layer);
        box.AddComponent<Engine::BoxCollider>().size = {placement.width, placement.height, 10};
        return box;
    }

    Admob::NativeAdController& native() { return *controller->AdmobController()->NativeAdController; }
    std::size_t NativeLoads() const { return networkA->NativeLoadRequests().size(); }
    // Seconds of clock time until the next native load request, or -1 if none
    // comes within `limit`.
    double UntilNextLoad(double limit = 20) {
        const std::size_t before = NativeLoads();
        const auto start = host.clock().Now();
        while (Engine::ToSeconds(host.clock().Now() - start) < limit) {
            Frames(1);
            if (NativeLoads() > before) return Engine::ToSeconds(host.clock().Now() - start);
        }
        return -1;
    }
    std::size_t LogLines(const std::string& text) {
        std::size_t count = 0;
        for (const auto& entry : host.log().Entries())
            if (entry.text.find(text) != std::string::npos) ++count;
        return count;
    }
    static Engine::BoxCollider& ColliderOf(Engine::Component& element) {
        return *element.gameObject().GetComponent<Engine::BoxCollider>();
    }

    Engine::ComponentRegistry registry;
    Ads::AdsController* controller = nullptr;
};

}  // namespace NativeAdsTesting
