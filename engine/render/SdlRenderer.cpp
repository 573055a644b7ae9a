#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/render/SdlPixels.h"
#include "engine/render/TtfFontCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"

namespace Engine {
namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Text textures unused for this many drawn frames are let go.
constexpr std::uint64_t kTextKeepFrames = 240;
constexpr std::size_t kMostTextTextures = 4096;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<TtfFontCache> fonts, Vector2 canvasSize)
    : _renderer(renderer), _fonts(std::move(fonts)), _canvasSize(canvasSize) {
    if (!_renderer) throw ArgumentException("SdlRenderer needs an SDL renderer");
    if (!_fonts) throw ArgumentException("SdlRenderer needs fonts");
    // Scaled pictures look smooth; the hint applies to textures made from now on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    UpdateViewport();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : _pictures) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : _texts) SDL_DestroyTexture(entry.texture);
}

bool SdlRenderer::UpdateViewport() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0) return false;
    const Vector2 canvas = _canvasSize.x > 0 && _canvasSize.y > 0 ? _canvasSize : Screen::size();
    const CanvasViewport next = CanvasViewport::Fit(canvas, width, height);
    const bool changed = next.pixelWidth != _viewport.pixelWidth || next.pixelHeight != _viewport.pixelHeight ||
                         next.canvasSize != _viewport.canvasSize;
    _viewport = next;
    if (changed) Invalidate();
    return changed;
}

void SdlRenderer::Draw() {
    Render();
    SDL_RenderPresent(_renderer);
}

void SdlRenderer::Render() {
    UpdateViewport();
    ++_drawCount;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, Channel(barColor.r), Channel(barColor.g), Channel(barColor.b), 255);
    SDL_RenderClear(_renderer);
    FillCanvasRect({0, 0, _viewport.canvasSize.x, _viewport.canvasSize.y}, backgroundColor);

    _items.clear();
    UiDrawList::Collect(_items);
    for (const auto& item : _items) {
        if (!SetClip(item.clip)) continue;
        if (item.image) {
            DrawImage(item);
        } else if (item.text) {
            DrawText(item);
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    DrawParticles();
    DropUnusedTextures();
}

bool SdlRenderer::SetClip(const Rect& clip) {
    const Rect canvas{0, 0, _viewport.canvasSize.x, _viewport.canvasSize.y};
    const float x0 = std::max(clip.xMin(), canvas.xMin());
    const float y0 = std::max(clip.yMin(), canvas.yMin());
    const float x1 = std::min(clip.xMax(), canvas.xMax());
    const float y1 = std::min(clip.yMax(), canvas.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    const Rect pixels = _viewport.CanvasToPixelRect({x0, y0, x1 - x0, y1 - y0});
    SDL_Rect r;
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
    SDL_SetRenderDrawBlendMode(_renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderFillRectF(_renderer, &r);
}

SDL_Texture* SdlRenderer::PictureTexture(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    auto it = _pictures.find(texture.get());
    if (it != _pictures.end()) {
        if (!it->second.owner.expired()) return it->second.texture;
        // Another texture now lives at the address of one that went.
        SDL_DestroyTexture(it->second.texture);
        _pictures.erase(it);
    }
    const SdlPixels* pixels = SdlPixels::Of(*texture);
    if (!pixels || !pixels->surface) return nullptr;
    SDL_Texture* made = SDL_CreateTextureFromSurface(_renderer, pixels->surface);
    if (!made) {
        Log::Warning("cannot make a texture of {}: {}", texture->source(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    _pictures.emplace(texture.get(), PictureEntry{texture, made});
    return made;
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
    const Rect world{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const SpritePtr& sprite = image.sprite();
    SDL_Texture* texture = sprite ? PictureTexture(sprite->texture()) : nullptr;
    if (!texture) {
        FillCanvasRect(world, item.color);
        return;
    }
    const Rect spriteRect = sprite->rect();
    const int textureHeight = sprite->texture()->height();
    // Sprite rectangles count from the bottom of the picture, SDL's from the top.
    const SDL_Rect source{static_cast<int>(spriteRect.x),
                          static_cast<int>(static_cast<float>(textureHeight) - spriteRect.yMax()),
                          static_cast<int>(spriteRect.width), static_cast<int>(spriteRect.height)};
    const Rect p = _viewport.CanvasToPixelRect(world);
    const SDL_FRect target{p.x, p.y, p.width, p.height};
    SDL_SetTextureColorMod(texture, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(texture, Channel(item.color.a));
    SDL_RenderCopyF(_renderer, texture, &source, &target);
}

const SdlRenderer::TextEntry* SdlRenderer::TextTexture(const std::string& text, int pixelSize,
                                                       const std::string& fontFile, void* font) {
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
    TextEntry entry{texture, surface->w, surface->h, _drawCount};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &_texts.emplace(std::move(key), entry).first->second;
}

void SdlRenderer::DrawText(const UiDrawItem& item) {
    const Text& text = *item.text;
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    const TextLayout& layout = text.layout();
    if (layout.lines.empty() || layout.fontSize <= 0) return;
    const float pixelSize = layout.fontSize * item.scale.y * _viewport.scale;
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    TTF_Font* font = _fonts->Get(text.font().get(), size);
    if (!font) return;
    const std::string& fontFile = _fonts->FileOf(text.font().get());
    const int ascent = TTF_FontAscent(font);
    const Uint8 r = Channel(item.color.r);
    const Uint8 g = Channel(item.color.g);
    const Uint8 b = Channel(item.color.b);
    const Uint8 alpha = Channel(item.color.a);
    for (const auto& line : layout.lines) {
        for (const auto& run : line.runs) {
            if (run.text.empty()) continue;
            const TextEntry* entry = TextTexture(run.text, size, fontFile, font);
            if (!entry) continue;
            const Vector2 origin = _viewport.CanvasToPixel(rt->LocalToWorld({run.x, line.baseline}));
            const SDL_FRect target{origin.x, origin.y - static_cast<float>(ascent), static_cast<float>(entry->width),
                                   static_cast<float>(entry->height)};
            SDL_SetTextureColorMod(entry->texture, r, g, b);
            SDL_SetTextureAlphaMod(entry->texture, alpha);
            SDL_RenderCopyF(_renderer, entry->texture, nullptr, &target);
            if (run.link >= 0) {
                const float thickness = std::max(1.0f, std::round(static_cast<float>(size) / 14.0f));
                const SDL_FRect underline{origin.x, origin.y + thickness, static_cast<float>(entry->width), thickness};
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(_renderer, r, g, b, alpha);
                SDL_RenderFillRectF(_renderer, &underline);
            }
        }
    }
}

void SdlRenderer::DrawParticles() {
    _quads.clear();
    ParticleDrawList::Collect(_quads);
    if (_quads.empty()) return;
    auto flush = [this](const Sprite* sprite) {
        if (_vertices.empty()) return;
        SDL_Texture* texture = sprite ? PictureTexture(sprite->texture()) : nullptr;
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        _vertices.clear();
        _indices.clear();
    };
    const Sprite* batch = _quads.front().sprite;
    for (const auto& quad : _quads) {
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
                u0 = r.xMin() / w;
                u1 = r.xMax() / w;
                v0 = 1 - r.yMax() / h;
                v1 = 1 - r.yMin() / h;
            }
        }
        const int first = static_cast<int>(_vertices.size());
        _vertices.push_back({{p.x, p.y}, color, {u0, v0}});
        _vertices.push_back({{p.x + p.width, p.y}, color, {u1, v0}});
        _vertices.push_back({{p.x + p.width, p.y + p.height}, color, {u1, v1}});
        _vertices.push_back({{p.x, p.y + p.height}, color, {u0, v1}});
        for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + k);
    }
    flush(batch);
}

void SdlRenderer::DropUnusedTextures() {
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
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    Render();
    const int width = _viewport.pixelWidth;
    const int height = _viewport.pixelHeight;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) throw IOException(std::string("cannot make a screenshot: ") + SDL_GetError());
    const int read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_RenderPresent(_renderer);
    if (read != 0) {
        SDL_FreeSurface(shot);
        throw IOException(std::string("cannot read the picture back: ") + SDL_GetError());
    }
    // Written next to its place and renamed, so a reader never sees half a file.
    std::filesystem::path temporary = file;
    temporary += ".partial";
    const int saved = IMG_SavePNG(shot, temporary.string().c_str());
    SDL_FreeSurface(shot);
    if (saved != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw IOException("cannot write " + file.string() + ": " + IMG_GetError());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw IOException("cannot write " + file.string() + ": " + ec.message());
    }
}

}  // namespace Engine
