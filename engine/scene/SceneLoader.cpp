/*
 * Builds templates and objects of a scene from a JSON document and the files it includes. LoadFile
 * and LoadText first gather all documents, then Run builds the templates and resolves their
 * references, does the same for the objects, and hands both to the scene. BuildObject and
 * ApplyObject call each other down the tree of children, and LoadFields fills components through
 * their type's fields. References met on the way are queued by ResolveLater, since their targets
 * may not exist yet. The current file and JSON path are shared state, moved by At and PathScope
 * and read by the refusals.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/RegularFile.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SimdJsonReader.h"

namespace Engine {
namespace {

const std::set<std::string> kDocumentKeys = {"include", "templates", "objects"};
const std::set<std::string> kObjectKeys = {"name",      "active",     "layer",    "rect",
                                           "transform", "components", "children", "template"};
// Keys of a component entry that ApplyObject reads itself; LoadFields skips them, so a component
// field named "type" or "enabled" could not be set from a file.
const std::set<std::string> kComponentKeys = {"type", "enabled"};
const std::set<std::string> kNoKeys = {};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// "CardTemplate/Title" inside the tree whose root is named CardTemplate.
GameObject* FindInTree(GameObject& root, const std::string& path) {
    // For "CardTemplate/Title" the slash is at 12, so the root must be named "CardTemplate" and
    // "Title" is searched below it. Without a slash the whole path is the root's name and the root
    // itself is the result.
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    if (root.name() != first) return nullptr;
    if (slash == std::string::npos) return &root;
    return root.Find(path.substr(slash + 1));
}

// A std::set is sorted, so the keys come out alphabetically: the document keys give "include,
// objects, templates".
std::string JoinKeys(const std::set<std::string>& keys) {
    std::string joined;
    for (const auto& k : keys) joined += (joined.empty() ? "" : ", ") + k;
    return joined;
}

}  // namespace

SceneLoader::SceneLoader(Scene& scene, std::filesystem::path assetsFolder, const ComponentRegistry& registry)
    : FileLoadContext({}, std::move(assetsFolder)), _scene(scene), _registry(registry) {
    // Null when the type is not registered at this moment. Objects then get a plain Transform and
    // "rect" is refused, so registration has to come before the loader is constructed.
    _rectTransform = _registry.Find("RectTransform");
}

nlohmann::json SceneLoader::ReadJsonFile(const std::filesystem::path& file, const std::string& displayName,
                                         std::uintmax_t cap) {
    std::string text;
    try {
        text = ReadRegularFile(file, cap);
    } catch (const Exception& e) {
        // Converts a read failure into the exception that callers expect for a bad file, under the
        // name used in messages rather than the full path.
        throw SceneLoadException(displayName + ": cannot read the file " + e.what());
    }
    return ParseJsonText(text, displayName);
}

// An empty element callback turns streaming off, so the whole document comes back in the result.
nlohmann::json SceneLoader::ParseJsonText(const std::string& text, const std::string& displayName) {
    return ParseJsonTextStreaming(text, displayName, {}, {});
}

nlohmann::json SceneLoader::ParseJsonTextStreaming(const std::string& text, const std::string& displayName,
                                                   const std::string& streamedKey, const StreamedElement& element) {
    // Both pointers are null without a callback, which tells either reader to stream nothing; the
    // key is then ignored.
    const std::string* key = element ? &streamedKey : nullptr;
    const StreamedJsonElement* each = element ? &element : nullptr;
    // JSON has no place for a raw NUL byte, and the fast path would take one for the
    // end of the text: such a text goes to the checking reader, which refuses it.
    nlohmann::json result;
    if (text.find('\0') == std::string::npos && ReadJsonWithSimdJson(text, displayName, key, each, result))
        return result;
    // The text holds a fault or what the fast path leaves to nlohmann: read it again
    // (nothing went to `element` yet), so that its message says where the fault is.
    try {
        return ParseCheckedJson(text, displayName, key, each);
    } catch (const JsonFormatException& e) {
        throw SceneLoadException(e.what());
    }
}

// Reads all documents before Run builds anything, so a missing or malformed include is found
// before any object exists.
void SceneLoader::LoadFile(const std::string& relativePath) {
    std::vector<Document> documents;
    std::set<std::string> reading;
    ReadDocuments(relativePath, documents, reading);
    Run(documents);
}

// The text stands in for the first file; its includes are still read from the assets folder.
void SceneLoader::LoadText(const std::string& fileName, const std::string& text) {
    nlohmann::json json = ParseJsonText(text, fileName);
    std::vector<Document> documents;
    std::set<std::string> reading;
    AddDocument(fileName, std::move(json), documents, reading);
    Run(documents);
}

// Reads one file and, through AddDocument, the files it includes. The out list holds finished
// documents, while reading holds the names of those whose includes are still being followed.
void SceneLoader::ReadDocuments(const std::string& relativePath, std::vector<Document>& out,
                                std::set<std::string>& reading) {
    if (auto reason = CheckRelativePath(relativePath)) throw SceneLoadException(Quote(relativePath) + ": " + *reason);
    const std::filesystem::path file = ResolveInside(assetsFolder(), relativePath);
    // Different spellings of a path must give one name, or a file would be loaded twice:
    // "ui/./cards.json" becomes "ui/cards.json".
    const std::string name = std::filesystem::path(relativePath).lexically_normal().generic_string();
    if (!std::filesystem::is_regular_file(file)) throw SceneLoadException(name + ": missing file " + file.string());
    // Two files may include the same templates; they are read once.
    for (const auto& document : out)
        if (document.file == name) return;
    AddDocument(name, ReadJsonFile(file, name), out, reading);
}

void SceneLoader::AddDocument(const std::string& fileName, nlohmann::json json, std::vector<Document>& out,
                              std::set<std::string>& reading) {
    // Checks that follow report through the shared location, which may still point into the file
    // that includes this one.
    location().SetFile(fileName);
    location().Clear();
    if (!json.is_object()) Fail("an object {\"include\": [...], \"templates\": [...], \"objects\": [...]}");
    for (const auto& [key, value] : json.items()) {
        if (!kDocumentKeys.contains(key)) {
            PathScope scope(*this, key);
            FailAt(CurrentPath(), "unknown key (a file has " + JoinKeys(kDocumentKeys) + ")");
        }
        PathScope scope(*this, key);
        if (!value.is_array()) Fail("an array");
    }
    // Catches cycles. If a.json includes b.json and b.json includes a.json, the first a.json is
    // not in the out list yet, so it is read again, and this insertion fails because its name is
    // still in the set.
    if (!reading.insert(fileName).second) throw SceneLoadException(fileName + ": the file includes itself");
    if (json.contains("include")) {
        const auto& includes = json["include"];
        for (std::size_t i = 0; i < includes.size(); ++i) {
            // Set again for each include, because reading the previous one moved the location into
            // another file.
            At(fileName, "include", i);
            if (!includes[i].is_string()) Fail("the path of a file in the assets folder");
            const std::string included = includes[i].get<std::string>();
            // ReadDocuments makes the same check, but here the message can name the including file
            // and the position, such as /include/0.
            if (auto reason = CheckRelativePath(included)) FailAt(CurrentPath(), Quote(included) + ": " + *reason);
            const auto file = ResolveInside(assetsFolder(), included);
            if (!std::filesystem::is_regular_file(file))
                FailAt(CurrentPath(), "missing file " + Quote(included) + " (" + file.string() + ")");
            ReadDocuments(included, out, reading);
        }
    }
    reading.erase(fileName);
    // Added after its includes, so their templates are built first and this document's templates
    // and objects can copy them.
    out.push_back(Document{fileName, std::move(json)});
}

void SceneLoader::Run(const std::vector<Document>& documents) {
    // A load that threw may have left objects and fixups behind; they must not leak into this one.
    _newTemplates.clear();
    _newRoots.clear();
    _templateFixups.clear();
    _sceneFixups.clear();

    // Templates first, with their references, so that objects may copy them.
    _inTemplates = true;
    for (const auto& document : documents) {
        if (!document.json.contains("templates")) continue;
        const auto& templates = document.json["templates"];
        for (std::size_t i = 0; i < templates.size(); ++i) {
            At(document.file, "templates", i);
            // Marks where this template's own fixups begin. If the first template queued two, the
            // second starts with 2 here, and a copy made inside it runs fixups 0 and 1 but leaves
            // its own, whose targets may not be built yet.
            _templateFixupsBefore = _templateFixups.size();
            auto root = BuildObject(templates[i]);
            // Looks among the templates of this load and those already in the scene, so a clash
            // with either is refused.
            if (FindTemplate(root->name()))
                FailAt(CurrentPath(), "a template named " + Quote(root->name()) + " exists already");
            _newTemplates.push_back(std::move(root));
        }
    }
    // Runs what is left; fixups already run early for a copy are empty and skipped.
    RunFixups(_templateFixups, _templateFixups.size());

    _inTemplates = false;
    for (const auto& document : documents) {
        if (!document.json.contains("objects")) continue;
        const auto& objects = document.json["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            At(document.file, "objects", i);
            _newRoots.push_back(BuildObject(objects[i]));
        }
    }
    // Runs after the last object is built, so an object can refer to one that comes later, even in
    // another document.
    RunFixups(_sceneFixups, _sceneFixups.size());

    // Only now does anything reach the scene: the load is all or nothing, and
    // every component awakes with its fields and references set.
    for (auto& t : _newTemplates) _scene.AddTemplate(std::move(t));
    // The moved-from pointers are null, and FindTemplate and FindObject dereference the entries of
    // these lists.
    _newTemplates.clear();
    for (auto& root : _newRoots) _scene.Root().AttachChild(std::move(root), -1);
    _newRoots.clear();
}

// Runs the fixups before the index end that have not run yet. CopyTemplate calls it in the middle
// of a document, so the current file is saved and put back afterwards.
void SceneLoader::RunFixups(std::vector<Fixup>& fixups, std::size_t end) {
    // Fixups run in the order they were recorded; the file of each names it in messages.
    const std::string file = this->file();
    const std::size_t stop = std::min(end, fixups.size());
    for (std::size_t i = 0; i < stop; ++i) {
        if (!fixups[i].run) continue;
        auto run = std::move(fixups[i].run);
        // A moved-from std::function has no specified state; clearing it marks the fixup as done,
        // so that it does not run twice.
        fixups[i].run = nullptr;
        location().SetFile(fixups[i].file);
        try {
            run();
        } catch (const SceneLoadException&) {
            throw;
        } catch (const std::exception& e) {
            // Gives the file alone: the current JSON path belongs to whatever is being read now,
            // not to the place where the fixup was recorded.
            throw SceneLoadException(fixups[i].file + ": " + e.what());
        }
    }
    location().SetFile(file);
}

bool SceneLoader::IsRectTransform(const Component& transform) const {
    return _rectTransform && transform.GetTypeInfo().IsA(*_rectTransform);
}

// Makes a detached object, either as a copy of a template or empty with a transform, and leaves
// the remaining keys to ApplyObject. The caller owns the result, so a refusal further on destroys
// what was built so far.
std::unique_ptr<GameObject> SceneLoader::BuildObject(const nlohmann::json& json) {
    if (!json.is_object()) Fail("an object {\"name\": ..., \"components\": [...], \"children\": [...]}");
    for (const auto& [key, value] : json.items()) {
        if (!kObjectKeys.contains(key)) {
            PathScope scope(*this, key);
            FailAt(CurrentPath(), "unknown key (an object has " + JoinKeys(kObjectKeys) + ")");
        }
    }
    std::unique_ptr<GameObject> object;
    if (json.contains("template")) {
        PathScope scope(*this, "template");
        if (!json["template"].is_string()) Fail("the name of a template");
        object = CopyTemplate(json["template"].get<std::string>());
    } else {
        // A name is required for new objects only; with "template" it is optional and ApplyObject
        // sets it when given.
        if (!json.contains("name")) Fail("an object with a \"name\"");
        {
            PathScope scope(*this, "name");
            if (!json["name"].is_string()) Fail("a string");
        }
        object = GameObject::CreateDetachedEmpty(json["name"].get<std::string>());
        if (json.contains("rect") && json.contains("transform")) {
            PathScope scope(*this, "transform");
            FailAt(CurrentPath(), "an object has either \"rect\" or \"transform\", not both");
        }
        std::unique_ptr<Component> transform;
        // The rectangle is the default: an object with neither key gets a RectTransform if that
        // type is registered. "transform" asks for a plain Transform.
        if (json.contains("transform") || !_rectTransform) {
            if (json.contains("rect")) {
                PathScope scope(*this, "rect");
                FailAt(CurrentPath(), "component type \"RectTransform\" is not registered");
            }
            transform = std::make_unique<Transform>();
        } else {
            transform = _rectTransform->create();
        }
        // Attached before ApplyObject, which loads "rect" or "transform" into the object's
        // existing transform.
        object->AttachComponent(std::move(transform));
    }
    ApplyObject(json, *object, json.contains("template"));
    return object;
}

// Applies the keys that are present and leaves the rest of the object as it is. With merging set,
// for an object that comes from a template, component entries and named children change what
// exists before anything is added; otherwise each entry adds a new one.
void SceneLoader::ApplyObject(const nlohmann::json& json, GameObject& object, bool merging) {
    if (json.contains("name")) {
        PathScope scope(*this, "name");
        if (!json["name"].is_string()) Fail("a string");
        object.SetName(json["name"].get<std::string>());
    }
    if (json.contains("active")) {
        PathScope scope(*this, "active");
        if (!json["active"].is_boolean()) Fail("a boolean");
        object.SetActive(json["active"].get<bool>());
    }
    if (json.contains("layer")) {
        PathScope scope(*this, "layer");
        const auto& layer = json["layer"];
        if (!layer.is_number_integer() || layer.get<long long>() < 0 || layer.get<long long>() > 31)
            Fail("an integer from 0 to 31");
        object.SetLayer(layer.get<int>());
    }
    for (const char* key : {"rect", "transform"}) {
        if (!json.contains(key)) continue;
        PathScope scope(*this, key);
        // A template copy keeps its own kind of transform, so "rect" can meet a plain one here.
        if (std::string(key) == "rect" && !IsRectTransform(object.transform()))
            FailAt(CurrentPath(), "the object has a plain transform, which has no rectangle");
        if (!json[key].is_object()) Fail("an object of transform fields");
        LoadFields(json[key], object.transform(), kNoKeys);
    }
    if (json.contains("components")) {
        PathScope scope(*this, "components");
        const auto& components = json["components"];
        if (!components.is_array()) Fail("an array of components {\"type\": NAME, FIELD: VALUE, ...}");
        for (std::size_t i = 0; i < components.size(); ++i) {
            PathScope item(*this, std::to_string(i));
            const auto& entry = components[i];
            if (!entry.is_object() || !entry.contains("type")) Fail("a component {\"type\": NAME, FIELD: VALUE, ...}");
            std::string typeName;
            const TypeInfo* info = nullptr;
            {
                PathScope typeScope(*this, "type");
                if (!entry["type"].is_string()) Fail("the name of a component type");
                typeName = entry["type"].get<std::string>();
                info = _registry.Find(typeName);
                if (!info) FailAt(CurrentPath(), "unknown component type " + Quote(typeName));
                if (info->type && *info->type == typeid(Transform))
                    FailAt(CurrentPath(), "the transform is set with \"rect\" or \"transform\" of the object");
                // The object already has its transform at this point, so a component entry must
                // not add another.
                if (_rectTransform && info == _rectTransform)
                    FailAt(CurrentPath(), "the transform is set with \"rect\" or \"transform\" of the object");
                if (!info->create) FailAt(CurrentPath(), "component type " + Quote(typeName) + " cannot be created");
            }
            Component* component = nullptr;
            if (merging) {
                for (const auto& existing : object.components()) {
                    // Takes the first component of exactly this type. When merging, two entries of
                    // one type therefore both change the same component, while without merging
                    // they make two.
                    if (&existing->GetTypeInfo() == info) {
                        component = existing.get();
                        break;
                    }
                }
            }
            if (!component) component = &object.AttachComponent(info->create());
            if (entry.contains("enabled")) {
                PathScope enabledScope(*this, "enabled");
                if (!entry["enabled"].is_boolean()) Fail("a boolean");
                component->SetEnabled(entry["enabled"].get<bool>());
            }
            LoadFields(entry, *component, kComponentKeys);
        }
    }
    if (json.contains("children")) {
        PathScope scope(*this, "children");
        const auto& children = json["children"];
        if (!children.is_array()) Fail("an array of objects");
        for (std::size_t i = 0; i < children.size(); ++i) {
            PathScope item(*this, std::to_string(i));
            const auto& entry = children[i];
            GameObject* existing = nullptr;
            // An entry with "template" always makes a new child, even if a child has that name. An
            // entry that is malformed or has no name goes to BuildObject as well, which refuses it
            // with the proper message.
            if (merging && entry.is_object() && !entry.contains("template") && entry.contains("name") &&
                entry["name"].is_string()) {
                const std::string name = entry["name"].get<std::string>();
                for (const auto& child : object.children()) {
                    if (child->name() == name) {
                        existing = child.get();
                        break;
                    }
                }
            }
            if (existing) {
                // BuildObject checks the keys of new objects; an existing child does not pass
                // through it, so its keys are checked here.
                for (const auto& [key, value] : entry.items()) {
                    if (!kObjectKeys.contains(key)) {
                        PathScope keyScope(*this, key);
                        FailAt(CurrentPath(), "unknown key (an object has " + JoinKeys(kObjectKeys) + ")");
                    }
                }
                if (entry.contains("transform")) {
                    PathScope keyScope(*this, "transform");
                    if (IsRectTransform(existing->transform()))
                        FailAt(CurrentPath(), "the object of the template has a rectangle; change it with \"rect\"");
                }
                // Merging goes on downwards, so an entry can reach grandchildren of the template
                // by name.
                ApplyObject(entry, *existing, true);
            } else {
                object.AttachChild(BuildObject(entry), -1);
            }
        }
    }
}

// Loads each key that is not reserved into the field of that name, passing the loader as context
// so that fields can resolve assets and queue references.
void SceneLoader::LoadFields(const nlohmann::json& json, Component& component, const std::set<std::string>& reserved) {
    const TypeInfo& info = component.GetTypeInfo();
    for (const auto& [key, value] : json.items()) {
        if (reserved.contains(key)) continue;
        PathScope scope(*this, key);
        const FieldInfo* field = info.FindField(key);
        if (!field) FailAt(CurrentPath(), "component type " + info.name + " has no field " + Quote(key));
        try {
            field->load(value, component, *this);
        } catch (const SceneLoadException&) {
            // Already carries its file and path, often deeper than this key, so it passes
            // unchanged; other exceptions get the path of this field below.
            throw;
        } catch (const std::exception& e) {
            FailAt(CurrentPath(), e.what());
        }
    }
}

// Templates of the current load reach the scene at the end of Run, so until then they have to be
// searched separately.
GameObject* SceneLoader::FindTemplate(const std::string& name) const {
    for (const auto& t : _newTemplates)
        if (t->name() == name) return t.get();
    return _scene.FindTemplate(name);
}

std::unique_ptr<GameObject> SceneLoader::CopyTemplate(const std::string& name) {
    GameObject* original = FindTemplate(name);
    if (!original) FailAt(CurrentPath(), "no template named " + Quote(name));
    // The copy must see the template's references resolved, so that they are
    // re-pointed into the copy. Inside a template, only the templates before it
    // are complete.
    RunFixups(_templateFixups, _inTemplates ? _templateFixupsBefore : _templateFixups.size());
    CloneMap map;
    return Scene::CopyDetached(*original, map);
}

// Starts the location afresh: index 3 of "objects" gives /objects/3, to which PathScope adds
// further segments.
void SceneLoader::At(const std::string& file, const char* list, std::size_t index) {
    location().SetFile(file);
    location().Clear();
    location().Push(list);
    location().Push(index);
}

// Keeps the file with the fixup, because by the time it runs the location may be in another
// document.
void SceneLoader::ResolveLater(std::function<void()> fixup) {
    (_inTemplates ? _templateFixups : _sceneFixups).push_back(Fixup{file(), std::move(fixup)});
}

// Searches the new objects, then the scene, then the new templates and last the scene's templates,
// so a real object wins over a template of the same name. While template references are being
// resolved, no new objects exist yet.
GameObject* SceneLoader::FindObject(const std::string& path) const {
    if (path.empty()) return nullptr;
    for (const auto& root : _newRoots)
        if (GameObject* found = FindInTree(*root, path)) return found;
    if (GameObject* found = _scene.Find(path)) return found;
    for (const auto& t : _newTemplates)
        if (GameObject* found = FindInTree(*t, path)) return found;
    // The scene finds a template by its root name, so "Card/Title" is looked up as "Card" and
    // FindInTree follows the rest.
    const std::string first = path.substr(0, path.find('/'));
    if (GameObject* t = _scene.FindTemplate(first)) return FindInTree(*t, path);
    return nullptr;
}

}  // namespace Engine
