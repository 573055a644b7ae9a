#pragma once
// Alpha and touch switches for a whole subtree. Values multiply down the tree:
// an object's alpha is the product of the alphas of every group on it and above
// it; it takes pointer events only if every such group blocks raycasts, and its
// controls react only if every such group is interactable.
//
//   group.SetAlpha(0.5f);
//   group.SetBlocksRaycasts(false);            // taps pass through the page
//   float a = CanvasGroup::GetAlphaInHierarchy(image.gameObject());

#include "engine/core/Component.h"

namespace Engine {

template <class T>
class TypeBuilder;
class GameObject;

class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)

public:
    float alpha() const { return _alpha; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    bool interactable() const { return _interactable; }
    void SetAlpha(float value);  // clamped to 0..1
    void SetBlocksRaycasts(bool value);
    void SetInteractable(bool value);

    // Over the enabled groups on the object and its ancestors.
    static float GetAlphaInHierarchy(const GameObject& object);
    static bool BlocksRaycastsInHierarchy(const GameObject& object);
    static bool InteractableInHierarchy(const GameObject& object);

    static void Describe(TypeBuilder<CanvasGroup>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float _alpha = 1;
    bool _blocksRaycasts = true;
    bool _interactable = true;
};

}  // namespace Engine
