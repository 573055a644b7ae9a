/*
 * Registers the accessibility overrides as fields for configuration; each setter stores a changed
 * value and then bumps UiChangeCounter, the signal on which the accessibility tree rebuilds at its
 * next read.
 */
#include "engine/ui/AccessibleLabel.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(AccessibleLabel)

void AccessibleLabel::Describe(TypeBuilder<AccessibleLabel>& type) {
    type.Field("label", &AccessibleLabel::_label);
    type.Field("role", &AccessibleLabel::_role);
    type.Field("hidden", &AccessibleLabel::_hidden);
    type.Field("tabIndex", &AccessibleLabel::_tabIndex);
}

// An equal value returns before the bump, so setting the same index over and over causes no
// rebuild.
void AccessibleLabel::SetTabIndex(int value) {
    if (value == _tabIndex) return;
    _tabIndex = value;
    UiChangeCounter::Bump();
}

void AccessibleLabel::SetLabel(std::string value) {
    if (value == _label) return;
    _label = std::move(value);
    UiChangeCounter::Bump();
}

void AccessibleLabel::SetRole(std::string value) {
    if (value == _role) return;
    _role = std::move(value);
    UiChangeCounter::Bump();
}

void AccessibleLabel::SetHidden(bool value) {
    if (value == _hidden) return;
    _hidden = value;
    UiChangeCounter::Bump();
}

}  // namespace Engine
