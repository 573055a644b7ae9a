#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class GameObject;

// What a scene loader offers the field descriptions while it reads a file.
class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Throws the loader's error: "<file>: <json path>: expected <what>".
    [[noreturn]] virtual void Fail(const std::string& expected) const = 0;
    [[noreturn]] virtual void FailAt(const std::string& jsonPath, const std::string& message) const = 0;
    virtual std::string CurrentPath() const = 0;
    virtual void PushPath(std::string segment) = 0;
    virtual void PopPath() = 0;

    // Runs after every object of the file exists, for references by path.
    virtual void ResolveLater(std::function<void()> fixup) = 0;
    // The object at a path ("Canvas/MainMenuPage/backButton"), or nullptr.
    virtual GameObject* FindObject(const std::string& path) const = 0;

    // Assets by path relative to the assets folder, loaded once and shared.
    virtual std::string AssetFile(const std::string& relativePath) const = 0;
    virtual std::shared_ptr<void> GetOrLoadAsset(const std::string& key,
                                                 const std::function<std::shared_ptr<void>()>& load) = 0;

    class PathScope {
    public:
        PathScope(LoadContext& context, std::string segment) : _context(context) {
            _context.PushPath(std::move(segment));
        }
        ~PathScope() { _context.PopPath(); }
        PathScope(const PathScope&) = delete;
        PathScope& operator=(const PathScope&) = delete;

    private:
        LoadContext& _context;
    };
};

}  // namespace Engine
