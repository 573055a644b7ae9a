#pragma once
// The load context of one JSON file whose values name assets of an assets folder: the
// scene loader's and every other reader's of configuration files (the catalogue, the
// application file). Refusals name the file and the JSON path of the bad value,
//     catalogue.json: /addons/3/FileSize: expected a string
// and are thrown as SceneLoadException, or as the type a reader chooses by overriding
// Throw. Asset paths are checked to stay inside the assets folder, and each asset is
// loaded once for as long as the context lives.
//
//   Engine::FileLoadContext context("app.json", assetsFolder);
//   Engine::LoadContext::PathScope scope(context, "backgroundColor");
//   Engine::FieldTraits<Engine::Color>::Load(value, colour, context);
//
// A file without objects runs reference fix-ups at once, and they find nothing; the
// scene loader keeps them for the end of its load instead.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/JsonLocation.h"
#include "engine/core/LoadContext.h"

namespace Engine {

class FileLoadContext : public LoadContext {
public:
    FileLoadContext(std::string file, std::filesystem::path assetsFolder);

    [[noreturn]] void Fail(const std::string& expected) const final;
    [[noreturn]] void FailAt(const std::string& jsonPath, const std::string& message) const final;
    std::string CurrentPath() const final { return _location.path(); }
    void PushPath(std::string segment) final { _location.Push(segment); }
    void PopPath() final { _location.Pop(); }
    void ResolveLater(std::function<void()> fixup) override { fixup(); }
    GameObject* FindObject(const std::string&) const override { return nullptr; }
    std::string AssetFile(const std::string& relativePath) const override;
    std::shared_ptr<void> GetOrLoadAsset(const std::string& key,
                                         const std::function<std::shared_ptr<void>()>& load) override;

    // The file's name as messages give it.
    const std::string& file() const { return _location.file(); }
    const std::filesystem::path& assetsFolder() const { return _assetsFolder; }

protected:
    JsonLocation& location() { return _location; }
    const JsonLocation& location() const { return _location; }
    // Throws a refusal whose message is whole (file, path and reason); it must throw.
    virtual void Throw(const std::string& message) const;

private:
    JsonLocation _location;
    std::filesystem::path _assetsFolder;
    std::map<std::string, std::shared_ptr<void>, std::less<>> _assets;
};

}  // namespace Engine
