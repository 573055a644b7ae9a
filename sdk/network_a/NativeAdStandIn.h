#pragma once
// The stand-in's native ads: a loader that answers with the next outcome of the
// profile's native loads, and ads with generated content (a headline, body, call to
// action, advertiser, icon, AdChoices logo and one to three images). Once a frame
// the stand-in looks for a tap on them: a press and a release over the same
// registered object (the first whose enabled box collider lies under the pointer)
// without a drag between them. The ad is clicked: the log gets "native ad
// clicked: " and the element ("CallToAction", "Headline", ...) and the
// advertiser's test address is opened. A switched-off collider takes no tap.
//
// Made by MobileAdsStandIn::BuildAdLoader; main thread, but for the loader's
// notifications, which come on the stand-in's report thread as the SDK's may.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "sdk/network_a/IAdLoader.h"
#include "sdk/network_a/INativeAd.h"

namespace NetworkA {

class MobileAdsStandIn;

class NativeAdStandIn final : public INativeAd {
public:
    static constexpr const char* kAdvertiserUrl = "https://example.com/network-a/test-advertiser";
    static constexpr const char* kClickedText = "native ad clicked: ";

    // The content of the load with this index (0 first): 1 + index % 3 images.
    NativeAdStandIn(std::size_t index, const std::filesystem::path& pictures);

    std::shared_ptr<Engine::Texture> GetAdChoicesLogoTexture() const override { return _adChoices; }
    std::shared_ptr<Engine::Texture> GetIconTexture() const override { return _icon; }
    std::optional<std::vector<std::shared_ptr<Engine::Texture>>> GetImageTextures() const override { return _images; }
    std::optional<std::string> GetHeadlineText() const override { return _headline; }
    std::optional<std::string> GetBodyText() const override { return _body; }
    std::optional<std::string> GetCallToActionText() const override { return _callToAction; }
    std::optional<std::string> GetAdvertiserText() const override { return _advertiser; }

    bool RegisterAdChoicesLogoGameObject(Engine::GameObject& object) override;
    bool RegisterHeadlineTextGameObject(Engine::GameObject& object) override;
    bool RegisterIconImageGameObject(Engine::GameObject& object) override;
    bool RegisterCallToActionGameObject(Engine::GameObject& object) override;
    bool RegisterBodyTextGameObject(Engine::GameObject& object) override;
    bool RegisterAdvertiserTextGameObject(Engine::GameObject& object) override;
    int RegisterImageGameObjects(const std::vector<Engine::GameObject*>& objects) override;

    // The element that `object` is registered as, or nothing.
    std::optional<std::string> ElementOf(const Engine::GameObject& object) const;
    // The elements registered so far, in the order of registration.
    std::vector<std::string> RegisteredElements() const;

private:
    bool Register(Engine::GameObject& object, const char* element);

    std::shared_ptr<Engine::Texture> _adChoices;
    std::shared_ptr<Engine::Texture> _icon;
    std::optional<std::vector<std::shared_ptr<Engine::Texture>>> _images;
    std::optional<std::string> _headline;
    std::optional<std::string> _body;
    std::optional<std::string> _callToAction;
    std::optional<std::string> _advertiser;
    std::vector<std::pair<Engine::Ref<Engine::GameObject>, std::string>> _registered;
};

}  // namespace NetworkA
