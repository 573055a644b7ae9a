#pragma once
// Re-fits the height of a text element to its text at the element's current width.
// Texts with automatic font sizing keep their height: their font shrinks instead.

namespace Engine {
class Text;
}

namespace Assets::Scripts {

class TextAutoSizeExtension {
public:
    static void ReboundRectTransformHeightFitText(Engine::Text& text);
};

}  // namespace Assets::Scripts
