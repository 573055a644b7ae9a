#pragma once
// The type names of the interface layer, for headers that only pass them around.

namespace Engine {

class Button;
class Camera;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Dropdown;
class EventSystem;
class Font;
class Graphic;
class HorizontalLayoutGroup;
class HorizontalOrVerticalLayoutGroup;
class Image;
class Input;
class LayoutElement;
class LayoutGroup;
class LayoutRebuilder;
class RectMask2D;
class RectTransform;
class Screen;
class ScrollRect;
class Selectable;
class Slider;
class Sprite;
class Text;
class TextMeasurer;
class Texture;
class Toggle;
class UiDrawList;
class UiRuntime;
class VerticalLayoutGroup;
struct PointerEventData;
struct RaycastResult;

}  // namespace Engine
