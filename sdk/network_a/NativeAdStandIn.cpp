/*
 * Builds the made-up content of a native ad and keeps the table that ties the application's game
 * objects to the ad's elements. Textures and texts are set once, in the constructor. The public
 * registration methods all go through Register, and ElementOf later looks in the same table to
 * tell which element a hit object stands for. The table refers to objects it does not own, so
 * lookups pass over entries whose object has gone.
 */
#include "sdk/network_a/NativeAdStandIn.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Texture.h"

namespace NetworkA {
namespace {

// A picture of the generated ad: the file when it can be read, otherwise a texture
// of the same size without pixels (headless runs need only the size).
std::shared_ptr<Engine::Texture> Picture(const std::filesystem::path& folder, const char* file, int width, int height) {
    // With the error code, a failed look at the disk counts as no file instead of throwing.
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_regular_file(folder / file, ec)) {
        try {
            return Engine::Texture::Load((folder / file).string());
        } catch (const std::exception&) {
            // Falls through to the placeholder: a broken picture is no reason to lose the ad.
        }
    }
    return std::make_shared<Engine::Texture>(width, height, std::string("generated/") + file);
}

}  // namespace

NativeAdStandIn::NativeAdStandIn(std::size_t index, const std::filesystem::path& pictures)
    : _adChoices(Picture(pictures, "adchoices.png", 40, 40)),
      _icon(Picture(pictures, "icon.png", 128, 128)),
      _headline(fmt::format("Test native ad {}", index + 1)),
      _body(std::string("A native test ad of network A. Its pictures and texts are made up.")),
      _callToAction(std::string("Install")),
      _advertiser(std::string("Network A test advertiser")) {
    std::vector<std::shared_ptr<Engine::Texture>> images;
    const char* files[] = {"image1.png", "image2.png", "image3.png"};
    // Index 0 gives one image, 1 two, 2 three and 3 one again, so i stays within the three file
    // names.
    for (std::size_t i = 0; i < 1 + index % 3; ++i) images.push_back(Picture(pictures, files[i], 600, 314));
    _images = std::move(images);
}

bool NativeAdStandIn::Register(Engine::GameObject& object, const char* element) {
    // An object without a collider is refused before the table is touched, so an earlier
    // registration of it stays.
    if (!object.GetComponent<Engine::BoxCollider>()) return false;
    // One object stands for one element: registered as "Headline" and then as "Icon", it answers
    // "Icon" and moves to the end of the order. Entries of vanished objects go in the same sweep.
    std::erase_if(_registered, [&](const auto& entry) { return !entry.first || entry.first.Get() == &object; });
    _registered.emplace_back(&object, element);
    return true;
}

bool NativeAdStandIn::RegisterAdChoicesLogoGameObject(Engine::GameObject& o) { return Register(o, "AdChoicesLogo"); }
bool NativeAdStandIn::RegisterHeadlineTextGameObject(Engine::GameObject& o) { return Register(o, "Headline"); }
bool NativeAdStandIn::RegisterIconImageGameObject(Engine::GameObject& o) { return Register(o, "Icon"); }
bool NativeAdStandIn::RegisterCallToActionGameObject(Engine::GameObject& o) { return Register(o, "CallToAction"); }
bool NativeAdStandIn::RegisterBodyTextGameObject(Engine::GameObject& o) { return Register(o, "Body"); }
bool NativeAdStandIn::RegisterAdvertiserTextGameObject(Engine::GameObject& o) { return Register(o, "Advertiser"); }

// Null and refused objects are skipped without ending the loop; the result counts only those
// accepted.
int NativeAdStandIn::RegisterImageGameObjects(const std::vector<Engine::GameObject*>& objects) {
    int count = 0;
    for (Engine::GameObject* object : objects)
        if (object && Register(*object, "Image")) ++count;
    return count;
}

std::optional<std::string> NativeAdStandIn::ElementOf(const Engine::GameObject& object) const {
    for (const auto& [ref, element] : _registered)
        if (ref.Get() == &object) return element;
    return std::nullopt;
}

std::vector<std::string> NativeAdStandIn::RegisteredElements() const {
    std::vector<std::string> elements;
    for (const auto& entry : _registered)
        if (entry.first) elements.push_back(entry.second);
    return elements;
}

}  // namespace NetworkA
