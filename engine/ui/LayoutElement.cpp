/*
 * Holds the size overrides of one object and tells the layout when they change. The component puts
 * itself in its RectTransform's parts, where the rebuild looks it up, and the setters, enabling
 * and disabling all end in Changed, which counts a UI change and marks the rectangle for the next
 * layout pass.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(LayoutElement)

void LayoutElement::Describe(TypeBuilder<LayoutElement>& type) {
    type.Field("ignoreLayout", &LayoutElement::_ignoreLayout);
    type.Field("minWidth", &LayoutElement::_minWidth);
    type.Field("minHeight", &LayoutElement::_minHeight);
    type.Field("preferredWidth", &LayoutElement::_preferredWidth);
    type.Field("preferredHeight", &LayoutElement::_preferredHeight);
    type.Field("flexibleWidth", &LayoutElement::_flexibleWidth);
    type.Field("flexibleHeight", &LayoutElement::_flexibleHeight);
}

void LayoutElement::Changed() {
    UiChangeCounter::Bump();
    // No mark is made while a rebuild runs, and an object without a RectTransform only counts the
    // change.
    if (RectTransform* rt = UiWalk::AsRect(gameObject()); rt && !LayoutRebuilder::IsRebuilding())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Setting the value already held does nothing, so code may repeat it every frame without causing a
// rebuild.
#define AC_LAYOUT_SETTER(Name, field, Type)     \
    void LayoutElement::Set##Name(Type value) { \
        if (value == field) return;             \
        field = value;                          \
        Changed();                              \
    }
AC_LAYOUT_SETTER(IgnoreLayout, _ignoreLayout, bool)
AC_LAYOUT_SETTER(MinWidth, _minWidth, float)
AC_LAYOUT_SETTER(MinHeight, _minHeight, float)
AC_LAYOUT_SETTER(PreferredWidth, _preferredWidth, float)
AC_LAYOUT_SETTER(PreferredHeight, _preferredHeight, float)
AC_LAYOUT_SETTER(FlexibleWidth, _flexibleWidth, float)
AC_LAYOUT_SETTER(FlexibleHeight, _flexibleHeight, float)
#undef AC_LAYOUT_SETTER

void LayoutElement::Awake() {
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) rt->uiParts().layoutElement = this;
}

// The rebuild counts only active and enabled elements, so switching one changes the layout even
// with the same values.
void LayoutElement::OnEnable() { Changed(); }
void LayoutElement::OnDisable() { Changed(); }

void LayoutElement::OnDestroy() {
    // The slot is cleared only if it still points here; another component may have taken it since.
    if (RectTransform* rt = UiWalk::AsRect(gameObject()); rt && rt->uiParts().layoutElement == this)
        rt->uiParts().layoutElement = nullptr;
}

}  // namespace Engine
