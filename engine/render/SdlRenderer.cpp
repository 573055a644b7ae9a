/*
 * Draws the collected interface items and particle quads through an SDL renderer and keeps the
 * textures it makes between frames. Each frame starts in Render, which refreshes the viewport,
 * collects both lists, draws them interleaved by sorting order and lets go of stale textures last.
 * Pictures and text runs are uploaded once, and a second cache holds copies already scaled and
 * coloured for one way of drawing them. Cache entries are stamped with the frame counter, which
 * Render must raise before anything is drawn. A serial number ties a copy to its source, so copies
 * of a replaced source can't be mistaken for its successor's. Draw presents the frame, while
 * SaveScreenshot reads it back before presenting.
 */
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/SdlPixels.h"
#include "engine/render/TtfFontCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextScale.h"
#include "engine/ui/Texture.h"

namespace Engine {
namespace {

// Out-of-range values are clamped first, so a colour above 1 can't wrap around in the byte.
// Rounding is to the nearest step: 0.5 gives 127.5 and so 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Text textures unused for this many drawn frames are let go.
constexpr std::uint64_t kTextKeepFrames = 240;
// Above this count, the runs that the current frame did not draw are let go without waiting out
// kTextKeepFrames.
constexpr std::size_t kMostTextTextures = 4096;
// Scaled and coloured copies beyond this many bytes are let go as soon as a frame
// does not use them (a fade makes a new copy in every frame).
constexpr std::size_t kMostDerivedBytes = 64u << 20;

// Opaque white in Pack's layout. Multiplying by it changes nothing, so the drawing code compares
// against it to skip the colouring step.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Red goes in the highest byte and alpha in the lowest: 255, 128, 0, 64 give 0xFF800040. Modulate
// and DrawImage take the channels apart by the same layout. It is independent of the surface's own
// pixel format.
std::uint32_t Pack(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return std::uint32_t{r} << 24 | std::uint32_t{g} << 16 | std::uint32_t{b} << 8 | a;
}

// Multiplies every channel of a 32-bit surface by the colour, as SDL's colour and
// alpha modulation does while blitting.
void Modulate(SDL_Surface* surface, std::uint32_t color) {
    const SDL_PixelFormat* f = surface->format;
    // Both arrays run in the order r, g, b, a, so index c means the same channel in the colour,
    // the shifts and the table.
    const Uint32 channels[4] = {color >> 24, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF};
    const Uint8 shifts[4] = {f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    // The 1024 possible products are worked out once, which spares a division for each channel of
    // each pixel. The division rounds down: 200 times 128 over 255 gives 100, and a factor of 255
    // leaves the value as it was.
    Uint8 table[4][256];
    for (int c = 0; c < 4; ++c)
        for (Uint32 v = 0; v < 256; ++v) table[c][v] = static_cast<Uint8>(v * channels[c] / 255);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond w * 4.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 pixel = row[x];
            Uint32 out = 0;
            for (int c = 0; c < 4; ++c) out |= Uint32{table[c][(pixel >> shifts[c]) & 0xFF]} << shifts[c];
            row[x] = out;
        }
    }
}

}  // namespace

// Throws when the renderer or the fonts are null. A canvas size that is not positive in both
// directions means that Screen::size() is used, read again at each viewport update.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<TtfFontCache> fonts, Vector2 canvasSize)
    : _renderer(renderer), _fonts(std::move(fonts)), _canvasSize(canvasSize) {
    if (!_renderer) throw ArgumentException("SdlRenderer needs an SDL renderer");
    if (!_fonts) throw ArgumentException("SdlRenderer needs fonts");
    // Scaled pictures look smooth; the hint applies to textures made from now on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Done here so that viewport() already describes the output before the first frame, for
    // instance for mapping input positions.
    UpdateViewport();
}

// The SDL renderer itself is not destroyed here. It has to outlive this object, because destroying
// it would also free the textures that are released below.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : _pictures) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : _texts) {
        SDL_DestroyTexture(entry.texture);
        SDL_FreeSurface(entry.surface);
    }
    for (auto& [key, entry] : _derived) SDL_DestroyTexture(entry.texture);
}

// Pairs of 32-bit fields are packed into 64-bit words and mixed in one after the other. The casts
// through uint32 keep a negative coordinate from spreading its sign bits over the other half of
// the word. A field added to DerivedKey should be mixed in here too, or keys differing only in it
// will collide.
std::size_t SdlRenderer::DerivedKeyHash::operator()(const DerivedKey& key) const {
    std::uint64_t h = key.serial * 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t v :
         {std::uint64_t(std::uint32_t(key.x)) << 32 | std::uint32_t(key.y),
          std::uint64_t(std::uint32_t(key.w)) << 32 | std::uint32_t(key.h),
          std::uint64_t(std::uint32_t(key.width)) << 32 | std::uint32_t(key.height), std::uint64_t(key.color)})
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull + (h >> 29);
    return static_cast<std::size_t>(h);
}

// Looks the copy up first and builds it only on a miss: cut out or scale, then colour, then
// upload. The result belongs to the cache, so callers must not destroy it. A failure is not
// remembered, so the next frame tries again, and callers draw the source texture directly when
// they get nullptr.
SDL_Texture* SdlRenderer::Derived(SDL_Surface* source, std::uint64_t serial, const SDL_Rect& rect, int width,
                                  int height, std::uint32_t color) {
    const DerivedKey key{serial, rect.x, rect.y, rect.w, rect.h, width, height, color};
    if (auto it = _derived.find(key); it != _derived.end()) {
        it->second.lastUsed = _drawCount;
        return it->second.texture;
    }
    if (!source || source->format->BytesPerPixel != 4 || rect.w <= 0 || rect.h <= 0) return nullptr;
    // The copy has the source's pixel format, so rows can be copied byte for byte, the stretch
    // gets matching surfaces and Modulate finds the channels where the format says.
    SDL_Surface* work = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source->format->format);
    if (!work) return nullptr;
    bool made = true;
    if (width == rect.w && height == rect.h) {
        // Rows copied as they are (a blit would blend them or follow the source's settings).
        if (rect.x < 0 || rect.y < 0 || rect.x + rect.w > source->w || rect.y + rect.h > source->h) {
            // Unlike a blit, memcpy does no clipping, so a rectangle reaching outside the source
            // is refused and the caller falls back to SDL's own drawing.
            made = false;
        } else {
            for (int y = 0; y < height; ++y)
                std::memcpy(static_cast<Uint8*>(work->pixels) + static_cast<std::ptrdiff_t>(y) * work->pitch,
                            static_cast<const Uint8*>(source->pixels) +
                                static_cast<std::ptrdiff_t>(rect.y + y) * source->pitch +
                                static_cast<std::ptrdiff_t>(rect.x) * 4,
                            static_cast<std::size_t>(width) * 4);
        }
    } else {
        // The same filter as SDL's own scaled copies with the "linear" quality.
        made = SDL_SoftStretchLinear(source, &rect, work, nullptr) == 0;
    }
    // Colouring comes after scaling, so it touches the pixels of the drawn size and works on the
    // private copy. The source surface stays unchanged for other sizes and colours.
    if (made && color != kWhite) Modulate(work, color);
    SDL_Texture* texture = made ? SDL_CreateTextureFromSurface(_renderer, work) : nullptr;
    SDL_FreeSurface(work);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Four bytes per pixel, so a copy of 1024 x 1024 counts as 4 MiB. Sixteen of those just reach
    // kMostDerivedBytes and a seventeenth goes over it. DropUnusedTextures must subtract the same
    // figure when the copy goes.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    _derived.emplace(key, DerivedEntry{texture, bytes, _drawCount});
    _derivedBytes += bytes;
    return texture;
}

bool SdlRenderer::UpdateViewport() {
    int width = 0;
    int height = 0;
    // When the output size can't be read, the last viewport stays in use and the call reports no
    // change.
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0) return false;
    const Vector2 canvas = _canvasSize.x > 0 && _canvasSize.y > 0 ? _canvasSize : Screen::size();
    const CanvasViewport next = CanvasViewport::Fit(canvas, width, height);
    const bool changed = next.pixelWidth != _viewport.pixelWidth || next.pixelHeight != _viewport.pixelHeight ||
                         next.canvasSize != _viewport.canvasSize;
    _viewport = next;
    // A new size or canvas makes the frame on screen out of date, so another draw is requested
    // even if no item changed.
    if (changed) Invalidate();
    return changed;
}

void SdlRenderer::Draw() {
    Render();
    SDL_RenderPresent(_renderer);
}

// Draws a whole frame without presenting it, so that SaveScreenshot can read the pixels in
// between.
void SdlRenderer::Render() {
    UpdateViewport();
    // Raised before drawing, so whatever this frame uses is stamped with the current number and
    // has age 0 when DropUnusedTextures runs.
    ++_drawCount;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    // The whole output gets the bar colour first, then the canvas area is filled over it. What
    // stays visible of the clear is the bars, or also the canvas area where backgroundColor is
    // transparent.
    SDL_SetRenderDrawColor(_renderer, Channel(barColor.r), Channel(barColor.g), Channel(barColor.b), 255);
    SDL_RenderClear(_renderer);
    FillCanvasRect({0, 0, _viewport.canvasSize.x, _viewport.canvasSize.y}, backgroundColor);

    _items.clear();
    UiDrawList::Collect(_items);
    _quads.clear();
    ParticleDrawList::Collect(_quads);
    // Particles go between the root canvases: before the first canvas whose
    // sorting order is above theirs.
    std::size_t nextQuad = 0;
    // The scan for particles stops at the first quad whose order is not below the canvas's, so it
    // relies on quads arriving in rising order. With quads of order 0, 0 and 5 and canvases of
    // order 0, 3 and 10, the first two are drawn before canvas 3 and the last before canvas 10.
    // Quads with the same order as a canvas therefore appear on top of it.
    for (const auto& item : _items) {
        const int order = item.canvas ? item.canvas->sortingOrder() : 0;
        std::size_t end = nextQuad;
        while (end < _quads.size() && _quads[end].sortingOrder < order) ++end;
        if (end > nextQuad) {
            // The clip still set is that of the previous item, and particles are not bound by its
            // mask.
            SDL_RenderSetClipRect(_renderer, nullptr);
            DrawParticles(nextQuad, end);
            nextQuad = end;
        }
        // An item whose visible part is empty is skipped before any texture is made for it.
        if (!SetClip(item.clip)) continue;
        if (item.image) {
            DrawImage(item);
        } else if (item.text) {
            DrawText(item);
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    // What remains has an order at or above that of the last canvas, or there were no items at
    // all.
    DrawParticles(nextQuad, _quads.size());
    DrawFocusRing();
    // Runs last because the drawing methods hold pointers into the caches that this call may erase
    // from.
    DropUnusedTextures();
}

// Draws the ring as four strips just outside the focused rectangle, after the clip was lifted, so
// a scroll view does not cut it. The strips below and above include the corners and the side
// strips stop short of them, so a translucent colour is not blended twice there.
void SdlRenderer::DrawFocusRing() {
    const FocusNavigator* focus = FocusNavigator::Current();
    const auto ring = focus ? focus->ringRect() : std::nullopt;
    if (!ring || _viewport.scale <= 0) return;
    // Dividing by the scale keeps the ring equally thick on screen at any output size: 4 pixels at
    // scale 0.5 are 8 canvas units.
    const float w = focus->ringWidth / _viewport.scale;  // window pixels in canvas units
    const Rect& r = *ring;
    const Color c = focus->ringColor;
    FillCanvasRect({r.x - w, r.y - w, r.width + 2 * w, w}, c);
    FillCanvasRect({r.x - w, r.yMax(), r.width + 2 * w, w}, c);
    FillCanvasRect({r.x - w, r.y, w, r.height}, c);
    FillCanvasRect({r.xMax(), r.y, w, r.height}, c);
}

// Cuts the clip to the canvas, so items can't spill into the bars, and sets it in output pixels.
// Returns false when nothing of it is left, and then the previous clip stays set, so the caller
// must not draw.
bool SdlRenderer::SetClip(const Rect& clip) {
    const Rect canvas{0, 0, _viewport.canvasSize.x, _viewport.canvasSize.y};
    const float x0 = std::max(clip.xMin(), canvas.xMin());
    const float y0 = std::max(clip.yMin(), canvas.yMin());
    const float x1 = std::min(clip.xMax(), canvas.xMax());
    const float y1 = std::min(clip.yMax(), canvas.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    const Rect pixels = _viewport.CanvasToPixelRect({x0, y0, x1 - x0, y1 - y0});
    SDL_Rect r;
    // The edges are rounded outwards so that partly covered pixels are kept: a span from 10.4 to
    // 20.2 becomes 10 to 21, a width of 11.
    r.x = static_cast<int>(std::floor(pixels.x));
    r.y = static_cast<int>(std::floor(pixels.y));
    r.w = static_cast<int>(std::ceil(pixels.x + pixels.width)) - r.x;
    r.h = static_cast<int>(std::ceil(pixels.y + pixels.height)) - r.y;
    // An empty clip rectangle would turn clipping off in SDL: draw nothing instead.
    if (r.w <= 0 || r.h <= 0) return false;
    SDL_RenderSetClipRect(_renderer, &r);
    return true;
}

void SdlRenderer::FillCanvasRect(const Rect& canvasRect, Color color) {
    if (color.a <= 0) return;
    const Rect p = _viewport.CanvasToPixelRect(canvasRect);
    const SDL_FRect r{p.x, p.y, p.width, p.height};
    // An opaque colour overwrites the pixels without blending. The blend mode is set on every call
    // because it is state of the renderer shared with the other drawing methods.
    SDL_SetRenderDrawBlendMode(_renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderFillRectF(_renderer, &r);
}

SDL_Texture* SdlRenderer::PictureTexture(const std::shared_ptr<Texture>& texture) {
    const PictureEntry* entry = Picture(texture);
    return entry ? entry->texture : nullptr;
}

// Finds or makes the texture of a picture. The map is keyed by address, which can be reused after
// a Texture is freed, so the weak owner decides whether an entry is still the right one. The
// returned pointer stays valid while other pictures are added, until the entry is erased.
const SdlRenderer::PictureEntry* SdlRenderer::Picture(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    auto it = _pictures.find(texture.get());
    if (it != _pictures.end()) {
        if (!it->second.owner.expired()) return &it->second;
        // Another texture now lives at the address of one that went.
        SDL_DestroyTexture(it->second.texture);
        _pictures.erase(it);
    }
    const SdlPixels* pixels = SdlPixels::Of(*texture);
    SDL_Surface* surface = pixels ? pixels->Surface() : nullptr;
    if (!surface) return nullptr;
    SDL_Texture* made = SDL_CreateTextureFromSurface(_renderer, surface);
    if (!made) {
        Log::Warning("cannot make a texture of {}: {}", texture->source(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // A fresh serial, also for a picture at a reused address, means the old picture's copies in
    // _derived no longer match any key and age out.
    return &_pictures.emplace(texture.get(), PictureEntry{texture, made, _nextSerial++}).first->second;
}

void SdlRenderer::DrawImage(const UiDrawItem& item) {
    const Image& image = *item.image;
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    // The sprite goes into DrawRect (which keeps the aspect when asked), mapped
    // to the canvas through the object's transform.
    const Rect local = image.DrawRect();
    const Vector2 a = rt->LocalToWorld({local.xMin(), local.yMin()});
    const Vector2 b = rt->LocalToWorld({local.xMax(), local.yMax()});
    // A negative scale swaps the corners; taking the minimum and the absolute difference gives a
    // rectangle of positive size either way.
    const Rect world{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const SpritePtr& sprite = image.sprite();
    const PictureEntry* picture = sprite ? Picture(sprite->texture()) : nullptr;
    // An image without a sprite, or whose picture has no usable texture, is drawn as a plain
    // rectangle in its colour.
    if (!picture) {
        FillCanvasRect(world, item.color);
        return;
    }
    const Rect spriteRect = sprite->rect();
    // For a picture 512 high, a sprite reaching from y 100 to 164 starts at SDL's row 512 - 164 =
    // 348.
    const int textureHeight = sprite->texture()->height();
    // Sprite rectangles count from the bottom of the picture, SDL's from the top.
    const SDL_Rect source{static_cast<int>(spriteRect.x),
                          static_cast<int>(static_cast<float>(textureHeight) - spriteRect.yMax()),
                          static_cast<int>(spriteRect.width), static_cast<int>(spriteRect.height)};
    const Rect p = _viewport.CanvasToPixelRect(world);
    // The size in whole pixels, as SDL's software renderer would take it.
    const int width = static_cast<int>(p.width);
    // Fractions are cut off, so 99.8 becomes 99, and an image less than a pixel wide or high is
    // not drawn. Whole sizes also let the copies in _derived be reused while an item moves, since
    // the position is not part of their key.
    const int height = static_cast<int>(p.height);
    if (width <= 0 || height <= 0) return;
    const std::uint32_t color =
        Pack(Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), Channel(item.color.a));
    // Tested after rounding to a byte, so an alpha of 0.001 counts as invisible too and no copy is
    // made for it.
    if ((color & 0xFF) == 0) return;
    const SDL_FRect target{p.x, p.y, static_cast<float>(width), static_cast<float>(height)};
    // At its own size and in white the picture needs no copy, so its own texture is drawn and
    // _derived does not grow.
    if (width == source.w && height == source.h && color == kWhite) {
        SDL_RenderCopyF(_renderer, picture->texture, &source, &target);
        return;
    }
    const SdlPixels* pixels = SdlPixels::Of(*sprite->texture());
    SDL_Texture* drawn = pixels ? Derived(pixels->Surface(), picture->serial, source, width, height, color) : nullptr;
    if (drawn) {
        SDL_RenderCopyF(_renderer, drawn, nullptr, &target);
        return;
    }
    // The fallback when no copy could be made: SDL scales and colours on the way. The modulation
    // is put back afterwards because the texture is shared with other items, and the unscaled
    // white path above draws it without setting any.
    SDL_SetTextureColorMod(picture->texture, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(picture->texture, Channel(item.color.a));
    SDL_RenderCopyF(_renderer, picture->texture, &source, &target);
    SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture->texture, 255);
}

// Finds or renders one run of text in white, whatever colour it will be shown in, so a change of
// colour does not rasterize the glyphs again. The surface is kept next to the texture as the
// source for Derived.
const SdlRenderer::TextEntry* SdlRenderer::TextTexture(const std::string& text, int pixelSize,
                                                       const std::string& fontFile, void* font) {
    // Font file, size and text are joined by line breaks. The text goes last, so line breaks
    // inside it can't be taken for separators.
    std::string key = fontFile;
    key += '\n';
    key += std::to_string(pixelSize);
    key += '\n';
    key += text;
    auto it = _texts.find(key);
    if (it != _texts.end()) {
        it->second.lastUsed = _drawCount;
        return &it->second;
    }
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font), text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (!texture) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    TextEntry entry{texture, surface, surface->w, surface->h, _drawCount, _nextSerial++};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The entry now owns both the texture and the surface, and DropUnusedTextures or the
    // destructor frees them together.
    return &_texts.emplace(std::move(key), entry).first->second;
}

void SdlRenderer::DrawText(const UiDrawItem& item) {
    const Text& text = *item.text;
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    const TextLayout& layout = text.layout();
    if (layout.lines.empty() || layout.fontSize <= 0) return;
    // The font is opened at the size it has on screen instead of scaling a bitmap: a layout size
    // of 40 with a viewport scale of 0.5 and the other factors at 1 asks for 20 pixels. Tiny sizes
    // are raised to 1.
    const float pixelSize = layout.fontSize * TextScale::factor() * item.scale.y * _viewport.scale;
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    TTF_Font* font = _fonts->Get(text.font().get(), size);
    if (!font) return;
    const std::string& fontFile = _fonts->FileOf(text.font().get());
    const int ascent = TTF_FontAscent(font);
    const Uint8 r = Channel(item.color.r);
    const Uint8 g = Channel(item.color.g);
    const Uint8 b = Channel(item.color.b);
    const Uint8 alpha = Channel(item.color.a);
    const std::uint32_t color = Pack(r, g, b, alpha);
    for (const auto& line : layout.lines) {
        for (const auto& run : line.runs) {
            if (run.text.empty()) continue;
            const TextEntry* entry = TextTexture(run.text, size, fontFile, font);
            if (!entry) continue;
            // The origin lies on the baseline, while SDL places the top edge of a texture. The
            // font's ascent is the distance between them: a baseline at 300 with an ascent of 25
            // puts the top at 275.
            const Vector2 origin = _viewport.CanvasToPixel(rt->LocalToWorld({run.x, line.baseline}));
            // Glyphs rasterized at a small pixel size come out a little wider than
            // the layout measured them at its size; such a run is narrowed to its
            // measured width, so a text that fits its box in the layout fits on
            // screen too.
            const float measured = run.width * item.scale.x * _viewport.scale;
            // A run is narrowed but never stretched: with a texture 103 wide, a measured width of
            // 100 gives 100 and one of 110 gives 103. The lower bound of 1 keeps a very narrow run
            // visible.
            const float width = std::min(static_cast<float>(entry->width), std::max(measured, 1.0f));
            const SDL_FRect target{origin.x, origin.y - static_cast<float>(ascent), width,
                                   static_cast<float>(entry->height)};
            SDL_Texture* drawn = entry->texture;
            if (color != kWhite) {
                const SDL_Rect whole{0, 0, entry->width, entry->height};
                // The copy is made at the full width of the glyphs and narrowed only when drawn,
                // so its key does not depend on the measured width.
                drawn = Derived(entry->surface, entry->serial, whole, entry->width, entry->height, color);
            }
            if (drawn) {
                SDL_RenderCopyF(_renderer, drawn, nullptr, &target);
            } else {
                SDL_SetTextureColorMod(entry->texture, r, g, b);
                SDL_SetTextureAlphaMod(entry->texture, alpha);
                SDL_RenderCopyF(_renderer, entry->texture, nullptr, &target);
                SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(entry->texture, 255);
            }
            if (run.link >= 0) {
                // The line grows with the font, one pixel for every 14 of size and at least one:
                // size 28 gives 2, size 10 gives 1. It starts its own thickness below the baseline
                // and takes the narrowed width of the run.
                const float thickness = std::max(1.0f, std::round(static_cast<float>(size) / 14.0f));
                const SDL_FRect underline{origin.x, origin.y + thickness, target.w, thickness};
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(_renderer, r, g, b, alpha);
                SDL_RenderFillRectF(_renderer, &underline);
            }
        }
    }
}

void SdlRenderer::DrawParticles(std::size_t from, std::size_t end) {
    if (end <= from) return;
    // Sends the gathered quads in one call and empties the buffers for the next batch. With no
    // sprite, or a picture that has no texture, the quads come out in their plain colour.
    auto flush = [this](const Sprite* sprite) {
        if (_vertices.empty()) return;
        SDL_Texture* texture = sprite ? PictureTexture(sprite->texture()) : nullptr;
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        _vertices.clear();
        _indices.clear();
    };
    const Sprite* batch = _quads[from].sprite;
    for (std::size_t i = from; i < end; ++i) {
        const ParticleQuad& quad = _quads[i];
        // Only neighbouring quads with the same sprite share a batch. Gathering equal sprites from
        // further along would change which particles lie on top.
        if (quad.sprite != batch) {
            flush(batch);
            batch = quad.sprite;
        }
        const float half = quad.size / 2;
        const Rect p = _viewport.CanvasToPixelRect({quad.center.x - half, quad.center.y - half, quad.size, quad.size});
        const SDL_Color color{Channel(quad.color.r), Channel(quad.color.g), Channel(quad.color.b),
                              Channel(quad.color.a)};
        // Texture coordinates of the sprite's rectangle; SDL counts rows from the top.
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (quad.sprite && quad.sprite->texture()) {
            const Rect r = quad.sprite->rect();
            const auto w = static_cast<float>(quad.sprite->texture()->width());
            const auto h = static_cast<float>(quad.sprite->texture()->height());
            if (w > 0 && h > 0) {
                // Rows are turned upside down here: for a sprite from y 64 to 128 in a picture 256
                // high, v0 is 1 - 0.5 = 0.5 and v1 is 1 - 0.25 = 0.75.
                u0 = r.xMin() / w;
                u1 = r.xMax() / w;
                v0 = 1 - r.yMax() / h;
                v1 = 1 - r.yMin() / h;
            }
        }
        // Two triangles share the four corners through indices counted from the start of the
        // batch, so the second quad, with first = 4, adds 4, 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(_vertices.size());
        _vertices.push_back({{p.x, p.y}, color, {u0, v0}});
        _vertices.push_back({{p.x + p.width, p.y}, color, {u1, v0}});
        _vertices.push_back({{p.x + p.width, p.y + p.height}, color, {u1, v1}});
        _vertices.push_back({{p.x, p.y + p.height}, color, {u0, v1}});
        for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + k);
    }
    // The last batch has no following sprite change to send it.
    flush(batch);
}

// Age counts rendered frames, not time, so nothing expires while the interface stands still. A
// copy last used in frame 100 goes in frame 341, when its age of 241 first exceeds
// kTextKeepFrames.
void SdlRenderer::DropUnusedTextures() {
    // Copies of pictures and texts that went are never asked for again and age out.
    const bool full = _derivedBytes > kMostDerivedBytes;
    // The limit is judged once before the loop. When it is exceeded, every copy this frame did not
    // use goes, not just enough of them to get below it; those in use stay even if they alone
    // exceed it.
    for (auto it = _derived.begin(); it != _derived.end();) {
        const std::uint64_t age = _drawCount - it->second.lastUsed;
        if (age > kTextKeepFrames || (full && age > 0)) {
            SDL_DestroyTexture(it->second.texture);
            _derivedBytes -= it->second.bytes;
            it = _derived.erase(it);
        } else {
            ++it;
        }
    }
    // Pictures have no age limit: their textures stay as long as the Texture they were made from
    // is alive.
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = _pictures.erase(it);
        } else {
            ++it;
        }
    }
    const bool crowded = _texts.size() > kMostTextTextures;
    for (auto it = _texts.begin(); it != _texts.end();) {
        const std::uint64_t age = _drawCount - it->second.lastUsed;
        if (age > kTextKeepFrames || (crowded && age > 0)) {
            SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.surface);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// An SDL stream that only writes, into an AtomicFile: SDL_image's PNG writer goes
// through it. Closing it frees it; the file stays the caller's.
SDL_RWops* StreamInto(AtomicFile& file) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    // The callbacks are plain function pointers and can't capture anything, so the file travels in
    // the stream's user data.
    stream->hidden.unknown.data1 = &file;
    // A size of -1 tells SDL that the length is unknown.
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("the stream cannot seek"); };
    stream->read = [](SDL_RWops*, void*, std::size_t, std::size_t) -> std::size_t {
        SDL_SetError("the stream cannot read");
        return 0;
    };
    // SDL counts in objects, not bytes, so success returns count and a failure 0. The error text
    // names the temporary file, and SaveScreenshot passes it on through IMG_GetError.
    stream->write = [](SDL_RWops* self, const void* data, std::size_t size, std::size_t count) -> std::size_t {
        auto& target = *static_cast<AtomicFile*>(self->hidden.unknown.data1);
        if (const int error = target.TryWrite(data, size * count); error != 0) {
            SDL_SetError("%s: %s", target.temporary().c_str(), std::strerror(error));
            return 0;
        }
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

}  // namespace

// Renders a fresh frame even if nothing changed, and it counts like any other for the ages in the
// caches. Failures are thrown as IOException.
void SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    Render();
    const int width = _viewport.pixelWidth;
    const int height = _viewport.pixelHeight;
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!shot) throw IOException(std::string("cannot make a screenshot: ") + SDL_GetError());
    // Read before presenting, because SDL does not keep the contents of the back buffer after a
    // present. The result is checked only after the present, so the frame still reaches the window
    // when reading fails.
    const int read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_RenderPresent(_renderer);
    if (read != 0) throw IOException(std::string("cannot read the picture back: ") + SDL_GetError());
    // Written whole beside its place and renamed, so a reader never sees half a file.
    AtomicFile atomic(file);
    SDL_RWops* stream = StreamInto(atomic);
    // The stream is closed by the writer, also when it fails.
    if (!stream || IMG_SavePNG_RW(shot.get(), stream, 1) != 0) {
        throw IOException("cannot write " + file.string() + ": " + IMG_GetError());
    }
    // Reached only when the PNG was written in full; on any earlier failure the exception leaves
    // the file uncommitted.
    atomic.Commit();
}

}  // namespace Engine
