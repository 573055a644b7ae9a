#pragma once
// Makes a picture of a whole texture, as native ads and the carousel deliver their
// images.
//
//   Engine::SpritePtr icon = Texture2DConverterToSprite::Convert(texture);

#include <memory>

#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"

class Texture2DConverterToSprite {
public:
    Texture2DConverterToSprite() = delete;

    // The rectangle (0, 0, width, height), pivot at the centre, 100 pixels per
    // unit. A missing texture throws ArgumentException.
    static Engine::SpritePtr Convert(const std::shared_ptr<Engine::Texture>& texture);
};
