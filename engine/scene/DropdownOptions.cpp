/*
 * Fills the Dropdown beside it with the configured options once, on waking, and leaves the
 * dropdown's selected value as it was configured.
 */
#include "engine/scene/DropdownOptions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Dropdown.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(DropdownOptions)

void DropdownOptions::Describe(TypeBuilder<DropdownOptions>& type) { type.Field("options", &DropdownOptions::options); }

void DropdownOptions::Awake() {
    Dropdown* dropdown = GetComponent<Dropdown>();
    if (!dropdown) {
        Log::Warning("DropdownOptions on \"{}\" finds no Dropdown on its object", gameObject().Path());
        return;
    }
    // Options that are already there win: the configured list is then ignored as a whole, not
    // merged into them.
    if (!dropdown->options().empty()) return;
    // The configured value survives: AddOptions clamps it into the new options.
    const int value = dropdown->value();
    dropdown->AddOptions(options);
    dropdown->SetValueWithoutNotify(value);
}

}  // namespace Engine
