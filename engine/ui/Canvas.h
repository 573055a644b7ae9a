#pragma once
// A canvas is the root of a drawn interface tree. Root canvases (those with no
// canvas above them) cover the screen and are drawn in sortingOrder: a higher
// order draws above and takes pointer events first; equal orders keep scene
// order (later above). A canvas inside another is part of its root's drawing.
//
//   auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
//   canvas.SetSortingOrder(3);
//   canvas.worldCamera = &camera;
//   Canvas* root = Canvas::RootCanvasOf(someChild.gameObject());
//
// How a renderer walks the interface: take Canvas::RootCanvases() (sorted, bottom
// first) and for each one walk its tree in child order, parent before children
// (UiDrawList does exactly this and hands out what to draw). Canvases are drawn
// in screen space; the camera is kept for world conversions (tap effects).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

namespace Engine {

template <class T>
class TypeBuilder;
class GameObject;
class RectTransform;

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)

public:
    Ref<Camera> worldCamera;

    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    bool isRootCanvas() const;
    // The topmost canvas above (or on) this canvas's object.
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // The root canvas an object is drawn on, or nullptr when it is on none.
    static Canvas* RootCanvasOf(const GameObject& object);
    // Enabled root canvases of active objects, bottom first (sorting order, then
    // scene order).
    static std::vector<Canvas*> RootCanvases();
    // Rebuilds every dirty layout now (before reading sizes that layouts set).
    static void ForceUpdateCanvases();

    static void Describe(TypeBuilder<Canvas>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int _sortingOrder = 0;
};

}  // namespace Engine
