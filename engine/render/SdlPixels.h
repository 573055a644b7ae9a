#pragma once
// The pixels the SDL front end keeps in a Texture's handle: an RGBA surface, decoded
// from the file's bytes when it is first asked for (most pictures of a scene are not
// on screen at start, and decoding them all made up most of the start-up). The
// renderer makes its own GPU or software texture from it when it first draws the
// picture. The tag tells these handles from those other code may have set.
//
//   auto texture = Engine::Texture::Load("pictures/card1.png");   // via SdlTextureLoader
//   if (auto* pixels = Engine::SdlPixels::Of(*texture)) ... pixels->Surface() ...

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace Engine {

class Texture;

struct SdlPixels {
    static constexpr std::uint32_t kTag = 0x53444C50;  // "SDLP"
    std::uint32_t tag = kTag;

    explicit SdlPixels(SDL_Surface* s) : _surface(s), _tried(true) {}
    // Decoded on the first Surface(); `source` names the file in the warning of a
    // picture that cannot be decoded.
    SdlPixels(std::string encoded, std::string source) : _encoded(std::move(encoded)), _source(std::move(source)) {}
    ~SdlPixels();
    SdlPixels(const SdlPixels&) = delete;
    SdlPixels& operator=(const SdlPixels&) = delete;

    // The RGBA32 pixels, or nullptr for a picture that could not be decoded (logged
    // once). Main thread only.
    SDL_Surface* Surface() const;

    // The pixels of a texture loaded by SdlTextureLoader, or nullptr.
    static const SdlPixels* Of(const Texture& texture);

private:
    mutable SDL_Surface* _surface = nullptr;
    mutable bool _tried = false;
    mutable std::string _encoded;
    std::string _source;
};

}  // namespace Engine
