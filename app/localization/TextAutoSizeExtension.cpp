/*
 * Sets a text's height to the preferred height at its current width, leaving early for auto-sized
 * texts and for objects without a RectTransform.
 */
#include "app/localization/TextAutoSizeExtension.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Assets::Scripts {

void TextAutoSizeExtension::ReboundRectTransformHeightFitText(Engine::Text& text) {
    if (text.enableAutoSizing()) return;
    auto* rect = text.gameObject().GetTransform<Engine::RectTransform>();
    if (!rect) return;
    // The parent's layout decides the text's width; bring it up to date first.
    if (Engine::RectTransform* parent = rect->parentRectTransform())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
    // The width is read only after the parent's rebuild; read earlier, it could be stale and give
    // a height for the wrong line breaks.
    const Engine::Vector2 preferred = text.GetPreferredValues(rect->rect().width, 0);
    rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, preferred.y);
}

}  // namespace Assets::Scripts
