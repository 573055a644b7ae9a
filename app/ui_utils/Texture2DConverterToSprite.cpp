/*
 * Turns a whole texture into a sprite, refusing a null pointer before its size is read.
 */
#include "app/ui_utils/Texture2DConverterToSprite.h"

#include "engine/core/Exceptions.h"

Engine::SpritePtr Texture2DConverterToSprite::Convert(const std::shared_ptr<Engine::Texture>& texture) {
    if (!texture) throw Engine::ArgumentException("Texture2DConverterToSprite.Convert: texture is not set");
    // A 200 x 100 texture becomes 2 x 1 units.
    const Engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Engine::Sprite::Create(texture, whole, {0.5f, 0.5f}, 100);
}
