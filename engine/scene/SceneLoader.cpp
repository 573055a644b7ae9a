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
#include "engine/platform/RegularFile.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SimdJsonReader.h"

namespace Engine {
namespace {

const std::set<std::string> kDocumentKeys = {"include", "templates", "objects"};
const std::set<std::string> kObjectKeys = {"name",      "active",     "layer",    "rect",
                                           "transform", "components", "children", "template"};
const std::set<std::string> kComponentKeys = {"type", "enabled"};
const std::set<std::string> kNoKeys = {};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// "CardTemplate/Title" inside the tree whose root is named CardTemplate.
GameObject* FindInTree(GameObject& root, const std::string& path) {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    if (root.name() != first) return nullptr;
    if (slash == std::string::npos) return &root;
    return root.Find(path.substr(slash + 1));
}

std::string JoinKeys(const std::set<std::string>& keys) {
    std::string joined;
    for (const auto& k : keys) joined += (joined.empty() ? "" : ", ") + k;
    return joined;
}

}  // namespace

SceneLoader::SceneLoader(Scene& scene, std::filesystem::path assetsFolder, const ComponentRegistry& registry)
    : FileLoadContext({}, std::move(assetsFolder)), _scene(scene), _registry(registry) {
    _rectTransform = _registry.Find("RectTransform");
}

nlohmann::json SceneLoader::ReadJsonFile(const std::filesystem::path& file, const std::string& displayName,
                                         std::uintmax_t cap) {
    std::string text;
    try {
        text = ReadRegularFile(file, cap);
    } catch (const Exception& e) {
        throw SceneLoadException(displayName + ": cannot read the file " + e.what());
    }
    return ParseJsonText(text, displayName);
}

namespace {

// Builds the document as nlohmann's own DOM parser does, and refuses a key given
// twice in one object at its path: JSON lets a key appear twice and nlohmann keeps
// the last one, so a second "addons" list would silently replace the first. The
// keys of the open objects are kept in reused buffers, so a large file costs no
// allocation beyond its values (nlohmann's callback parser walks the parent array
// at every object's end, which made a long list of records quadratic).
class DuplicateKeyCheckingSax {
public:
    using Json = nlohmann::json;
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    DuplicateKeyCheckingSax(Json& result, const std::string& displayName, const std::string* streamedKey = nullptr,
                            const SceneLoader::StreamedElement* element = nullptr)
        : _dom(result), _displayName(displayName), _streamedKey(streamedKey), _element(element) {}

    bool null() {
        return Scalar([](Dom& dom) { return dom.null(); });
    }
    bool boolean(bool value) {
        return Scalar([&](Dom& dom) { return dom.boolean(value); });
    }
    bool number_integer(Json::number_integer_t value) {
        return Scalar([&](Dom& dom) { return dom.number_integer(value); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Scalar([&](Dom& dom) { return dom.number_unsigned(value); });
    }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return Scalar([&](Dom& dom) { return dom.number_float(value, text); });
    }
    bool string(Json::string_t& value) {
        return Scalar([&](Dom& dom) { return dom.string(value); });
    }
    bool binary(Json::binary_t& value) {
        return Scalar([&](Dom& dom) { return dom.binary(value); });
    }
    bool start_object(std::size_t size) {
        BeginElement();
        Open(false);
        return Target().start_object(size);
    }
    bool key(Json::string_t& name) {
        Frame& object = _frames[_depth - 1];
        for (std::size_t i = 0; i < object.keyCount; ++i) {
            if (object.keys[i] == name)
                throw SceneLoadException(JsonLocation::Message(_displayName, PathTo(name), "the key is given twice"));
        }
        if (object.keyCount == object.keys.size()) object.keys.emplace_back();
        object.keys[object.keyCount++].assign(name);
        return Target().key(name);
    }
    bool end_object() {
        --_depth;
        const bool going = Target().end_object();
        EndElement();
        return going;
    }
    bool start_array(std::size_t size) {
        BeginElement();
        Open(true);
        // The streamed list opens in the document and stays empty there.
        if (_streamedKey && _depth == 2 && !_frames[0].array && _frames[0].keyCount > 0 &&
            _frames[0].keys[_frames[0].keyCount - 1] == *_streamedKey)
            _streaming = true;
        return Target().start_array(size);
    }
    bool end_array() {
        --_depth;
        if (_streaming && _depth == 1) _streaming = false;
        const bool going = Target().end_array();
        EndElement();
        return going;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        return Target().parse_error(position, token, error);
    }

private:
    struct Frame {
        bool array = false;
        long index = -1;
        std::vector<std::string> keys;  // keys[0, keyCount) are this object's
        std::size_t keyCount = 0;
    };

    Dom& Target() { return _elementDom ? *_elementDom : _dom; }

    template <class Event>
    bool Scalar(Event event) {
        BeginElement();
        Element();
        const bool going = event(Target());
        EndElement();
        return going;
    }
    // An element of the streamed list starts: it is built on its own.
    void BeginElement() {
        if (!_streaming || _elementDom || _depth != 2) return;
        _elementValue = nullptr;
        _elementDom.emplace(_elementValue);
    }
    // An element of the streamed list is whole: it goes to the caller and is dropped.
    void EndElement() {
        if (!_elementDom || _depth != 2) return;
        _elementDom.reset();
        (*_element)(static_cast<std::size_t>(_frames[1].index), _elementValue);
        _elementValue = nullptr;
    }

    // A value or a container starts: an element of the array around it counts.
    void Element() {
        if (_depth > 0 && _frames[_depth - 1].array) ++_frames[_depth - 1].index;
    }
    void Open(bool array) {
        Element();
        if (_depth == _frames.size()) _frames.emplace_back();
        Frame& frame = _frames[_depth++];
        frame.array = array;
        frame.index = -1;
        frame.keyCount = 0;
    }
    std::string PathTo(const std::string& last) const {
        std::string path;
        for (std::size_t i = 0; i + 1 < _depth; ++i) {
            const Frame& frame = _frames[i];
            path += "/" + (frame.array ? std::to_string(frame.index) : frame.keys[frame.keyCount - 1]);
        }
        return path + "/" + last;
    }

    Dom _dom;
    const std::string& _displayName;
    const std::string* _streamedKey;
    const SceneLoader::StreamedElement* _element;
    bool _streaming = false;
    Json _elementValue;
    std::optional<Dom> _elementDom;
    std::vector<Frame> _frames;  // _frames[0, _depth) are open
    std::size_t _depth = 0;
};

}  // namespace

nlohmann::json SceneLoader::ParseJsonText(const std::string& text, const std::string& displayName) {
    return ParseJsonTextStreaming(text, displayName, {}, {});
}

nlohmann::json SceneLoader::ParseJsonTextStreaming(const std::string& text, const std::string& displayName,
                                                   const std::string& streamedKey, const StreamedElement& element) {
    // JSON has no place for a raw NUL byte, in a string or out of one; both parsers
    // would take it for the end of the text and accept whatever stood before it.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        const std::size_t lineStart = text.rfind('\n', nul) == std::string::npos ? 0 : text.rfind('\n', nul) + 1;
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        throw SceneLoadException(
            fmt::format("{}: parse error at line {}, column {}: a NUL byte, which JSON does not allow", displayName,
                        line, nul - lineStart + 1));
    }
    nlohmann::json result;
    if (ReadJsonWithSimdJson(text, displayName, element ? &streamedKey : nullptr, element ? &element : nullptr, result))
        return result;
    // The text holds a fault or what the fast path leaves to nlohmann: read it again
    // (nothing went to `element` yet), so that its message says where the fault is.
    result = nullptr;
    try {
        DuplicateKeyCheckingSax sax(result, displayName, element ? &streamedKey : nullptr,
                                    element ? &element : nullptr);
        nlohmann::json::sax_parse(text, &sax);
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's text starts with "[json.exception.parse_error.101] "; the rest
        // already says where ("parse error at line 3, column 5: ..."). Numbers too large
        // for a double ("1e400") come as out_of_range, and are the file's fault as well.
        std::string message = e.what();
        if (auto bracket = message.find("] "); bracket != std::string::npos) message = message.substr(bracket + 2);
        throw SceneLoadException(displayName + ": " + message);
    }
    return result;
}

void SceneLoader::LoadFile(const std::string& relativePath) {
    std::vector<Document> documents;
    std::set<std::string> reading;
    ReadDocuments(relativePath, documents, reading);
    Run(documents);
}

void SceneLoader::LoadText(const std::string& fileName, const std::string& text) {
    nlohmann::json json = ParseJsonText(text, fileName);
    std::vector<Document> documents;
    std::set<std::string> reading;
    AddDocument(fileName, std::move(json), documents, reading);
    Run(documents);
}

void SceneLoader::ReadDocuments(const std::string& relativePath, std::vector<Document>& out,
                                std::set<std::string>& reading) {
    if (auto reason = CheckRelativePath(relativePath)) throw SceneLoadException(Quote(relativePath) + ": " + *reason);
    const std::filesystem::path file = ResolveInside(assetsFolder(), relativePath);
    const std::string name = std::filesystem::path(relativePath).lexically_normal().generic_string();
    if (!std::filesystem::is_regular_file(file)) throw SceneLoadException(name + ": missing file " + file.string());
    // Two files may include the same templates; they are read once.
    for (const auto& document : out)
        if (document.file == name) return;
    AddDocument(name, ReadJsonFile(file, name), out, reading);
}

void SceneLoader::AddDocument(const std::string& fileName, nlohmann::json json, std::vector<Document>& out,
                              std::set<std::string>& reading) {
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
    if (!reading.insert(fileName).second) throw SceneLoadException(fileName + ": the file includes itself");
    if (json.contains("include")) {
        const auto& includes = json["include"];
        for (std::size_t i = 0; i < includes.size(); ++i) {
            At(fileName, "include", i);
            if (!includes[i].is_string()) Fail("the path of a file in the assets folder");
            const std::string included = includes[i].get<std::string>();
            if (auto reason = CheckRelativePath(included)) FailAt(CurrentPath(), Quote(included) + ": " + *reason);
            const auto file = ResolveInside(assetsFolder(), included);
            if (!std::filesystem::is_regular_file(file))
                FailAt(CurrentPath(), "missing file " + Quote(included) + " (" + file.string() + ")");
            ReadDocuments(included, out, reading);
        }
    }
    reading.erase(fileName);
    out.push_back(Document{fileName, std::move(json)});
}

void SceneLoader::Run(const std::vector<Document>& documents) {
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
            _templateFixupsBefore = _templateFixups.size();
            auto root = BuildObject(templates[i]);
            if (FindTemplate(root->name()))
                FailAt(CurrentPath(), "a template named " + Quote(root->name()) + " exists already");
            _newTemplates.push_back(std::move(root));
        }
    }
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
    RunFixups(_sceneFixups, _sceneFixups.size());

    // Only now does anything reach the scene: the load is all or nothing, and
    // every component awakes with its fields and references set.
    for (auto& t : _newTemplates) _scene.AddTemplate(std::move(t));
    _newTemplates.clear();
    for (auto& root : _newRoots) _scene.Root().AttachChild(std::move(root), -1);
    _newRoots.clear();
}

void SceneLoader::RunFixups(std::vector<Fixup>& fixups, std::size_t end) {
    // Fixups run in the order they were recorded; the file of each names it in messages.
    const std::string file = this->file();
    const std::size_t stop = std::min(end, fixups.size());
    for (std::size_t i = 0; i < stop; ++i) {
        if (!fixups[i].run) continue;
        auto run = std::move(fixups[i].run);
        fixups[i].run = nullptr;
        location().SetFile(fixups[i].file);
        try {
            run();
        } catch (const SceneLoadException&) {
            throw;
        } catch (const std::exception& e) {
            throw SceneLoadException(fixups[i].file + ": " + e.what());
        }
    }
    location().SetFile(file);
}

bool SceneLoader::IsRectTransform(const Component& transform) const {
    return _rectTransform && transform.GetTypeInfo().IsA(*_rectTransform);
}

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
        if (json.contains("transform") || !_rectTransform) {
            if (json.contains("rect")) {
                PathScope scope(*this, "rect");
                FailAt(CurrentPath(), "component type \"RectTransform\" is not registered");
            }
            transform = std::make_unique<Transform>();
        } else {
            transform = _rectTransform->create();
        }
        object->AttachComponent(std::move(transform));
    }
    ApplyObject(json, *object, json.contains("template"));
    return object;
}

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
                if (_rectTransform && info == _rectTransform)
                    FailAt(CurrentPath(), "the transform is set with \"rect\" or \"transform\" of the object");
                if (!info->create) FailAt(CurrentPath(), "component type " + Quote(typeName) + " cannot be created");
            }
            Component* component = nullptr;
            if (merging) {
                for (const auto& existing : object.components()) {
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
                ApplyObject(entry, *existing, true);
            } else {
                object.AttachChild(BuildObject(entry), -1);
            }
        }
    }
}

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
            throw;
        } catch (const std::exception& e) {
            FailAt(CurrentPath(), e.what());
        }
    }
}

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

void SceneLoader::At(const std::string& file, const char* list, std::size_t index) {
    location().SetFile(file);
    location().Clear();
    location().Push(list);
    location().Push(index);
}

void SceneLoader::ResolveLater(std::function<void()> fixup) {
    (_inTemplates ? _templateFixups : _sceneFixups).push_back(Fixup{file(), std::move(fixup)});
}

GameObject* SceneLoader::FindObject(const std::string& path) const {
    if (path.empty()) return nullptr;
    for (const auto& root : _newRoots)
        if (GameObject* found = FindInTree(*root, path)) return found;
    if (GameObject* found = _scene.Find(path)) return found;
    for (const auto& t : _newTemplates)
        if (GameObject* found = FindInTree(*t, path)) return found;
    const std::string first = path.substr(0, path.find('/'));
    if (GameObject* t = _scene.FindTemplate(first)) return FindInTree(*t, path);
    return nullptr;
}

}  // namespace Engine
