/*
 * Derives an image's preferred size from its sprite and works out the rectangle the sprite is
 * drawn into. A new sprite can change the preferred size and so marks the layout; preserveAspect
 * affects only DrawRect and marks the vertices.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(Image)

void Image::Describe(TypeBuilder<Image>& type) {
    type.Base<Graphic>();
    type.Field("sprite", &Image::_sprite);
    type.Field("preserveAspect", &Image::_preserveAspect);
}

void Image::SetSprite(SpritePtr sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    SetLayoutDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (value == _preserveAspect) return;
    _preserveAspect = value;
    SetVerticesDirty();
}

float Image::preferredWidth() const {
    // No sprite, or a scale that cannot be divided by, gives a preferred size of 0.
    if (!_sprite || _sprite->pixelsPerUnit() <= 0) return 0;
    // A sprite 200 pixels wide at 50 pixels per unit prefers 400.
    return _sprite->rect().width * 100 / _sprite->pixelsPerUnit();
}

float Image::preferredHeight() const {
    if (!_sprite || _sprite->pixelsPerUnit() <= 0) return 0;
    return _sprite->rect().height * 100 / _sprite->pixelsPerUnit();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !_sprite) return;
    // With both anchors at the same point the size delta is the full size, independent of the
    // parent's.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    if (!_preserveAspect || !_sprite || _sprite->rect().width <= 0 || _sprite->rect().height <= 0) return r;
    const float spriteRatio = _sprite->rect().width / _sprite->rect().height;
    const float rectRatio = r.height > 0 ? r.width / r.height : 0;
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        // The spare height is split by the pivot: a 200x100 sprite in a 100x100 rectangle is 50
        // high and, at pivot 0.5, moves up by 25.
        r.y += (r.height - h) * rt->pivot().y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * rt->pivot().x;
        r.width = w;
    }
    return r;
}

}  // namespace Engine
