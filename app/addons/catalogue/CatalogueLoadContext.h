#pragma once
// The load context of one catalogue file: refusals name the catalogue file and the
// JSON path inside it ("catalogue.json: /addons/3/FileSize: expected a string") and
// are CatalogueExceptions; pictures are asset paths of the assets folder, each loaded
// once per file.
//
// A served catalogue names pictures that may not have come, or not whole: those given
// to SetPlaceholders are not read, and their records get a placeholder picture (a
// flat block of the element's colour, 640 x 360) in their place.

#include <filesystem>
#include <set>
#include <string>

#include "engine/scene/FileLoadContext.h"
#include "engine/ui/Sprite.h"

namespace Addons {

class CatalogueLoadContext final : public Engine::FileLoadContext {
public:
    CatalogueLoadContext(std::string displayName, std::filesystem::path assetsFolder)
        : FileLoadContext(std::move(displayName), std::move(assetsFolder)) {}

    // Picture paths (as the records write them, normalised) shown as placeholders.
    void SetPlaceholders(std::set<std::string> paths) { _placeholders = std::move(paths); }
    // The placeholder for `path`, or nullptr when the picture is to be read.
    Engine::SpritePtr PlaceholderFor(const std::string& path);

private:
    void Throw(const std::string& message) const override;

    std::set<std::string> _placeholders;
    Engine::SpritePtr _placeholder;
};

}  // namespace Addons
