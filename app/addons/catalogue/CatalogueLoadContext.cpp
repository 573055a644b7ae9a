/*
 * Serves one catalogue file while it is read: it tracks the current JSON path, throws refusals as
 * CatalogueException, and finds and caches assets. Readers push and pop path segments in pairs; a
 * segment left behind would misplace the refusals that follow.
 */
#include "app/addons/catalogue/CatalogueLoadContext.h"

#include "app/addons/catalogue/CatalogueException.h"
#include "engine/scene/AssetPath.h"

namespace Addons {

CatalogueLoadContext::CatalogueLoadContext(std::string displayName, std::filesystem::path assetsFolder)
    : _displayName(std::move(displayName)), _assetsFolder(std::move(assetsFolder)) {}

void CatalogueLoadContext::Fail(const std::string& expected) const { FailAt(CurrentPath(), "expected " + expected); }

// An empty path means the root and is written as "/", as in "catalogue.json: /: expected ...".
void CatalogueLoadContext::FailAt(const std::string& jsonPath, const std::string& message) const {
    throw CatalogueException(_displayName + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message);
}

// The segments "addons", "3" and "FileSize" give "/addons/3/FileSize"; no segments give an empty
// string.
std::string CatalogueLoadContext::CurrentPath() const {
    std::string path;
    for (const auto& segment : _path) path += "/" + segment;
    return path;
}

void CatalogueLoadContext::PushPath(std::string segment) { _path.push_back(std::move(segment)); }

void CatalogueLoadContext::PopPath() {
    // pop_back on an empty vector is undefined, so a surplus pop is ignored.
    if (!_path.empty()) _path.pop_back();
}

std::string CatalogueLoadContext::AssetFile(const std::string& relativePath) const {
    if (auto reason = Engine::CheckRelativePath(relativePath))
        FailAt(CurrentPath(), "asset path \"" + relativePath + "\": " + *reason);
    const auto file = Engine::ResolveInside(_assetsFolder, relativePath);
    // With an error code the test does not throw, so a file system error is refused like a missing
    // file, with the JSON path.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        FailAt(CurrentPath(), "missing asset \"" + relativePath + "\" (no file " + file.string() + ")");
    return file.string();
}

std::shared_ptr<void> CatalogueLoadContext::GetOrLoadAsset(const std::string& key,
                                                           const std::function<std::shared_ptr<void>()>& load) {
    if (auto it = _assets.find(key); it != _assets.end()) return it->second;
    std::shared_ptr<void> asset;
    // A refusal made inside load already carries file and path and passes unchanged; other
    // standard exceptions get both added.
    try {
        asset = load();
    } catch (const CatalogueException&) {
        throw;
    } catch (const std::exception& e) {
        FailAt(CurrentPath(), e.what());
    }
    if (!asset) FailAt(CurrentPath(), "cannot load asset \"" + key + "\"");
    // Reached only with a loaded asset, so failures are not cached. The type is erased, so one key
    // must stand for one type of asset.
    _assets.emplace(key, asset);
    return asset;
}

}  // namespace Addons
