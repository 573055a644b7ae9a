#pragma once
// The options of a Dropdown on the same object, from configuration: the dropdown
// itself keeps its options as run-time data, so a scene file lists them here.
// They are added when the object wakes, unless the dropdown has options already.
//
//   "components": [{"type": "Dropdown", "captionText": "...", ...},
//                  {"type": "DropdownOptions", "options": ["English", "Русский"]}]

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

template <class T>
class TypeBuilder;

class DropdownOptions : public Component {
    ENGINE_COMPONENT(DropdownOptions)

public:
    std::vector<std::string> options;

    static void Describe(TypeBuilder<DropdownOptions>& type);

protected:
    void Awake() override;
};

}  // namespace Engine
