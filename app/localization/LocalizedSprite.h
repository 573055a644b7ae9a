#pragma once
// A picture in one language, the element of an ImageLocalization's list.

#include <memory>

#include "app/localization/LanguageCode.h"
#include "engine/ui/Sprite.h"

namespace Localization {

struct LocalizedSprite {
    LanguageCode Language = LanguageCode::English;
    std::shared_ptr<Engine::Sprite> Item;
};

}  // namespace Localization
