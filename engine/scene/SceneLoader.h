#pragma once
// Reads JSON scene files into a Scene: object trees placed in the scene, and
// templates (trees kept by the scene for Instantiate). Component types and their
// fields come from the ComponentRegistry, so the same description serves loading
// and copying.
//
//   Engine::SceneLoader loader(host.scene(), assetsFolder);
//   loader.LoadFile("scene.json");        // throws SceneLoadException on a bad file
//
// A file:
//   {
//     "include":   ["templates/cards.json"],       // other files of the same form, read first
//     "templates": [OBJECT, ...],                  // kept outside the scene, found by name
//     "objects":   [OBJECT, ...]                   // the scene's root objects
//   }
// An object:
//   {
//     "name": "Title", "active": true, "layer": 5,
//     "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "anchoredPosition": [0, -100],
//              "sizeDelta": [0, 120], "pivot": [0.5, 1]},
//     "components": [{"type": "Text", "text": "Hello", "fontSize": 48, "color": "#FFFFFF"}],
//     "children": [OBJECT, ...]
//   }
// Objects carry a RectTransform (keys of "rect" are its fields) unless they give
// "transform" instead, which makes a plain Transform. `"template": NAME` in place of
// a new object copies that template; the entry's other keys then change the copy:
// a component entry whose type the copy already has sets fields of that component,
// and a child entry whose name matches a child of the copy changes that child.
//
// References name objects by path: from the scene root in "objects"
// ("Canvas/MainMenu/backButton"), from the template's own name inside a template
// ("Card/Title"); a path may also start with a template's name. They are resolved
// after every object of the load exists. Nothing reaches the scene before the whole
// load succeeded, and components awake with all their fields set.
// Asset paths are relative to the assets folder and cannot leave it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/RegularFile.h"
#include "engine/scene/FileLoadContext.h"

namespace Engine {

class SceneLoader final : public FileLoadContext {
public:
    SceneLoader(Scene& scene, std::filesystem::path assetsFolder,
                const ComponentRegistry& registry = ComponentRegistry::Global());

    // Loads a file of the assets folder with the files it includes.
    void LoadFile(const std::string& relativePath);
    // Loads a file's text; `fileName` names it in messages and for its includes.
    void LoadText(const std::string& fileName, const std::string& text);

    // LoadContext: references wait for the end of the load and find its objects.
    void ResolveLater(std::function<void()> fixup) override;
    GameObject* FindObject(const std::string& path) const override;

    // Reads a JSON file of the assets folder; the message of a syntax error names
    // the file, the line and the column. Used for the other configuration files too.
    static nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName,
                                       std::uintmax_t cap = FileCaps::Scene);
    // Parses a JSON text; a syntax error becomes a SceneLoadException naming the file.
    static nlohmann::json ParseJsonText(const std::string& text, const std::string& displayName);
    // Parses as ParseJsonText does, but hands each element of the array under the
    // top-level object's key `streamedKey` to `element` as soon as it is read (its
    // index, its value), and keeps it out of the document returned, where the key
    // holds an empty array: a list of 100,000 records is never held whole. What
    // `element` throws goes through as it is.
    using StreamedElement = std::function<void(std::size_t index, nlohmann::json& value)>;
    static nlohmann::json ParseJsonTextStreaming(const std::string& text, const std::string& displayName,
                                                 const std::string& streamedKey, const StreamedElement& element);

private:
    struct Document {
        std::string file;
        nlohmann::json json;
    };
    struct Fixup {
        std::string file;
        std::function<void()> run;
    };

    void Run(const std::vector<Document>& documents);
    void ReadDocuments(const std::string& relativePath, std::vector<Document>& out, std::set<std::string>& reading);
    void AddDocument(const std::string& fileName, nlohmann::json json, std::vector<Document>& out,
                     std::set<std::string>& reading);
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& json);
    void ApplyObject(const nlohmann::json& json, GameObject& object, bool merging);
    void LoadFields(const nlohmann::json& json, Component& component, const std::set<std::string>& reserved);
    std::unique_ptr<GameObject> CopyTemplate(const std::string& name);
    void RunFixups(std::vector<Fixup>& fixups, std::size_t end);
    GameObject* FindTemplate(const std::string& name) const;
    bool IsRectTransform(const Component& transform) const;

    // Where the load stands: a file of the documents and an element of it.
    void At(const std::string& file, const char* list, std::size_t index);

    Scene& _scene;
    const ComponentRegistry& _registry;
    const TypeInfo* _rectTransform = nullptr;

    bool _inTemplates = false;
    std::vector<Fixup> _templateFixups;
    std::size_t _templateFixupsBefore = 0;
    std::vector<Fixup> _sceneFixups;
    std::vector<std::unique_ptr<GameObject>> _newTemplates;
    std::vector<std::unique_ptr<GameObject>> _newRoots;
};

}  // namespace Engine
