#pragma once
// The pixels the SDL front end keeps in a Texture's handle: a decoded RGBA surface.
// The renderer makes its own GPU or software texture from it when it first draws
// the picture. The tag tells these handles from those other code may have set.
//
//   auto texture = Engine::Texture::Load("pictures/card1.png");   // via SdlTextureLoader
//   if (auto* pixels = Engine::SdlPixels::Of(*texture)) ... pixels->surface ...

#include <cstdint>

struct SDL_Surface;

namespace Engine {

class Texture;

struct SdlPixels {
    static constexpr std::uint32_t kTag = 0x53444C50;  // "SDLP"
    std::uint32_t tag = kTag;
    SDL_Surface* surface = nullptr;

    explicit SdlPixels(SDL_Surface* s) : surface(s) {}
    ~SdlPixels();
    SdlPixels(const SdlPixels&) = delete;
    SdlPixels& operator=(const SdlPixels&) = delete;

    // The pixels of a texture loaded by SdlTextureLoader, or nullptr.
    static const SdlPixels* Of(const Texture& texture);
};

}  // namespace Engine
