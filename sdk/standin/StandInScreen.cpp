#include "sdk/standin/StandInScreen.h"

#include "engine/host/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace StandIns {
namespace {

using Engine::GameObject;
using Engine::RectTransform;

// One canvas per scene, made when something is first shown.
GameObject& Canvas() {
    // These statics outlive a host, so the generation is compared as well: without that, a new run
    // in the same process could be given the canvas of the previous run's scene.
    static Engine::Ref<GameObject> canvas;
    static std::uint64_t generation = 0;
    Engine::Host& host = Engine::Host::Current();
    if (!canvas || generation != host.generation()) {
        GameObject& object = host.scene().CreateObject<RectTransform>("StandInAdsCanvas");
        object.AddComponent<Engine::Canvas>().SetSortingOrder(StandInScreen::kSortingOrder);
        canvas = &object;
        generation = host.generation();
    }
    return *canvas;
}

// Equal anchors with a size make a fixed box around one point, as for buttons; separate anchors
// with no size span that share of the parent. Anchors {0.05, 0.5} and {0.95, 0.7} cover 90% of its
// width and 20% of its height.
RectTransform& Place(GameObject& object, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                     Engine::Vector2 sizeDelta = {0, 0}, Engine::Vector2 position = {0, 0}) {
    auto& rect = *object.GetTransform<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition(position);
    return rect;
}

Engine::Text& AddLabel(GameObject& parent, const std::string& name, const std::string& text, float fontSize) {
    GameObject& label = parent.CreateChild<RectTransform>(name);
    Place(label, {0, 0}, {1, 1});
    auto& component = label.AddComponent<Engine::Text>();
    component.SetText(text);
    component.SetFontSize(fontSize);
    component.SetAlignment(Engine::TextAnchor::MiddleCenter);
    component.SetColor(Engine::Color::White());
    // The label covers its whole parent, so as a raycast target it would take the taps meant for
    // the button beneath it.
    component.SetRaycastTarget(false);
    return component;
}

GameObject& AddButton(GameObject& parent, const std::string& name, const std::string& text, Engine::Vector2 anchor,
                      Engine::Vector2 size, std::function<void()> onClick) {
    GameObject& object = parent.CreateChild<RectTransform>(name);
    Place(object, anchor, anchor, size);
    object.AddComponent<Engine::Image>().SetColor({0.25f, 0.45f, 0.85f, 1});
    object.AddComponent<Engine::Button>().onClick.AddListener(std::move(onClick));
    AddLabel(object, "label", text, 40);
    return object;
}

}  // namespace

Engine::Ref<GameObject> StandInScreen::ShowFullScreenAd(const std::string& title, std::function<void()> onClose) {
    GameObject& ad = Canvas().CreateChild<RectTransform>("TestAd");
    Place(ad, {0, 0}, {1, 1});
    // Opaque, as a real full-screen ad is, and a raycast target over the whole
    // screen: nothing under the ad shows through or takes a tap.
    ad.AddComponent<Engine::Image>().SetColor({0.05f, 0.05f, 0.08f, 1});
    GameObject& titleObject = ad.CreateChild<RectTransform>("title");
    Place(titleObject, {0.05f, 0.5f}, {0.95f, 0.7f});
    AddLabel(titleObject, "text", title, 56);
    GameObject& countdown = ad.CreateChild<RectTransform>("countdown");
    Place(countdown, {0.05f, 0.35f}, {0.95f, 0.45f});
    AddLabel(countdown, "text", "", 44);
    AddButton(ad, "closeAdButton", "Close ad", {0.78f, 0.93f}, {360, 110}, std::move(onClose));
    return &ad;
}

void StandInScreen::SetCountdown(const Engine::Ref<GameObject>& ad, const std::string& text) {
    if (!ad) return;
    // Finds the label through the child name "countdown" that ShowFullScreenAd gives it; renaming
    // it in one place only would stop the updates without an error. Text that has not changed is
    // not set again, so repeated calls are cheap.
    for (const auto& child : ad->children()) {
        if (child->name() != "countdown") continue;
        if (auto* label = child->GetComponentInChildren<Engine::Text>()) {
            if (label->text() != text) label->SetText(text);
        }
    }
}

Engine::Ref<GameObject> StandInScreen::ShowBanner(const std::string& text) {
    GameObject& banner = Canvas().CreateChild<RectTransform>("TestBanner");
    auto& rect = Place(banner, {0, 0}, {1, 0}, {0, kBannerHeight});
    // Must follow Place, which centres the pivot: at anchor height 0, a centred pivot would leave
    // half the strip below the screen edge.
    rect.SetPivot({0.5f, 0});
    banner.AddComponent<Engine::Image>().SetColor({0.9f, 0.75f, 0.2f, 1});
    AddLabel(banner, "text", text, 36).SetColor(Engine::Color::Black());
    return &banner;
}

Engine::Ref<GameObject> StandInScreen::ShowConsentForm(std::function<void()> onConsent,
                                                       std::function<void()> onRefuse) {
    GameObject& form = Canvas().CreateChild<RectTransform>("ConsentForm");
    Place(form, {0, 0}, {1, 1});
    // Opaque, as the consent SDK's own form is.
    form.AddComponent<Engine::Image>().SetColor({0.1f, 0.12f, 0.16f, 1});
    GameObject& title = form.CreateChild<RectTransform>("title");
    Place(title, {0.05f, 0.6f}, {0.95f, 0.75f});
    AddLabel(title, "text", "Your privacy", 64);
    AddButton(form, "consentButton", "Consent", {0.5f, 0.42f}, {600, 130}, std::move(onConsent));
    AddButton(form, "doNotConsentButton", "Do not consent", {0.5f, 0.32f}, {600, 130}, std::move(onRefuse));
    return &form;
}

void StandInScreen::Remove(const Engine::Ref<GameObject>& shown) {
    if (shown && Engine::Host::HasCurrent()) Engine::Host::Current().scene().Destroy(*shown);
}

}  // namespace StandIns
