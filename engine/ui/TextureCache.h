#pragma once
// Pictures that come and go with what shows them (the cards of a long list): one
// texture per file, shared by everything that holds it, and freed with its pixels
// when the last holder lets it go. The cache itself holds no texture: it only finds
// the one that someone still has, so a file is loaded again only after it was let go.
//
//   std::shared_ptr<Engine::Texture> picture = Engine::TextureCache::Get(file);   // loads or shares
//   image.SetSprite(Engine::Sprite::Create(picture));
//   image.SetSprite(nullptr);           // the last holder: the texture is freed
//   Engine::TextureCache::IsHeld(file); // false
//
// Loading goes through Texture::Load (and throws what it throws). Main thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/ui/Texture.h"

namespace Engine {

class TextureCache {
public:
    static std::shared_ptr<Texture> Get(const std::string& file);
    // Whether some holder still has the texture of `file`.
    static bool IsHeld(const std::string& file);
    // How many files have a texture that someone holds.
    static std::size_t HeldCount();
};

}  // namespace Engine
