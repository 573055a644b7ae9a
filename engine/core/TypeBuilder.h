/*
 * Turns the member pointers that a component names in Describe into type-erased closures, so
 * copying and loading can work on a plain Component. TypeInfoOf<T>() runs BuildTypeInfo on first
 * use, which passes a TypeBuilder to T::Describe; each Field call then picks the FieldTraits of
 * the member's type at compile time. Plain values are written as soon as they are read. References
 * and call lists instead queue a closure with ResolveLater and find their objects by path when it
 * runs, so the fields being loaded must stay at their addresses until then.
 */
#pragma once
// Builds a TypeInfo from a component's Describe function, and the FieldTraits that
// say how a field of each value type is copied and read from JSON.
//
// A new value type becomes configurable by specialising FieldTraits:
//     template <> struct Engine::FieldTraits<MyCurve> {
//         static void Copy(const MyCurve& s, MyCurve& d, const CloneMap&) { d = s; }
//         static void Load(const nlohmann::json& j, MyCurve& d, LoadContext& c);
//     };

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace Engine {

// Left undefined on purpose of the language rules: a Field whose type has no specialisation fails
// to compile. The second parameter exists for specialisations that select a group of types with
// enable_if.
template <class T, class = void>
struct FieldTraits;

// Declared ahead because Base calls it, while its definition needs BuildTypeInfo and so the
// complete TypeBuilder.
template <class T>
const TypeInfo& TypeInfoOf();

// Numbers, flags, texts and enumerations (written as their number).
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
    static void Copy(const T& source, T& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, T& target, LoadContext& context) {
        // bool has to come first: is_integral_v<bool> is true, so the next branch would demand a
        // number for a flag.
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) context.Fail("a boolean");
            target = value.get<bool>();
        } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
            // The JSON library keeps 2 and 2.0 apart: 2.0 counts as floating and is refused here,
            // while the last branch takes both 2 and 2.5 for a float field.
            if (!value.is_number_integer()) context.Fail("an integer");
            target = static_cast<T>(value.get<long long>());
        } else {
            if (!value.is_number()) context.Fail("a number");
            target = value.get<T>();
        }
    }
};

template <>
struct FieldTraits<std::string> {
    static void Copy(const std::string& source, std::string& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, std::string& target, LoadContext& context) {
        if (!value.is_string()) context.Fail("a string");
        target = value.get<std::string>();
    }
};

template <>
struct FieldTraits<Vector2> {
    static void Copy(const Vector2& source, Vector2& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, Vector2& target, LoadContext& context) {
        // The array test comes first because size() also answers for objects and scalars. The
        // reads below rely on Fail not returning.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            context.Fail("an array of two numbers");
        target = {value[0].get<float>(), value[1].get<float>()};
    }
};

template <>
struct FieldTraits<Vector3> {
    static void Copy(const Vector3& source, Vector3& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, Vector3& target, LoadContext& context) {
        if (!value.is_array() || (value.size() != 2 && value.size() != 3))
            context.Fail("an array of two or three numbers");
        for (const auto& v : value)
            if (!v.is_number()) context.Fail("an array of two or three numbers");
        // Two numbers are enough for flat positions: [3, 4] gives (3, 4, 0). The z of an earlier
        // value is overwritten, not kept.
        target = {value[0].get<float>(), value[1].get<float>(), value.size() == 3 ? value[2].get<float>() : 0.0f};
    }
};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with components 0..1.
template <>
struct FieldTraits<Color> {
    static void Copy(const Color& source, Color& target, const CloneMap&) { target = source; }
    static void Load(const nlohmann::json& value, Color& target, LoadContext& context);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Copy(const std::vector<T>& source, std::vector<T>& target, const CloneMap& map) {
        // Clearing first makes resize build every element anew, so nothing of the target's earlier
        // elements survives in the copy.
        target.clear();
        target.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) FieldTraits<T>::Copy(source[i], target[i], map);
    }
    static void Load(const nlohmann::json& value, std::vector<T>& target, LoadContext& context) {
        if (!value.is_array()) context.Fail("an array");
        target.clear();
        // Sized once, before any element loads: a Ref element queues a closure that holds the
        // address of target[i], and growing the vector in the loop would move the elements away
        // from under it.
        target.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Adds the index to the context's path while this element loads, so an error in the
            // third element is reported at index 2.
            LoadContext::PathScope scope(context, std::to_string(i));
            FieldTraits<T>::Load(value[i], target[i], context);
        }
    }
};

// References: re-pointed into a copied tree; in files, the path of the object.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Copy(const Ref<T>& source, Ref<T>& target, const CloneMap& map) {
        // Only a live target can lie inside the copied tree: the address of a dead
        // one may since have been reused by an object of that tree.
        if (Object* copy = map.Find(source.Get())) {
            target = dynamic_cast<T*>(copy);
        } else {
            // A target outside the copied tree is shared with the source; an empty reference stays
            // empty.
            target = source;
        }
    }
    static void Load(const nlohmann::json& value, Ref<T>& target, LoadContext& context) {
        if (value.is_null()) {
            target = nullptr;
            return;
        }
        if (!value.is_string()) context.Fail("the path of an object");
        std::string path = value.get<std::string>();
        // Taken now because the path scopes around this field have ended by the time the closure
        // runs, and FailAt still has to name the place of the reference.
        std::string at = context.CurrentPath();
        // The path strings are captured by value, but target and context by reference: the owning
        // component, and the vector if the Ref sits in one, must not move or go away before the
        // queued closures have run.
        context.ResolveLater([&target, path, at, &context] {
            GameObject* object = context.FindObject(path);
            if (!object) context.FailAt(at, "no object at path \"" + path + "\"");
            // Decided at compile time, so GetComponent is not instantiated for GameObject, which
            // is the found object itself and not one of its components.
            if constexpr (std::is_same_v<T, GameObject>) {
                target = object;
            } else {
                T* component = object->GetComponent<T>();
                if (!component) {
                    context.FailAt(at, "object \"" + path + "\" has no component of the expected type");
                }
                target = component;
            }
        });
    }
};

// Configured call lists: [{"target": PATH, "method": NAME, "arg": VALUE?}, ...].
// The method is looked up on the components of the target object.
template <>
struct FieldTraits<ActionList> {
    static void Copy(const ActionList& source, ActionList& target, const CloneMap& map) {
        target.CopyFrom(source, map);
    }
    static void Load(const nlohmann::json& value, ActionList& target, LoadContext& context);
};

// Builds the description of T inside T::Describe.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    // Declares that T extends a configurable type B, whose fields and methods T has too.
    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T>);
        // Only a link is stored, not a copy of the base's fields; lookups and copies follow it.
        // The address stays valid because TypeInfoOf keeps each description in a static.
        _info.base = &TypeInfoOf<B>();
    }

    // Owner is deduced apart from T because &T::member has the type of a pointer into the base
    // class when the member is inherited.
    template <class Owner, class M>
    void Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo field;
        field.name = std::move(name);
        // The casts are unchecked: source and target must both be a T or derived from it.
        // CopyFields and other callers have to pair a description with components of its type.
        field.copy = [member](const Component& source, Component& target, const CloneMap& map) {
            FieldTraits<M>::Copy(static_cast<const T&>(source).*member, static_cast<T&>(target).*member, map);
        };
        field.load = [member](const nlohmann::json& value, Component& target, LoadContext& context) {
            FieldTraits<M>::Load(value, static_cast<T&>(target).*member, context);
        };
        _info.fields.push_back(std::move(field));
    }

    // The overloads are chosen by the parameter list of the method. A const method, or one that
    // returns a value, matches none of them and has to go through MethodFn.
    template <class Owner>
    void Method(std::string name, void (Owner::*method)()) {
        Add(std::move(name), MethodArgKind::None,
            [method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); });
    }
    template <class Owner>
    void Method(std::string name, void (Owner::*method)(int)) {
        // The argument is converted when the call is made, not when the method is described, so a
        // wrong argument shows up as an exception from invoke.
        Add(std::move(name), MethodArgKind::Int,
            [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(ArgAs<int>(a)); });
    }
    template <class Owner>
    void Method(std::string name, void (Owner::*method)(float)) {
        Add(std::move(name), MethodArgKind::Float,
            [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(ArgAs<float>(a)); });
    }
    template <class Owner>
    void Method(std::string name, void (Owner::*method)(bool)) {
        Add(std::move(name), MethodArgKind::Bool,
            [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(ArgAs<bool>(a)); });
    }
    template <class Owner>
    void Method(std::string name, void (Owner::*method)(const std::string&)) {
        Add(std::move(name), MethodArgKind::String,
            [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(ArgAs<std::string>(a)); });
    }
    // Any other callable taking the component (and nothing else).
    template <class F>
    void MethodFn(std::string name, F f) {
        Add(std::move(name), MethodArgKind::None, [f](Component& c, const MethodArg&) { f(static_cast<T&>(c)); });
    }

private:
    template <class A>
    static A ArgAs(const MethodArg& arg) {
        // The exact alternative wins. The one conversion is int to float, since a configured 5 is
        // stored as an int: a float method then receives 5.0f. A missing argument (monostate) or
        // another type throws.
        if (const A* a = std::get_if<A>(&arg)) return *a;
        if constexpr (std::is_same_v<A, float>) {
            if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
        }
        throw ArgumentException("configured call has no argument of the expected type");
    }

    void Add(std::string name, MethodArgKind kind, std::function<void(Component&, const MethodArg&)> invoke) {
        _info.methods.push_back(MethodInfo{std::move(name), kind, std::move(invoke)});
    }

    TypeInfo& _info;
};

// A Describe inherited from a base takes TypeBuilder of that base, which a TypeBuilder<T> does not
// convert to. Such a T is not Describable and gets a description without fields, methods or base
// link.
template <class T>
concept Describable = requires(TypeBuilder<T>& builder) {
    T::Describe(builder);
};

template <class T>
TypeInfo BuildTypeInfo() {
    TypeInfo info;
    info.name = std::string(T::kTypeName);
    info.type = &typeid(T);
    // For an abstract type, or one without a default constructor, make_unique<T>() would not
    // compile; create stays empty, so test it before calling.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (Describable<T>) {
        TypeBuilder<T> builder(info);
        T::Describe(builder);
    }
    return info;
}

// The description of T, built once.
template <class T>
const TypeInfo& TypeInfoOf() {
    // The static gives one address per type, which IsA compares and the registry stores. Describe
    // of T must not ask for TypeInfoOf<T>() itself, as it runs while this static is still being
    // initialised.
    static const TypeInfo info = BuildTypeInfo<T>();
    return info;
}

// The inner call reaches the overload that takes a TypeInfo, because T cannot be deduced for this
// template from the argument.
template <class T>
void ComponentRegistry::Register() {
    Register(TypeInfoOf<T>());
}

}  // namespace Engine
