#include "engine/render/SdlTextureLoader.h"

#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/render/SdlPixels.h"
#include "engine/ui/Texture.h"

namespace Engine {

namespace {

// The picture's pixels in RGBA32; throws IOException when it cannot be decoded.
SDL_Surface* Decode(const std::string& content, const std::string& file) {
    SDL_RWops* memory = SDL_RWFromConstMem(content.data(), static_cast<int>(content.size()));
    SDL_Surface* decoded = memory ? IMG_Load_RW(memory, 1) : nullptr;
    if (!decoded) throw IOException("cannot decode the picture " + file + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) throw IOException("cannot convert the picture " + file + ": " + SDL_GetError());
    return rgba;
}

}  // namespace

SdlPixels::~SdlPixels() {
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Surface* SdlPixels::Surface() const {
    if (_tried) return _surface;
    _tried = true;
    try {
        _surface = Decode(_encoded, _source);
    } catch (const Exception& e) {
        Log::Warning("{}; it is not drawn", e.what());
    }
    std::string().swap(_encoded);
    return _surface;
}

// The handle is untyped, so the tag decides whether it counts as SDL pixels; otherwise the result
// is null.
const SdlPixels* SdlPixels::Of(const Texture& texture) {
    const auto* pixels = static_cast<const SdlPixels*>(texture.handle().get());
    return pixels && pixels->tag == kTag ? pixels : nullptr;
}

void SdlTextureLoader::Install() { Texture::SetLoader(&SdlTextureLoader::Load); }

void SdlTextureLoader::Uninstall() { Texture::SetLoader({}); }

std::shared_ptr<Texture> SdlTextureLoader::Load(const std::string& file) {
    // Read through the bounded reader, so that a FIFO or a huge file in place of a
    // picture is refused before the decoder sees it.
    std::string content;
    try {
        content = ReadRegularFile(file, FileCaps::Picture);
    } catch (const FileNotFoundException&) {
        throw FileNotFoundException("no picture at " + file);
    } catch (const Exception& e) {
        throw IOException(std::string("cannot read the picture ") + e.what());
    }
    // PNG and JPEG name their size in the header: their pixels wait until they are
    // first drawn. Other formats are decoded now, for their size.
    int width = 0;
    int height = 0;
    if (Texture::SizeFromHeader(content, width, height)) {
        Texture::CheckPixelCount(width, height, file);
        auto texture = std::make_shared<Texture>(width, height, file);
        texture->SetHandle(std::make_shared<SdlPixels>(std::move(content), file));
        return texture;
    }
    // The other formats' sizes are known once decoded; too large a picture is not kept.
    SDL_Surface* rgba = Decode(content, file);
    try {
        Texture::CheckPixelCount(rgba->w, rgba->h, file);
    } catch (const Exception&) {
        SDL_FreeSurface(rgba);
        throw;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, file);
    texture->SetHandle(std::make_shared<SdlPixels>(rgba));
    return texture;
}

}  // namespace Engine
