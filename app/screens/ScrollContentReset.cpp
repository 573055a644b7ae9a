#include "app/screens/ScrollContentReset.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace UI::UIStates {

void ScrollContentReset::ContentToBasePosition(Engine::ScrollRect* scrollRect) {
    if (!scrollRect) return;
    // A fling that was still gliding when the page left would otherwise carry the
    // content away from the top again on the page's next use.
    scrollRect->StopMovement();
    Engine::RectTransform* content = scrollRect->content.Get();
    if (!content) return;
    const Engine::Vector2 position = content->anchoredPosition();
    content->SetAnchoredPosition({position.x, 0});
}

}  // namespace UI::UIStates
