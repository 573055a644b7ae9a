#pragma once
// Re-fits the height of a text element to its text at the element's current width.
// Texts with automatic font sizing keep their height: their font shrinks instead.
// At a text scale above 1 a text stretched over its parent grows no taller than it,
// and one placed by hand outside a layout group no taller than `configuredHeight`
// (the height it was given, when known); the text then takes the largest size
// that room holds.

namespace Engine {
class Text;
}

namespace Assets::Scripts {

class TextAutoSizeExtension {
public:
    static void ReboundRectTransformHeightFitText(Engine::Text& text, float configuredHeight = 0);
};

}  // namespace Assets::Scripts
