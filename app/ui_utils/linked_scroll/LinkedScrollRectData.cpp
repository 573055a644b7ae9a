/*
 * Exposes the link and the drag threshold to scene files; LinkedScrollRect reads both through the
 * getters while a drag runs.
 */
#include "app/ui_utils/linked_scroll/LinkedScrollRectData.h"

#include "engine/core/TypeBuilder.h"

namespace UI::LinkedScroll {

ENGINE_DEFINE_COMPONENT(LinkedScrollRectData)

void LinkedScrollRectData::Describe(Engine::TypeBuilder<LinkedScrollRectData>& type) {
    type.Field("linkedScrollRect", &LinkedScrollRectData::linkedScrollRect);
    type.Field("minMagnitudeToDrag", &LinkedScrollRectData::minMagnitudeToDrag);
}

}  // namespace UI::LinkedScroll
