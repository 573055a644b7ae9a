#pragma once
// Pixels of a picture as the engine knows them: a size and an opaque handle that
// the renderer fills (the SDL front end decodes with SDL_image and keeps its
// texture there). Headless runs need only the size.
//
//   auto texture = Engine::Texture::Load("/assets/pictures/castle/1.png");
//   auto sprite = Engine::Sprite::Create(texture);      // the whole texture
//
// Loading goes through a replaceable loader: Texture::SetLoader(fn). The default
// (headless) loader reads only the size from the PNG or JPEG header and keeps no
// pixels; a file it cannot read throws (FileNotFoundException for a missing
// file, IOException otherwise), and a file whose header it does not know gets a
// 1 x 1 placeholder with a warning in the log. The front end installs a loader
// that decodes the pixels and sets width, height and handle.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Texture {
public:
    using Loader = std::function<std::shared_ptr<Texture>(const std::string& file)>;

    Texture(int width, int height, std::string source = {});

    int width() const { return _width; }
    int height() const { return _height; }
    // The file the texture came from, empty for one made in code.
    const std::string& source() const { return _source; }

    // Renderer-owned pixel data (an SDL texture, a surface, raw RGBA): the engine
    // never looks inside.
    const std::shared_ptr<void>& handle() const { return _handle; }
    void SetHandle(std::shared_ptr<void> handle) { _handle = std::move(handle); }
    void SetSize(int width, int height);

    static std::shared_ptr<Texture> Load(const std::string& file);
    static void SetLoader(Loader loader);  // an empty loader restores the default
    static std::shared_ptr<Texture> LoadHeaderOnly(const std::string& file);
    // The size a PNG or JPEG file's header gives; false for anything else.
    static bool SizeFromHeader(const std::string& content, int& width, int& height);

    // The most pixels a picture may have (4096 x 4096, 64 MiB decoded): a small file
    // can name a huge size, and its decoding would take all memory. A loader that
    // decodes refuses a larger one from its header; the size alone (LoadHeaderOnly,
    // which keeps no pixels) is read whatever it is, so that a catalogue that names
    // such a picture is read, and only the picture is left out where it would show.
    static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
    // Throws IOException, naming the file and its size, for a picture larger than that.
    static void CheckPixelCount(int width, int height, const std::string& file);

private:
    int _width;
    int _height;
    std::string _source;
    std::shared_ptr<void> _handle;
};

}  // namespace Engine
