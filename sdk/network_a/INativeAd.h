#pragma once
// A loaded native ad of network A: its content, which the application draws in
// its own layout, and the registration of the scene objects that show it. Taps on
// the box colliders of registered objects count as taps on the ad; the SDK finds
// them with a physics raycast from the tap, so an object whose collider is
// switched off takes no taps.
//
//   if (auto icon = ad->GetIconTexture()) {
//       image.SetSprite(Addons::Texture2DConverterToSprite::Convert(icon));
//       ad->RegisterIconImageGameObject(image.gameObject());
//   }
//
// Main thread only. An ad that is dropped takes its registrations with it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Texture;
}  // namespace Engine

namespace NetworkA {

class INativeAd {
public:
    virtual ~INativeAd() = default;

    // A texture, or nullptr when the ad has none.
    virtual std::shared_ptr<Engine::Texture> GetAdChoicesLogoTexture() const = 0;
    virtual std::shared_ptr<Engine::Texture> GetIconTexture() const = 0;
    // Possibly empty, or none at all.
    virtual std::optional<std::vector<std::shared_ptr<Engine::Texture>>> GetImageTextures() const = 0;
    // Possibly empty, or none at all.
    virtual std::optional<std::string> GetHeadlineText() const = 0;
    virtual std::optional<std::string> GetBodyText() const = 0;
    virtual std::optional<std::string> GetCallToActionText() const = 0;
    virtual std::optional<std::string> GetAdvertiserText() const = 0;

    // Each returns false when the object could not be registered (it has no box
    // collider).
    virtual bool RegisterAdChoicesLogoGameObject(Engine::GameObject& object) = 0;
    virtual bool RegisterHeadlineTextGameObject(Engine::GameObject& object) = 0;
    virtual bool RegisterIconImageGameObject(Engine::GameObject& object) = 0;
    virtual bool RegisterCallToActionGameObject(Engine::GameObject& object) = 0;
    virtual bool RegisterBodyTextGameObject(Engine::GameObject& object) = 0;
    virtual bool RegisterAdvertiserTextGameObject(Engine::GameObject& object) = 0;
    // Returns how many of the objects were registered.
    virtual int RegisterImageGameObjects(const std::vector<Engine::GameObject*>& objects) = 0;
};

}  // namespace NetworkA
