/*
 * Reports bad values with their file and JSON path, and resolves and caches the assets that a file
 * names. Fail and FailAt build the message from the current location and pass it to the virtual
 * Throw, which decides the exception's type.
 */
#include "engine/scene/FileLoadContext.h"

#include <exception>

#include "engine/scene/AssetPath.h"
#include "engine/scene/SceneLoadException.h"

namespace Engine {

FileLoadContext::FileLoadContext(std::string file, std::filesystem::path assetsFolder)
    : _location(std::move(file)), _assetsFolder(std::move(assetsFolder)) {}

// Throw throws in every override; terminating after it only tells the compiler so.
void FileLoadContext::Fail(const std::string& expected) const {
    Throw(_location.Expected(expected));
    std::terminate();
}

void FileLoadContext::FailAt(const std::string& jsonPath, const std::string& message) const {
    Throw(_location.MessageAt(jsonPath, message));
    std::terminate();
}

void FileLoadContext::Throw(const std::string& message) const { throw SceneLoadException(message); }

std::string FileLoadContext::AssetFile(const std::string& relativePath) const {
    if (auto reason = CheckRelativePath(relativePath))
        FailAt(CurrentPath(), "asset path \"" + relativePath + "\": " + *reason);
    const auto file = ResolveInside(_assetsFolder, relativePath);
    // With an error code, a file system error counts as a missing asset instead of escaping as an
    // exception without the JSON path.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        FailAt(CurrentPath(), "missing asset \"" + relativePath + "\" (no file " + file.string() + ")");
    return file.string();
}

std::shared_ptr<void> FileLoadContext::GetOrLoadAsset(const std::string& key,
                                                      const std::function<std::shared_ptr<void>()>& load) {
    // The cache knows the key but not the asset's type, so callers sharing a key must agree on the
    // type behind the void pointer.
    if (auto it = _assets.find(key); it != _assets.end()) return it->second;
    std::shared_ptr<void> asset;
    try {
        asset = load();
    } catch (const SceneLoadException&) {
        throw;
    } catch (const std::exception& e) {
        FailAt(CurrentPath(), e.what());
    }
    // A null result is refused before it reaches the cache, so cached entries are not null.
    if (!asset) FailAt(CurrentPath(), "cannot load asset \"" + key + "\"");
    _assets.emplace(key, asset);
    return asset;
}

}  // namespace Engine
