#pragma once
// The load context of one catalogue file: refusals name the catalogue file and the
// JSON path inside it ("catalogue.json: /addons/3/FileSize: expected a string") and
// are CatalogueExceptions; pictures are asset paths of the assets folder, each loaded
// once per file.

#include <filesystem>
#include <string>

#include "engine/scene/FileLoadContext.h"

namespace Addons {

class CatalogueLoadContext final : public Engine::FileLoadContext {
public:
    CatalogueLoadContext(std::string displayName, std::filesystem::path assetsFolder)
        : FileLoadContext(std::move(displayName), std::move(assetsFolder)) {}

private:
    void Throw(const std::string& message) const override;
};

}  // namespace Addons
