#pragma once
// The base of what is drawn on a canvas (Image, Text): a colour and whether the
// object is a target for pointer events. A graphic fills its object's rectangle.
//
// Pointer events find the topmost graphic under the pointer that is a raycast
// target (raycastTarget on, enabled, object active, every CanvasGroup above
// blocking raycasts, inside every RectMask2D above); see EventSystem.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

template <class T>
class TypeBuilder;
class RectTransform;
class Canvas;

class Graphic : public Component, public ILayoutElement {
    ENGINE_COMPONENT(Graphic)

public:
    Color color() const { return _color; }
    void SetColor(Color value);
    // A colour the drawn colour is multiplied by, kept apart from color(): what a
    // control's state transition sets (Selectable).
    Color tint() const { return _tint; }
    void SetTint(Color value);
    // color() times tint(), what is drawn.
    Color drawnColor() const {
        return Color{_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
    }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value);

    // The object's RectTransform, or nullptr when the object has a plain Transform
    // (such a graphic is neither drawn nor hit).
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Whether a world (canvas) point hits this graphic; the raycaster has checked
    // the rectangle already, subclasses may refuse more.
    virtual bool Raycast(Vector2 /*worldPoint*/) const { return true; }

    // Marks the layout above for rebuilding and the screen for redrawing.
    void SetLayoutDirty();
    void SetVerticesDirty();

    static void Describe(TypeBuilder<Graphic>& type);

protected:
    Graphic() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
};

}  // namespace Engine
