#include "app/localization/TextAutoSizeExtension.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextScale.h"

namespace Assets::Scripts {

void TextAutoSizeExtension::ReboundRectTransformHeightFitText(Engine::Text& text, float configuredHeight) {
    if (text.enableAutoSizing()) return;
    auto* rect = text.gameObject().GetTransform<Engine::RectTransform>();
    if (!rect) return;
    // The parent's layout decides the text's width; bring it up to date first.
    if (Engine::RectTransform* parent = rect->parentRectTransform())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
    float height = text.GetPreferredValues(rect->rect().width, 0).y;
    // At a larger text scale a caption stretched over its control (a button's label)
    // stays inside it: the text then takes the largest size the control holds
    // instead of running over its neighbours.
    const Engine::RectTransform* parent = rect->parentRectTransform();
    if (Engine::TextScale::factor() > 1 && parent) {
        if (rect->anchorMin().y == 0 && rect->anchorMax().y == 1) {
            height = std::min(height, parent->rect().height);
        } else if (configuredHeight > 0 && !parent->GetComponent<Engine::LayoutGroup>()) {
            // A text placed by hand among others keeps the room it was given.
            height = std::min(height, configuredHeight);
        }
    }
    rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
}

}  // namespace Assets::Scripts
