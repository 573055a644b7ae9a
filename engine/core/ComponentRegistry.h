#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

struct TypeInfo;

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
