#pragma once
// A slot for one native ad in a page layout: the elements that show the ad's
// AdChoices logo, headline, icon and call to action (required), and its main
// image, body text and advertiser (recommended). The container stays hidden until
// network A's NativeAdController puts an ad into it, and keeps that ad for its
// whole life. Every element that is set carries a box collider, through which the
// SDK takes taps, and lies under a canvas; the container gives each a
// NativeAdBoxColliderDisabler beside it, so that dialogs slid over it keep their
// taps from the ad.
//
// Scene file (element references are object paths from the container):
//   {"type": "NativeComponentsContainer", "_loadingOption": 1,
//    "_adChoicesLogo": "AdChoices", "_headlineText": "Headline", "_icon": "Icon",
//    "_callToActionText": "CallToAction/Label", "_image": "Image",
//    "_bodyText": "Body", "_advertiserText": "Advertiser"}
//
// A required element that is missing is logged once per field, as a null
// reference, when the container is made; such a container still waits for an ad,
// but refuses the fill: it stays hidden and the ad goes to the next container
// that waits, since an ad without its required parts may not be shown.

#include <memory>
#include <vector>

#include "app/ads/native/NativeAdLoadingOption.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "sdk/network_a/INativeAd.h"

namespace Engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine

namespace Ads {

class NativeAdBoxColliderDisabler;

class NativeComponentsContainer final : public Engine::Component {
    ENGINE_COMPONENT(NativeComponentsContainer)
public:
    static constexpr const char* kDisablerSuffix = " BoxColliderDisabler";

    // Puts the ad into the container and shows it. False, with nothing changed,
    // when a required element is missing.
    bool SetFill(const std::shared_ptr<NetworkA::INativeAd>& nativeAd);

    // Waiting for an ad (hidden) or not.
    void SetLoadingState(bool isLoading);

    bool IsFilled() const { return _nativeAd != nullptr; }
    NativeAdLoadingOption LoadingOption() const { return _loadingOption; }
    bool HasAllRequiredElements() const;
    const std::vector<Engine::Ref<NativeAdBoxColliderDisabler>>& Disablers() const { return _disablers; }

    static void Describe(Engine::TypeBuilder<NativeComponentsContainer>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static NativeAdBoxColliderDisabler* CreateDisabler(Engine::Component& nativeElement);

    std::vector<Engine::Ref<NativeAdBoxColliderDisabler>> _disablers;
    NativeAdLoadingOption _loadingOption = NativeAdLoadingOption::SetActive;
    // Required
    Engine::Ref<Engine::Image> _adChoicesLogo;
    Engine::Ref<Engine::Text> _headlineText;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _callToActionText;
    // Recommended
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::Text> _bodyText;
    Engine::Ref<Engine::Text> _advertiserText;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;

    std::shared_ptr<NetworkA::INativeAd> _nativeAd;
};

}  // namespace Ads
