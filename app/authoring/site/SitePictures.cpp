/*
 * Turns a sprite's picture into WebP copies of several widths whose names follow from their
 * content. Copies drives the work: it reads the source file, lets Decode pick a reader by the
 * leading bytes, cuts out the sprite's rectangle, then scales and encodes. Finished calls are
 * remembered in memory, and files already in the folder or left by the last build are tried before
 * a copy is scaled. The steps hand each other tightly packed 8-bit RGBA with the top row first, so
 * a change to that layout touches the decoders, the cut, the scaler and the encoder together.
 */
#include "app/authoring/site/SitePictures.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <fmt/format.h>

#include "app/authoring/site/SiteFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Sha256.h"

namespace Authoring::Site {
namespace {

// A catalogue's pictures are screenshots; anything past this is no picture of one.
constexpr std::uintmax_t kPictureBytes = std::uintmax_t{64} * 1024 * 1024;
// Bounds the memory a small file can ask for: 16384 x 16384 pixels of RGBA are 1 GiB. Both
// decoders check it before they size their pixel buffers.
constexpr int kLargestSide = 16384;
constexpr float kWebpQuality = 80.0f;
// Hashed into the file names, so it has to change whenever kWebpQuality or the averaging in Scale
// does; otherwise copies made the old way would be taken from the last build.
constexpr const char* kEncoderSettings = "webp lossy q80, area average";

Rgba DecodePng(const std::string& bytes, const std::string& name) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified reader wants a zeroed image with its version set, and refuses the image
    // otherwise.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw PictureError(name + ": not a readable PNG (" + image.message + ")");
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        // After a successful begin the image owns libpng's read state, so leaving before the
        // finish call has to free it here.
        png_image_free(&image);
        throw PictureError(fmt::format("{}: a PNG of {} x {} pixels is not a picture the site shows", name, image.width,
                                       image.height));
    }
    // Makes libpng convert grey, palette and 16-bit pictures to 8-bit RGBA. PNG_IMAGE_SIZE below
    // depends on the format, so this comes before the buffer is sized.
    image.format = PNG_FORMAT_RGBA;
    Rgba result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, top row first, as Rgba holds them.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw PictureError(name + ": a damaged PNG (" + message + ")");
    }
    return result;
}

// The manager has to stay the first member: libjpeg hands back a pointer to it, which OnJpegError
// casts to the whole struct to reach the jump and the message.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. It must not return to libjpeg,
// so it stores the message and jumps back into DecodeJpegInto.
void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Only plain data lives in the frame that setjmp returns to, so longjmp skips no
// destructor: the rows go into a buffer the caller owns.
bool DecodeJpegInto(const std::string& bytes, std::vector<std::uint8_t>& rgb, int& width, int& height,
                    JpegErrors& errors) {
    // Zeroed, so that the destroy call after a jump finds no memory to release when the create
    // call itself is what failed.
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    // Set before the first libjpeg call that can fail. Errors from the calls below arrive here as
    // a second return, with the text already in errors.message.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Chosen between reading the header and starting, so grey and YCbCr pictures also come out
    // with the three channels the row arithmetic expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        // This refusal is no libjpeg error, so the message is filled by hand for DecodeJpeg to
        // report.
        std::snprintf(errors.message, sizeof errors.message, "%d x %d pixels", width, height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        // The row address follows output_scanline, which libjpeg advances by the lines it
        // delivered, so the loop needs no counter of its own.
        JSAMPROW row =
            rgb.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Rgba DecodeJpeg(const std::string& bytes, const std::string& name) {
    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
    // Owned here rather than in DecodeJpegInto, because the message is still read after that
    // function has returned false.
    auto errors = std::make_unique<JpegErrors>();
    errors->message[0] = '\0';
    if (!DecodeJpegInto(bytes, rgb, width, height, *errors))
        throw PictureError(name + ": not a readable JPEG (" + errors->message + ")");
    Rgba result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Widens three bytes a pixel to four; JPEG has no transparency, so alpha is set to opaque.
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        result.pixels[j] = rgb[i];
        result.pixels[j + 1] = rgb[i + 1];
        result.pixels[j + 2] = rgb[i + 2];
        result.pixels[j + 3] = 255;
    }
    return result;
}

// The rectangle of a sprite (origin bottom-left, in pixels) cut out of its picture.
Rgba Crop(const Rgba& picture, const Engine::Rect& rect, const std::string& name) {
    const int x = static_cast<int>(std::lround(rect.x));
    const int w = static_cast<int>(std::lround(rect.width));
    const int h = static_cast<int>(std::lround(rect.height));
    // Sprites count y from the bottom, rows are stored from the top. In a picture 256 high, a
    // rectangle with y 64 and height 32 starts at row 256 - 64 - 32 = 160.
    const int top = picture.height - static_cast<int>(std::lround(rect.y)) - h;
    if (x == 0 && top == 0 && w == picture.width && h == picture.height) return picture;
    if (x < 0 || top < 0 || w <= 0 || h <= 0 || x + w > picture.width || top + h > picture.height)
        throw PictureError(name + ": the sprite's rectangle is outside the picture");
    Rgba result;
    result.width = w;
    result.height = h;
    result.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int row = 0; row < h; ++row) {
        const auto* from =
            picture.pixels.data() + (static_cast<std::size_t>(top + row) * static_cast<std::size_t>(picture.width) +
                                     static_cast<std::size_t>(x)) *
                                        4;
        std::copy_n(from, static_cast<std::size_t>(w) * 4,
                    result.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4);
    }
    return result;
}

// The weights by which the source pixels of one axis make each target pixel: target
// pixel i covers [i * scale, (i + 1) * scale) of the source.
struct Span {
    // The source pixel weights[0] belongs to; the others follow it without gaps. The weights of a
    // span add up to 1, apart from float rounding.
    int first = 0;
    std::vector<float> weights;
};

// Reducing 5 pixels to 2 gives a scale of 2.5. Target 0 covers [0, 2.5): first 0, weights 0.4,
// 0.4, 0.2. Target 1 covers [2.5, 5): first 2, weights 0.2, 0.4, 0.4. Pixel 2 is shared half and
// half. Both lengths have to be positive.
std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * scale;
        // Rounding could push the last end slightly past the source, and the loop below would then
        // name a pixel that does not exist.
        const double end = std::min<double>(from, (i + 1) * scale);
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(begin));
        for (int s = span.first; s < end; ++s) {
            const double cover = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            span.weights.push_back(static_cast<float>(cover / (end - begin)));
        }
    }
    return spans;
}

}  // namespace

// Goes by the leading bytes, so a wrong file extension does no harm. The name serves the error
// texts alone.
Rgba SitePictures::Decode(const std::string& bytes, const std::string& name) {
    if (bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0)
        return DecodePng(bytes, name);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff)
        return DecodeJpeg(bytes, name);
    throw PictureError(name + ": neither a PNG nor a JPEG picture");
}

// Works one axis at a time, so a target pixel costs the sum of its two spans rather than their
// product. Floats are kept between the passes, and rounding to bytes happens once, at the end.
Rgba SitePictures::Scale(const Rgba& picture, int width, int height) {
    if (width == picture.width && height == picture.height) return picture;
    const std::vector<Span> across = Spans(picture.width, width);
    const std::vector<Span> down = Spans(picture.height, height);
    // Across first, into premultiplied floats of (width x source height).
    const auto sourceWidth = static_cast<std::size_t>(picture.width);
    std::vector<float> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(picture.height) * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = picture.pixels.data() + static_cast<std::size_t>(y) * sourceWidth * 4;
        float* target = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::uint8_t* p = source + (static_cast<std::size_t>(span.first) + k) * 4;
                // Colour is weighted by alpha as well as by coverage, and the second pass divides
                // it out again. An opaque red pixel averaged with a transparent one gives red
                // 32512.5 and alpha 127.5, which ends as red 255 with alpha 128, not as a darkened
                // red.
                const float alpha = static_cast<float>(p[3]) * span.weights[k];
                sum[0] += static_cast<float>(p[0]) * alpha;
                sum[1] += static_cast<float>(p[1]) * alpha;
                sum[2] += static_cast<float>(p[2]) * alpha;
                sum[3] += alpha;
            }
            std::copy_n(sum, 4, target + static_cast<std::size_t>(x) * 4);
        }
    }
    Rgba result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const float* p =
                    rows.data() + ((static_cast<std::size_t>(span.first) + k) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                      4;
                for (int c = 0; c < 4; ++c) sum[c] += p[c] * span.weights[k];
            }
            std::uint8_t* out =
                result.pixels.data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            // A wholly transparent result has no colour to recover, so it becomes 0 instead of a
            // division by zero. The added 0.5 rounds to nearest, and the clamp keeps 255.5 at 255.
            const float alpha = sum[3];
            for (int c = 0; c < 3; ++c)
                out[c] = alpha > 0 ? static_cast<std::uint8_t>(std::clamp(sum[c] / alpha + 0.5f, 0.0f, 255.0f)) : 0;
            out[3] = static_cast<std::uint8_t>(std::clamp(alpha + 0.5f, 0.0f, 255.0f));
        }
    }
    return result;
}

std::string SitePictures::EncodeWebp(const Rgba& picture) {
    std::uint8_t* output = nullptr;
    // Quality 80: screenshots keep their detail at about a tenth of a PNG's bytes.
    const std::size_t size =
        WebPEncodeRGBA(picture.pixels.data(), picture.width, picture.height, picture.width * 4, kWebpQuality, &output);
    if (size == 0 || output == nullptr) throw PictureError("the WebP encoder failed");
    std::string bytes(reinterpret_cast<const char*>(output), size);
    // The encoder allocated the buffer, so it goes back through WebPFree once its bytes are
    // copied.
    WebPFree(output);
    return bytes;
}

SitePictures::SitePictures(std::filesystem::path folder, std::filesystem::path previous)
    : _folder(std::move(folder)), _previous(std::move(previous)) {}

// False tells Copies to make the file itself. Errors are kept in the error code, as a missing or
// unusable old copy is no reason to fail the build.
bool SitePictures::TakeFromLastBuild(const std::string& name, const std::filesystem::path& file) const {
    if (_previous.empty()) return false;
    const std::filesystem::path last = _previous / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(last, error)) return false;
    // A link shares its data with the last build's file, so writing into either one in place would
    // change both.
    std::filesystem::create_hard_link(last, file, error);
    if (!error) return true;
    // Another file system, or one without links.
    return std::filesystem::copy_file(last, file, error) && !error;
}

// The reference stays valid while this object lives, since map entries do not move and none are
// erased. Widths are expected in ascending order.
const std::vector<PictureCopy>& SitePictures::Copies(const Engine::Sprite& sprite, const std::vector<int>& widths) {
    const std::string& source = sprite.texture()->source();
    const Engine::Rect rect = sprite.rect();
    // Rectangle and widths belong to the key because they decide the result; the source path alone
    // would mix up sprites cut from one texture.
    std::string key = fmt::format("{}\n{} {} {} {}", source, rect.x, rect.y, rect.width, rect.height);
    for (const int width : widths) key += fmt::format(" {}", width);
    if (const auto found = _made.find(key); found != _made.end()) return found->second;

    std::string bytes;
    try {
        bytes = Engine::ReadRegularFile(source, kPictureBytes);
    } catch (const std::exception& e) {
        throw PictureError(e.what());
    }
    const Rgba picture = Crop(Decode(bytes, source), rect, source);
    Engine::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    // The encoder's settings are part of the name, so copies made with other ones are
    // never taken for these.
    digest.Update(kEncoderSettings, std::strlen(kEncoderSettings));
    // The hash covers the source file, not the cut pixels, so sprites of one texture share it and
    // a partial one needs its rectangle in the name.
    const std::string name = digest.FinishHex().substr(0, 16) +
                             (picture.width == sprite.texture()->width() && picture.height == sprite.texture()->height()
                                  ? std::string()
                                  : fmt::format("-{}x{}+{}+{}", rect.width, rect.height, rect.x, rect.y));

    std::vector<PictureCopy> copies;
    for (const int wanted : widths) {
        const int width = std::min(wanted, picture.width);
        // With widths 320 and 640, a picture 500 wide gets copies of 320 and 500, while one 200
        // wide gets a single copy: the second request also comes down to 200 and is dropped.
        if (!copies.empty() && copies.back().width >= width) continue;
        // Keeps the proportions: 1920 x 1080 at width 320 gives 180. A very flat picture would
        // round to 0, which is no valid height, hence the minimum of 1.
        const int height =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(picture.height) * width / picture.width)));
        PictureCopy copy{fmt::format("{}-{}.webp", name, width), width, height};
        const std::filesystem::path file = _folder / copy.file;
        std::error_code error;
        // The file may already be there from another call, through other widths or another path
        // with the same bytes. Neither counter moves then.
        if (!std::filesystem::exists(file, error)) {
            if (TakeFromLastBuild(copy.file, file)) {
                ++_reused;
            } else {
                WriteSiteFile(file, EncodeWebp(Scale(picture, width, height)));
                ++_written;
            }
        }
        copies.push_back(std::move(copy));
    }
    // Stored after the whole list is done, so a call that throws leaves no partial entry behind.
    return _made.emplace(std::move(key), std::move(copies)).first->second;
}

}  // namespace Authoring::Site
