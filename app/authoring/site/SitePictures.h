#pragma once
// The pictures of the web catalogue: smaller copies of a catalogue's pictures in the
// widths the pages show them at, as WebP files named after the picture's bytes (so
// a picture shared by many records is scaled once and cached by browsers under one
// address). A copy is never wider than its picture; a picture narrower than every
// width gets one copy of its own width.
//
//   SitePictures pictures(site / "site" / "pictures");
//   const auto& copies = pictures.Copies(*record.ModMainImage, {320, 640});
//   copies.front().file;    // "3f9a0c1b2d4e5f60-320.webp", 320 x 180
//
// A copy that the last build made (in `previous`, under the same name) is linked
// rather than made again: the name covers the picture's bytes, the rectangle, the
// width and the encoder's settings, so an equal name is an equal file.
//
// PNG and JPEG pictures are read (whole sprites, or the rectangle a sprite names);
// anything else, or a damaged file, raises PictureError naming the file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace Authoring::Site {

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pixels as 8-bit RGBA rows, top row first.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct PictureCopy {
    std::string file;  // the file name in the pictures folder
    int width = 0;
    int height = 0;
};

class SitePictures {
public:
    explicit SitePictures(std::filesystem::path folder, std::filesystem::path previous = {});

    // The copies of the sprite's picture, narrowest first; made on the first call.
    const std::vector<PictureCopy>& Copies(const Engine::Sprite& sprite, const std::vector<int>& widths);

    std::size_t FilesWritten() const { return _written; }
    std::size_t FilesReused() const { return _reused; }

    // The steps, for tests.
    static Rgba Decode(const std::string& bytes, const std::string& name);
    // Averages the pixels each target pixel covers (alpha-weighted), so no detail is
    // skipped and transparent pixels lend no colour.
    static Rgba Scale(const Rgba& picture, int width, int height);
    static std::string EncodeWebp(const Rgba& picture);

private:
    bool TakeFromLastBuild(const std::string& name, const std::filesystem::path& file) const;

    std::filesystem::path _folder;
    std::filesystem::path _previous;
    std::map<std::string, std::vector<PictureCopy>> _made;
    std::size_t _written = 0;
    std::size_t _reused = 0;
};

}  // namespace Authoring::Site
