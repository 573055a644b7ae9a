#pragma once
// Draws a sprite (or a plain rectangle of its colour when it has none) over its
// object's rectangle, tinted by its colour. Its preferred size is the sprite's
// size in pixels at 100 pixels per unit.
//
//   image.SetSprite(Engine::Sprite::Create(texture));
//   image.SetNativeSize();
//
// preserveAspect asks the renderer to fit the sprite inside the rectangle keeping
// its aspect ratio (DrawRect() gives that rectangle).

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)

public:
    const SpritePtr& sprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    // The local rectangle (relative to the pivot) the sprite is drawn into.
    Rect DrawRect() const;

    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Describe(TypeBuilder<Image>& type);

private:
    SpritePtr _sprite;
    bool _preserveAspect = false;
};

}  // namespace Engine
