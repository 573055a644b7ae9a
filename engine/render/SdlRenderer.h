#pragma once
// Draws the interface with SDL2 into a window's renderer or into a surface (the
// headless program and screenshot tests use SDL's software renderer, which needs
// no display). The canvas (the reference resolution, 1080 x 1920) is scaled to
// the output and centred with bars at the sides (CanvasViewport).
//
//   Engine::SdlRenderer renderer(sdlRenderer, fonts);
//   host.loop().AddSystem(renderer);            // draws when the interface changed
//   renderer.SaveScreenshot("main.png");
//
// What it draws comes from UiDrawList: root canvases in sorting order, each tree
// in child order; colours carry the CanvasGroup alpha; each item is clipped to its
// RectMask2D rectangles (scroll views). Images draw their sprite (or a rectangle
// of their colour); texts draw the lines and runs of their layout with the
// TrueType fonts of TtfFontCache, links underlined. Sliders, toggles and dropdowns
// are the images and texts they are built of, which the controls move and switch.
// Textures of pictures and of text runs are made once and kept while in use, and so
// are their copies scaled and coloured as each item shows them: a frame then only
// blends ready pixels, which the software renderer does several times faster than
// scaling and colouring them on the way.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/particles/ParticleDrawList.h"
#include "engine/render/CanvasViewport.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace Engine {

class Texture;
class TtfFontCache;

class SdlRenderer final : public Renderer {
public:
    // The canvas size defaults to the Screen's (the reference resolution).
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<TtfFontCache> fonts, Vector2 canvasSize = {0, 0});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The colour of the bars around the canvas and of the canvas behind everything.
    Color barColor = Color::Black();
    Color backgroundColor = Color::Black();

    // Reads the output size again (after the window was resized); true when it changed.
    bool UpdateViewport();
    const CanvasViewport& viewport() const { return _viewport; }
    SDL_Renderer* sdlRenderer() const { return _renderer; }

    void SaveScreenshot(const std::filesystem::path& file) override;

    // Textures currently kept, for tests of the caches.
    std::size_t textTextureCount() const { return _texts.size(); }
    std::size_t derivedTextureCount() const { return _derived.size(); }

protected:
    void Draw() override;

private:
    struct PictureEntry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;  // Names its pixels in the keys of _derived.
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;  // The white glyphs, for coloured copies.
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        std::uint64_t serial = 0;
    };
    // A picture or a text as one item draws it: part of the source's pixels, scaled
    // to the size it covers and multiplied by its colour. The software renderer
    // would otherwise scale and colour the pixels again in every frame.
    struct DerivedKey {
        std::uint64_t serial;
        int x, y, w, h;       // Source rectangle.
        int width, height;    // Size drawn.
        std::uint32_t color;  // RGBA, 8 bits each.
        bool operator==(const DerivedKey&) const = default;
    };
    struct DerivedKeyHash {
        std::size_t operator()(const DerivedKey& key) const;
    };
    struct DerivedEntry {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };

    void Render();
    bool SetClip(const Rect& clip);
    void DrawImage(const UiDrawItem& item);
    void DrawText(const UiDrawItem& item);
    // Every living particle as a textured quad, batched per picture.
    // Draws the collected particle quads [from, end).
    void DrawParticles(std::size_t from, std::size_t end);
    void DrawFocusRing();
    void FillCanvasRect(const Rect& canvasRect, Color color);
    SDL_Texture* PictureTexture(const std::shared_ptr<Texture>& texture);
    const PictureEntry* Picture(const std::shared_ptr<Texture>& texture);
    const TextEntry* TextTexture(const std::string& text, int pixelSize, const std::string& fontFile, void* font);
    // The source's rectangle scaled to width x height and coloured; nullptr when it
    // cannot be made.
    SDL_Texture* Derived(SDL_Surface* source, std::uint64_t serial, const SDL_Rect& rect, int width, int height,
                         std::uint32_t color);
    void DropUnusedTextures();

    SDL_Renderer* _renderer;
    std::shared_ptr<TtfFontCache> _fonts;
    Vector2 _canvasSize;
    CanvasViewport _viewport;
    std::vector<UiDrawItem> _items;
    std::vector<ParticleQuad> _quads;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::unordered_map<const Texture*, PictureEntry> _pictures;
    std::unordered_map<std::string, TextEntry> _texts;
    std::unordered_map<DerivedKey, DerivedEntry, DerivedKeyHash> _derived;
    std::size_t _derivedBytes = 0;
    std::uint64_t _nextSerial = 1;
    std::uint64_t _drawCount = 0;
};

}  // namespace Engine
