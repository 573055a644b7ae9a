#pragma once
// Run-time description of a component type: how to make one, which fields are set
// by configuration, and which methods configuration may call. One description per
// type serves both copying a template (Instantiate) and loading a scene file.
//
// In the header of a component:
//     class Spinner : public Engine::Component {
//         ENGINE_COMPONENT(Spinner)
//     public:
//         float speed = 1;
//         Engine::Ref<Engine::GameObject> target;
//         void Reverse();
//         static void Describe(Engine::TypeBuilder<Spinner>& type);
//     };
// In its source file (which includes "engine/core/TypeBuilder.h"):
//     ENGINE_DEFINE_COMPONENT(Spinner)
//     void Spinner::Describe(Engine::TypeBuilder<Spinner>& type) {
//         type.Field("speed", &Spinner::speed);
//         type.Field("target", &Spinner::target);
//         type.Method("Reverse", &Spinner::Reverse);
//     }
// Fields that are not described are run-time state: a copy starts with them fresh.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

class Component;
class GameObject;
class Object;
template <class T>
class TypeBuilder;

// Maps each object of a copied tree to its copy, so that references into the tree
// can be re-pointed.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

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

// The argument a configured call passes to its method, if any.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

enum class MethodArgKind { None, Bool, Int, Float, String };

struct FieldInfo {
    std::string name;
    std::function<void(const Component& source, Component& target, const CloneMap& map)> copy;
    std::function<void(const nlohmann::json& value, Component& target, LoadContext& context)> load;
};

struct MethodInfo {
    std::string name;
    MethodArgKind argKind = MethodArgKind::None;
    std::function<void(Component& target, const MethodArg& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    const std::type_info* type = nullptr;
    const TypeInfo* base = nullptr;  // a configurable base class, whose fields come first
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    bool IsA(const TypeInfo& other) const;
    // Copies the configured fields of this type and its bases.
    void CopyFields(const Component& source, Component& target, const CloneMap& map) const;
};

// Component types by name, for scene files. Each layer registers its types once
// at start-up (RegisterEngineComponents, and the layers above theirs).
class ComponentRegistry {
public:
    static ComponentRegistry& Global();

    void Register(const TypeInfo& info);
    template <class T>
    void Register();  // defined in TypeBuilder.h

    // Throws KeyNotFoundException naming the type when it is not registered.
    const TypeInfo& Get(std::string_view name) const;
    const TypeInfo* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, const TypeInfo*> _types;
};

}  // namespace Engine

// Declares the type description of a component; put it first in the class body
// (it leaves the access at public).
#define ENGINE_COMPONENT(Type)                                      \
public:                                                             \
    const ::Engine::TypeInfo& GetTypeInfo() const override;         \
    static constexpr std::string_view kTypeName = #Type;

// Defines it, in the component's source file.
#define ENGINE_DEFINE_COMPONENT(Type) \
    const ::Engine::TypeInfo& Type::GetTypeInfo() const { return ::Engine::TypeInfoOf<Type>(); }

// As ENGINE_COMPONENT, with a registry name of its own, for types whose class names
// repeat in different namespaces ("Admob.InterAd", "VantorAds.InterAd").
#define ENGINE_COMPONENT_NAMED(Type, Name)                          \
public:                                                             \
    const ::Engine::TypeInfo& GetTypeInfo() const override;         \
    static constexpr std::string_view kTypeName = Name;
