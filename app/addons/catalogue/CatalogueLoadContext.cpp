#include "app/addons/catalogue/CatalogueLoadContext.h"

#include "app/addons/catalogue/CatalogueException.h"
#include "engine/ui/Texture.h"

namespace Addons {

void CatalogueLoadContext::Throw(const std::string& message) const { throw CatalogueException(message); }

Engine::SpritePtr CatalogueLoadContext::PlaceholderFor(const std::string& path) {
    if (_placeholders.empty() ||
        !_placeholders.contains(std::filesystem::path(path).lexically_normal().generic_string())) {
        return nullptr;
    }
    // No file and no pixels: the element draws its own colour over the picture's box.
    if (!_placeholder) _placeholder = Engine::Sprite::Create(std::make_shared<Engine::Texture>(640, 360));
    return _placeholder;
}

}  // namespace Addons
