/*
 * Turns the configured list of pictures into a map by language, then sets the matching one on the
 * image at the start and at each language change. Awake must run before Start, which already reads
 * the map and the image.
 */
#include "app/localization/ImageLocalization.h"

#include "app/localization/LocalizedStringTraits.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Language {

ENGINE_DEFINE_COMPONENT(ImageLocalization)

void ImageLocalization::Describe(Engine::TypeBuilder<ImageLocalization>& type) {
    type.Field("localizedImages", &ImageLocalization::localizedImages);
}

void ImageLocalization::Awake() {
    _image = GetComponent<Engine::Image>();
    for (const auto& entry : localizedImages) {
        // emplace keeps the first entry and reports a second one for the same language, which is
        // refused here rather than silently ignored.
        if (!_localizedImages.emplace(entry.Language, entry.Item).second) {
            throw Engine::ArgumentException("pictures of \"" + gameObject().Path() + "\" name language " +
                                            std::to_string(static_cast<int>(entry.Language)) + " twice");
        }
    }
}

void ImageLocalization::Start() {
    auto& now = NowLanguage::Instance();
    ChangeLanguage(now.GetLanguage());
    _subscription = now.ListenOnLanguageChange([this](Localization::LanguageCode code) { ChangeLanguage(code); });
}

// The callback holds `this`, so it must not outlive the component.
void ImageLocalization::OnDestroy() { _subscription.Reset(); }

void ImageLocalization::ChangeLanguage(Localization::LanguageCode language) {
    Engine::Image* image = _image.Get();
    if (!image) return;
    auto it = _localizedImages.find(language);
    // The search for English runs only after the first one fails; if it fails too, the sprite is
    // left alone.
    if (it == _localizedImages.end()) it = _localizedImages.find(Localization::LanguageCode::English);
    if (it != _localizedImages.end()) image->SetSprite(it->second);
}

}  // namespace Language
