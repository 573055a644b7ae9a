#pragma once
// Registers every interface component type (RectTransform, Canvas, CanvasGroup,
// Camera, Image, Text, Button, Toggle, Slider, Dropdown, ScrollRect, RectMask2D,
// LayoutElement, VerticalLayoutGroup, HorizontalLayoutGroup, ContentSizeFitter)
// under its class name, for scene files:
//
//   Engine::RegisterUiComponents(Engine::ComponentRegistry::Global());

namespace Engine {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace Engine
