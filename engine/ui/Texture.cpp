/*
 * Creates textures from files: Load calls the installed loader, or LoadHeaderOnly when none is
 * set. That one reads the file and has SizeFromHeader try PNG, then JPEG; content matching neither
 * becomes a 1 x 1 placeholder, while read errors are thrown again with a message about the
 * picture. The loader is one function-local static shared by every Load.
 */
#include "engine/ui/Texture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {
namespace {

Texture::Loader& CurrentLoader() {
    static Texture::Loader loader;
    return loader;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// PNG: the signature, then the IHDR chunk with width and height.
bool ReadPngSize(const std::vector<unsigned char>& head, int& width, int& height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the chunk length (4), the chunk type at 12, the width at
    // 16 and the height at 20.
    if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0) return false;
    if (std::memcmp(head.data() + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = BigEndian32(head.data() + 16);
    const std::uint32_t h = BigEndian32(head.data() + 20);
    // The limit of 2^24 also keeps both casts to int in range.
    if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// JPEG: walk the markers to the first start-of-frame, which holds the size.
bool ReadJpegSize(std::istream& in, int& width, int& height) {
    in.clear();
    in.seekg(0);
    unsigned char soi[2];
    if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    for (int guard = 0; guard < 10000; ++guard) {
        // Skips to the next 0xFF, then over repeated 0xFF fill bytes; the byte after them is the
        // marker.
        int byte = in.get();
        while (byte != EOF && byte != 0xFF) byte = in.get();
        while (byte == 0xFF) byte = in.get();
        if (byte == EOF) return false;
        const int marker = byte;
        // These markers stand alone with no length field, so reading one would lose the place in
        // the stream.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        unsigned char lengthBytes[2];
        if (!in.read(reinterpret_cast<char*>(lengthBytes), 2)) return false;
        const int length = (lengthBytes[0] << 8) | lengthBytes[1];
        // The length counts its own two bytes, hence the minimum here and length - 2 in the skip
        // below.
        if (length < 2) return false;
        // C4, C8 and CC lie in the range but are not frame headers.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Byte 0 is the sample precision; height comes before width, so 04 38 07 80 means 1080
            // high and 1920 wide.
            unsigned char frame[5];
            if (!in.read(reinterpret_cast<char*>(frame), 5)) return false;
            height = (frame[1] << 8) | frame[2];
            width = (frame[3] << 8) | frame[4];
            return width > 0 && height > 0;
        }
        in.seekg(length - 2, std::ios::cur);
        if (!in) return false;
    }
    return false;
}

}  // namespace

Texture::Texture(int width, int height, std::string source)
    : _width(width < 0 ? 0 : width), _height(height < 0 ? 0 : height), _source(std::move(source)) {}

void Texture::SetSize(int width, int height) {
    _width = width < 0 ? 0 : width;
    _height = height < 0 ? 0 : height;
    UiChangeCounter::Bump();
}

void Texture::SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }

std::shared_ptr<Texture> Texture::Load(const std::string& file) {
    if (const Loader& loader = CurrentLoader()) return loader(file);
    return LoadHeaderOnly(file);
}

std::shared_ptr<Texture> Texture::LoadHeaderOnly(const std::string& file) {
    std::string content;
    try {
        content = ReadRegularFile(file, FileCaps::Picture);
    } catch (const FileNotFoundException&) {
        throw FileNotFoundException("picture not found: " + file);
    } catch (const Exception& e) {
        throw IOException(std::string("cannot open picture ") + e.what());
    }
    int width = 0;
    int height = 0;
    if (SizeFromHeader(content, width, height)) return std::make_shared<Texture>(width, height, file);
    Log::Warning("{} is neither PNG nor JPEG; a 1 x 1 placeholder stands in for it", file);
    return std::make_shared<Texture>(1, 1, file);
}

void Texture::CheckPixelCount(int width, int height, const std::string& file) {
    // Widened before multiplying, since 65536 x 65536 overflows a 32-bit int. Exactly 4096 x 4096
    // passes.
    if (std::int64_t{width} * height <= kMaxPixels) return;
    throw IOException(file + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than the 4096 x 4096 a picture may have");
}

bool Texture::SizeFromHeader(const std::string& content, int& width, int& height) {
    std::vector<unsigned char> head(
        content.begin(), content.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(content.size(), 32)));
    if (ReadPngSize(head, width, height)) return true;
    // JPEG needs the whole content, as the frame header can lie far behind the first 32 bytes.
    // Width and height count only when true is returned, since a frame with a zero side still
    // writes them.
    std::istringstream in(content);
    return ReadJpegSize(in, width, height);
}

}  // namespace Engine
