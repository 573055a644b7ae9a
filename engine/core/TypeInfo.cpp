/*
 * Searches and copies through the chain of type descriptions, keeps the registry that maps names
 * to them, and parses colours and call lists. Lookups walk from the most derived type to its
 * bases, while copying starts at the root. The registry stores pointers only and relies on
 * descriptions that outlive it. Call lists are read in two steps: the shape of each entry is
 * checked at once, its target and method are looked up in a queued closure.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

// The derived type is searched first, so its field hides one of the same name in a base. The
// pointer leads into the fields vector and holds only while that vector is unchanged.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& m : t->methods)
            if (m.name == methodName) return &m;
    }
    return nullptr;
}

// Compares addresses, not names, which works because TypeInfoOf yields a single description per
// type. A type is also itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Bases go first, so where a derived type describes the same member again, its copy is the last to
// write.
void TypeInfo::CopyFields(const Component& source, Component& target, const CloneMap& map) const {
    if (base) base->CopyFields(source, target, map);
    for (const auto& f : fields) f.copy(source, target, map);
}

ComponentRegistry& ComponentRegistry::Global() {
    // Built on first use, so registrations made during static initialisation of other source files
    // find it ready.
    static ComponentRegistry registry;
    return registry;
}

// A second description under the same name replaces the first.
void ComponentRegistry::Register(const TypeInfo& info) { _types[info.name] = &info; }

const TypeInfo& ComponentRegistry::Get(std::string_view name) const {
    if (const TypeInfo* info = Find(name)) return *info;
    throw KeyNotFoundException("unknown component type \"" + std::string(name) + "\"");
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = _types.find(std::string(name));
    return it == _types.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : _types) names.push_back(name);
    // Sorted so that the result does not depend on the iteration order of the map.
    std::sort(names.begin(), names.end());
    return names;
}

void FieldTraits<Color>::Load(const nlohmann::json& value, Color& target, LoadContext& context) {
    // Reads the two digits at `at`; the caller has checked the length. For "8F", v goes 8, 128,
    // 143, and 143 / 255 gives about 0.56.
    auto hex = [&](const std::string& s, std::size_t at) {
        int v = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            char c = s[i];
            v *= 16;
            if (c >= '0' && c <= '9')
                v += c - '0';
            else if (c >= 'a' && c <= 'f')
                v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v += c - 'A' + 10;
            else
                context.Fail("a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        }
        return static_cast<float>(v) / 255.0f;
    };
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        // The size is tested before s[0], so an empty text fails here too. Seven characters are
        // the # and three pairs, nine add the alpha pair.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            context.Fail("a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        target = {hex(s, 1), hex(s, 3), hex(s, 5), s.size() == 9 ? hex(s, 7) : 1.0f};
        return;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Starting from ones makes an array of three opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) context.Fail("a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
            c[i] = value[i].get<float>();
        }
        target = {c[0], c[1], c[2], c[3]};
        return;
    }
    context.Fail("a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

void FieldTraits<ActionList>::Load(const nlohmann::json& value, ActionList& target, LoadContext& context) {
    if (!value.is_array()) context.Fail("an array of calls {\"target\": PATH, \"method\": NAME}");
    // The loaded list replaces earlier persistent calls; the new ones arrive only when the queued
    // closures run.
    target.ClearPersistentCalls();
    for (std::size_t i = 0; i < value.size(); ++i) {
        LoadContext::PathScope scope(context, std::to_string(i));
        const auto& call = value[i];
        // contains has to precede each [] because reading a missing key of a const JSON object is
        // undefined.
        if (!call.is_object() || !call.contains("target") || !call["target"].is_string() || !call.contains("method") ||
            !call["method"].is_string())
            context.Fail("a call {\"target\": PATH, \"method\": NAME}");
        MethodArg argument;
        if (call.contains("arg")) {
            const auto& a = call["arg"];
            // Integers are tested before numbers in general, since is_number is true for both: 5
            // is kept as an int, 5.5 as a float. Without "arg" the argument stays monostate; an
            // explicit null is refused.
            if (a.is_boolean())
                argument = a.get<bool>();
            else if (a.is_number_integer())
                argument = a.get<int>();
            else if (a.is_number())
                argument = a.get<float>();
            else if (a.is_string())
                argument = a.get<std::string>();
            else
                context.Fail("an argument that is a boolean, a number or a string");
        }
        const std::string path = call["target"].get<std::string>();
        const std::string method = call["method"].get<std::string>();
        const std::string at = context.CurrentPath();
        context.ResolveLater([&target, &context, path, method, argument, at] {
            GameObject* object = context.FindObject(path);
            if (!object) context.FailAt(at, "no object at path \"" + path + "\"");
            // "Type.Method" picks the component when several have the method.
            std::string typeName;
            std::string methodName = method;
            // The last dot splits, because a type name may contain dots itself: "Pack.Timer.Stop"
            // gives type "Pack.Timer" and method "Stop".
            if (auto dot = method.rfind('.'); dot != std::string::npos) {
                typeName = method.substr(0, dot);
                methodName = method.substr(dot + 1);
            }
            for (const auto& component : object->components()) {
                const TypeInfo& info = component->GetTypeInfo();
                // The name must be that of the component's own type; naming a base class does not
                // select a derived component. Without a type name, the first component with the
                // method, own or inherited, is taken.
                if (!typeName.empty() && info.name != typeName) continue;
                if (info.FindMethod(methodName)) {
                    target.AddPersistentCall(component.get(), methodName, argument);
                    return;
                }
            }
            context.FailAt(at, fmt::format("no component of \"{}\" has a method \"{}\"", path, method));
        });
    }
}

}  // namespace Engine
