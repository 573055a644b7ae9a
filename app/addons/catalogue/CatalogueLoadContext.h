#pragma once
// The load context of one catalogue file: refusals name the catalogue file and the
// JSON path inside it ("catalogue.json: /addons/3/FileSize: expected a string"), and
// pictures are asset paths of the assets folder, each loaded once per file.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace Addons {

class CatalogueLoadContext final : public Engine::LoadContext {
public:
    CatalogueLoadContext(std::string displayName, std::filesystem::path assetsFolder);

    [[noreturn]] void Fail(const std::string& expected) const override;
    [[noreturn]] void FailAt(const std::string& jsonPath, const std::string& message) const override;
    std::string CurrentPath() const override;
    void PushPath(std::string segment) override;
    void PopPath() override;
    // A catalogue has no objects to refer to: fix-ups run at once and find nothing.
    void ResolveLater(std::function<void()> fixup) override { fixup(); }
    Engine::GameObject* FindObject(const std::string&) const override { return nullptr; }
    std::string AssetFile(const std::string& relativePath) const override;
    std::shared_ptr<void> GetOrLoadAsset(const std::string& key,
                                         const std::function<std::shared_ptr<void>()>& load) override;

    const std::string& displayName() const { return _displayName; }

private:
    std::string _displayName;
    std::filesystem::path _assetsFolder;
    std::vector<std::string> _path;
    std::map<std::string, std::shared_ptr<void>> _assets;
};

}  // namespace Addons
