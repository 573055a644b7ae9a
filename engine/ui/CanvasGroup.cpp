/*
 * Answers what alpha, raycast blocking and interactability an object ends up with by walking up
 * from it at each query. Nothing is cached, so an object moved to another parent needs no update
 * here. The setters and the enable and disable hooks bump UiChangeCounter for those who do keep
 * results. Awake puts the group into its RectTransform's uiParts, the slot the walk reads.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

// The enabled groups on an object: the registered one of a RectTransform, or a
// search on other objects.
template <class F>
void ForEachGroupUp(const GameObject& object, F&& f) {
    // The walk stops below the scene root, or as soon as f returns false. A group that is disabled
    // or on an inactive object is passed over as if it were absent.
    for (const GameObject* o = &object; o && !o->IsSceneRoot(); o = o->parent()) {
        if (const RectTransform* rt = UiWalk::AsRect(*o)) {
            if (const CanvasGroup* g = rt->uiParts().canvasGroup; g && g->isActiveAndEnabled()) {
                if (!f(*g)) return;
            }
        } else if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            if (!f(*g)) return;
        }
    }
}

}  // namespace

ENGINE_DEFINE_COMPONENT(CanvasGroup)

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::_alpha);
    type.Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts);
    type.Field("interactable", &CanvasGroup::_interactable);
}

void CanvasGroup::SetAlpha(float value) {
    // Clamped before the comparison, so 1.5 on a group already at 1 counts as no change.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == _alpha) return;
    _alpha = value;
    UiChangeCounter::Bump();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == _blocksRaycasts) return;
    _blocksRaycasts = value;
    UiChangeCounter::Bump();
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    UiChangeCounter::Bump();
}

float CanvasGroup::GetAlphaInHierarchy(const GameObject& object) {
    float alpha = 1;
    ForEachGroupUp(object, [&](const CanvasGroup& g) {
        // Nested groups at 0.5 and 0.4 give 0.2; with no group the result stays 1.
        alpha *= g._alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::BlocksRaycastsInHierarchy(const GameObject& object) {
    bool blocks = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) {
        // The value read is also the signal to go on: one false ends the walk, and no group higher
        // up can turn it back to true.
        blocks = g._blocksRaycasts;
        return blocks;
    });
    return blocks;
}

bool CanvasGroup::InteractableInHierarchy(const GameObject& object) {
    bool interactable = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) {
        interactable = g._interactable;
        return interactable;
    });
    return interactable;
}

void CanvasGroup::Awake() {
    if (RectTransform* rt = UiWalk::AsRect(gameObject())) rt->uiParts().canvasGroup = this;
}

void CanvasGroup::OnEnable() { UiChangeCounter::Bump(); }
void CanvasGroup::OnDisable() { UiChangeCounter::Bump(); }

void CanvasGroup::OnDestroy() {
    if (RectTransform* rt = UiWalk::AsRect(gameObject()); rt && rt->uiParts().canvasGroup == this)
        rt->uiParts().canvasGroup = nullptr;
}

}  // namespace Engine
