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

#include "engine/core/CloneMap.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/LoadContext.h"

namespace Engine {

class Component;
template <class T>
class TypeBuilder;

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
    const TypeInfo* base = nullptr;                      // a configurable base class, whose fields come first
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    bool IsA(const TypeInfo& other) const;
    // Copies the configured fields of this type and its bases.
    void CopyFields(const Component& source, Component& target, const CloneMap& map) const;
};

}  // namespace Engine

// Declares the type description of a component; put it first in the class body
// (it leaves the access at public).
#define ENGINE_COMPONENT(Type)                              \
public:                                                     \
    const ::Engine::TypeInfo& GetTypeInfo() const override; \
    static constexpr std::string_view kTypeName = #Type;

// Defines it, in the component's source file.
#define ENGINE_DEFINE_COMPONENT(Type) \
    const ::Engine::TypeInfo& Type::GetTypeInfo() const { return ::Engine::TypeInfoOf<Type>(); }

// As ENGINE_COMPONENT, with a registry name of its own, for types whose class names
// repeat in different namespaces ("Admob.InterAd", "VantorAds.InterAd").
#define ENGINE_COMPONENT_NAMED(Type, Name)                  \
public:                                                     \
    const ::Engine::TypeInfo& GetTypeInfo() const override; \
    static constexpr std::string_view kTypeName = Name;
