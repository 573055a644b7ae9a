#pragma once
// Shows the picture of the current language on the image of its object (English
// when the current language has none) and follows every language change. With
// neither, the image keeps the picture it has.

#include <map>
#include <memory>
#include <vector>

#include "app/localization/LocalizedSprite.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Language {

class ImageLocalization : public Engine::Component {
    ENGINE_COMPONENT(ImageLocalization)
public:
    std::vector<Localization::LocalizedSprite> localizedImages;

    static void Describe(Engine::TypeBuilder<ImageLocalization>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ChangeLanguage(Localization::LanguageCode language);

    Engine::Ref<Engine::Image> _image;
    std::map<Localization::LanguageCode, std::shared_ptr<Engine::Sprite>> _localizedImages;
    Engine::Subscription _subscription;
};

}  // namespace Language
