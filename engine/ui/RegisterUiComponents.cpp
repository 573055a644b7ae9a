/*
 * Fills the given component registry with the interface's component classes, one Register call per
 * class, so each class's own header has to be included here. Selectable, whose constructor is
 * protected, is not in the list; the concrete controls such as Button and Slider are registered
 * instead. Nothing is kept between calls, and only the registry passed in is touched. A new
 * component type needs both its include and its own line for this function to register it.
 */
#include "engine/ui/RegisterUiComponents.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/AccessibleLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>();
    registry.Register<Camera>();
    registry.Register<Canvas>();
    registry.Register<CanvasGroup>();
    registry.Register<RectMask2D>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<Slider>();
    registry.Register<Dropdown>();
    registry.Register<InputField>();
    registry.Register<ScrollRect>();
    registry.Register<ListView>();
    registry.Register<LayoutElement>();
    registry.Register<VerticalLayoutGroup>();
    registry.Register<HorizontalLayoutGroup>();
    registry.Register<ContentSizeFitter>();
    registry.Register<AccessibleLabel>();
}

}  // namespace Engine
