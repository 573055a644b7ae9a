#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/SdlPixels.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlTextureLoader.h"
#include "engine/render/TtfFontCache.h"
#include "engine/render/TtfTextMeasurer.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Camera.h"
#include "engine/ui/FixedTextMeasurer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Everything a frame shows in one scene, each in its own place of the canvas:
// a text, a picture, a clipped image, a faded image, and two canvases whose
// sorting order disagrees with their order in the scene.
constexpr const char* kScene = R"({"objects": [
  {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Green", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                               "anchoredPosition": [700, 700], "sizeDelta": [300, 300]},
     "components": [{"type": "Image", "color": "#00FF00"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Blue", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                              "anchoredPosition": [700, 700], "sizeDelta": [300, 300]},
     "components": [{"type": "Image", "color": "#0000FF"}]},
    {"name": "Title", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                               "anchoredPosition": [140, 1400], "sizeDelta": [800, 200]},
     "components": [{"type": "Text", "text": "Привет", "fontSize": 120, "alignment": "MiddleCenter"}]},
    {"name": "Picture", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                 "anchoredPosition": [100, 1000], "sizeDelta": [480, 300]},
     "components": [{"type": "Image", "sprite": "pictures/castle.png"}]},
    {"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                  "anchoredPosition": [100, 200], "sizeDelta": [400, 400]},
     "components": [{"type": "RectMask2D"}],
     "children": [{"name": "Red", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "anchoredPosition": [-100, -200], "sizeDelta": [1080, 1920]},
                   "components": [{"type": "Image", "color": "#FF0000"}]}]},
    {"name": "Faded", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                               "anchoredPosition": [700, 200], "sizeDelta": [300, 300]},
     "components": [{"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "color": "#FFFFFF"}]}]}
]})";

struct Pixel {
    int r, g, b;
};

class SdlRendererTest : public ::testing::Test {
protected:
    SdlRendererTest() {
        // ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failure here is recorded and the set-up goes on.
        EXPECT_EQ(TTF_Init(), 0);
        fonts = std::make_shared<TtfFontCache>();
        // The measurer and the renderer get the same font cache, so text is measured with the
        // fonts it is drawn with. Both this and the texture loader are in place before the scene,
        // which holds a text and a picture, is loaded.
        TextMeasurer::SetCurrent(std::make_shared<TtfTextMeasurer>(fonts));
        SdlTextureLoader::Install();
        // 540 x 1080: the canvas at half size, with 60-pixel bars above and below.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 1080, 32, SDL_PIXELFORMAT_RGBA32);
        // The software renderer draws straight into the surface's memory, so no window is needed,
        // and the surface must live longer than the renderer.
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<SdlRenderer>(sdl, fonts);
        // Magenta is not used in kScene, so a bar cannot be mistaken for the black canvas or for
        // an image.
        renderer->barColor = {1, 0, 1, 1};
        host.host().loop().AddSystem(*renderer);

        const auto assets = host.dataFolder() / "assets";
        std::filesystem::create_directories(assets / "pictures");
        // The picture goes to the path that kScene names, relative to the assets folder. copy_file
        // throws if the source is missing or the target already exists.
        std::filesystem::copy_file(std::filesystem::path(AC_SOURCE_DIR) / "assets/pictures/cards/castle.png",
                                   assets / "pictures/castle.png");
        ComponentRegistry registry;
        RegisterEngineComponents(registry);
        SceneLoader(host.scene(), assets, registry).LoadText("scene.json", kScene);
        // Draws the loaded scene once, so a test starts with a finished frame and nothing waiting
        // to be drawn.
        host.RunFrames(1);
    }
    ~SdlRendererTest() override {
        // The order matters from here on. The loop belongs to host, which is destroyed after this
        // body, so the renderer leaves the loop before it is deleted. It was built on the raw SDL
        // renderer, which in turn draws into the surface, so they go in that order.
        host.host().loop().RemoveSystem(*renderer);
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        if (shot) SDL_FreeSurface(shot);
        // Replaces the measurer that was built on the font cache, so that the cache can be
        // released before TTF_Quit. Closing a font after TTF_Quit is not allowed.
        TextMeasurer::SetCurrent(std::make_shared<FixedTextMeasurer>());
        fonts.reset();
        SdlTextureLoader::Uninstall();
        TTF_Quit();
    }

    // Writes a screenshot and reads it back, as a person would look at it.
    void Shoot() {
        const auto file = host.dataFolder() / "shot.png";
        renderer->SaveScreenshot(file);
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        if (shot) SDL_FreeSurface(shot);  // a test may look more than once
        shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }

    // Needs a shot taken by Shoot and a point inside it, as the coordinates are not checked. Rows
    // are pitch bytes apart, which may be more than four times the width.
    Pixel At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // A canvas point's pixel in the shot.
    Pixel AtCanvas(float x, float y) const {
        // Canvas y runs upwards and pixel y downwards. At scale 0.5 with a 60-pixel bar, canvas
        // (850, 850) becomes pixel x = 425 and y = 1080 - 60 - 425 = 595.
        const Vector2 p = renderer->viewport().CanvasToPixel({x, y});
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Testing::TestHost host;
    std::shared_ptr<TtfFontCache> fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* shot = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

// The tolerance applies to each channel on its own, so small rounding differences in blending do
// not fail a test.
bool Near(Pixel p, int r, int g, int b, int tolerance = 12) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST_F(SdlRendererTest, DrawsCanvasesInOrderClippedFadedAndLetterboxed) {
    Shoot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 540);
    ASSERT_EQ(shot->h, 1080);
    // Samples the shot on a 7-pixel grid. The flat areas give five colours, namely magenta, black,
    // green, red and grey, so passing 8 takes the shades of the picture and the text as well. The
    // blue image adds none, as the green one covers it.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot->h; y += 7)
        for (int x = 0; x < shot->w; x += 7) {
            const Pixel p = At(x, y);
            colours.insert(static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b));
        }
    EXPECT_GT(colours.size(), 8u) << "the picture is empty";

    EXPECT_TRUE(Near(At(270, 20), 255, 0, 255));       // the bar above
    EXPECT_TRUE(Near(At(270, 1070), 255, 0, 255));     // the bar below
    EXPECT_TRUE(Near(AtCanvas(20, 20), 0, 0, 0));      // the canvas behind everything
    // Green and Blue fill the same square from 700 to 1000. Green's canvas comes first in the
    // scene and would be painted over if scene order decided.
    EXPECT_TRUE(Near(AtCanvas(850, 850), 0, 255, 0));  // the higher sorting order wins
    EXPECT_TRUE(Near(AtCanvas(300, 400), 255, 0, 0));  // inside the mask
    // Red covers the whole canvas, since its offset of (-100, -200) cancels the position of
    // Viewport. The mask spans x 100 to 500 and y 200 to 600, so x = 50 falls outside on the left,
    // and the next point, y = 800, falls above it.
    EXPECT_TRUE(Near(AtCanvas(50, 400), 0, 0, 0));     // the same image outside the mask
    EXPECT_TRUE(Near(AtCanvas(300, 800), 0, 0, 0));
    // White at alpha 0.5 over black gives 255 * 0.5, about 128.
    EXPECT_TRUE(Near(AtCanvas(850, 350), 128, 128, 128, 16));  // half faded white
    // The picture: sky at its top, earth at its bottom.
    const Pixel sky = AtCanvas(110, 1290);
    const Pixel earth = AtCanvas(110, 1010);
    // The channels are compared with each other and not with fixed values, so the check catches a
    // picture drawn upside down or with red and blue swapped.
    EXPECT_GT(sky.b, sky.r + 40);
    EXPECT_GT(earth.r, earth.b + 20);
}

TEST_F(SdlRendererTest, ATextRendersWhereItsRectangleSays) {
    Shoot();
    ASSERT_NE(shot, nullptr);
    const auto* rect = host.scene().Find("Canvas/Title")->GetTransform<RectTransform>();
    // The rectangle of 800 x 200 at (140, 1400) becomes 400 x 100 pixels at (70, 220), so the rows
    // searched are 160 to 379. The picture begins at row 370, so its top rows must not pass the
    // brightness test below.
    const Rect box = renderer->viewport().CanvasToPixelRect(rect->worldRect());
    // The bright pixels of the text, searched well around its rectangle.
    int minX = shot->w, minY = shot->h, maxX = -1, maxY = -1, count = 0;
    for (int y = static_cast<int>(box.y) - 60; y < static_cast<int>(box.yMax()) + 60; ++y) {
        for (int x = 0; x < shot->w; ++x) {
            const Pixel p = At(x, y);
            if (p.r > 160 && p.g > 160 && p.b > 160) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                ++count;
            }
        }
    }
    // Without a single bright pixel the limits would keep their starting values, and the
    // comparisons below would say nothing about the text.
    ASSERT_GT(count, 200) << "no text was drawn";
    EXPECT_GE(minX, box.x);
    EXPECT_LE(maxX, box.xMax());
    EXPECT_GE(minY, box.y);
    EXPECT_LE(maxY, box.yMax());
    // Centred as asked: the ink's middle is the rectangle's middle, within a few pixels.
    EXPECT_NEAR((minX + maxX) / 2.0, box.x + box.width / 2, 4);
    // The vertical tolerance is wider because the ink, with a tall capital and a letter that hangs
    // below the baseline, need not be centred within the line height.
    EXPECT_NEAR((minY + maxY) / 2.0, box.y + box.height / 2, 12);
    // Drawn as wide as it was measured: the ink lies inside the advance width,
    // short of it only by the side bearings of the first and last letters.
    const float measured =
        host.scene().Find("Canvas/Title")->GetComponent<Text>()->preferredWidth() * renderer->viewport().scale;
    // The measured width is in canvas units until it is multiplied by the scale. The 2 extra
    // pixels leave room for rounding and smoothed edges.
    EXPECT_LE(maxX - minX, measured + 2);
    EXPECT_GE(maxX - minX, measured * 0.9f);
}

TEST_F(SdlRendererTest, AnIdleFrameDoesNotDrawAndAChangeDoes) {
    // Counts from the current value, because the fixture has already drawn a frame.
    const auto drawn = renderer->framesDrawn();
    host.RunFrames(10);
    EXPECT_EQ(renderer->framesDrawn(), drawn);
    host.scene().Find("Canvas/Blue")->GetComponent<Image>()->SetColor({1, 1, 0, 1});
    host.RunFrames(1);
    EXPECT_EQ(renderer->framesDrawn(), drawn + 1);
    renderer->Invalidate();  // the window was uncovered
    // Two frames run but the counter rises by one: Invalidate asks for a single redraw, and the
    // second frame is idle again.
    host.RunFrames(2);
    EXPECT_EQ(renderer->framesDrawn(), drawn + 2);
}

// A picture is scaled and coloured once for the size and colour it shows at, not in
// every frame: moving it reuses the copy, a new colour makes another, and copies no
// longer shown are let go.
TEST_F(SdlRendererTest, APictureIsScaledAndColouredOnceWhileItMoves) {
    auto* picture = host.scene().Find("Canvas/Picture");
    auto* image = picture->GetComponent<Image>();
    image->SetColor({1, 0, 0, 1});  // only the red channel is left
    host.RunFrames(1);
    const std::size_t copies = renderer->derivedTextureCount();
    EXPECT_GE(copies, 1u);
    auto* rt = picture->GetTransform<RectTransform>();
    for (int step = 1; step <= 5; ++step) {
        rt->SetAnchoredPosition({100.0f + 10.0f * static_cast<float>(step), 1000});
        host.RunFrames(1);
    }
    EXPECT_EQ(renderer->derivedTextureCount(), copies);
    Shoot();
    ASSERT_NE(shot, nullptr);
    const Pixel sky = AtCanvas(160, 1290);
    EXPECT_EQ(sky.g, 0);
    EXPECT_EQ(sky.b, 0);
    EXPECT_GT(sky.r, 20);

    image->SetColor({1, 1, 1, 0.5f});
    host.RunFrames(1);
    EXPECT_EQ(renderer->derivedTextureCount(), copies + 1);
    for (int i = 0; i < 300; ++i) {  // each frame draws: the other copy ages out
        rt->SetAnchoredPosition({150.0f + static_cast<float>(i % 2), 1000});
        host.RunFrames(1);
    }
    // Only the half-faded copy is left: the picture is the scene's one scaled or
    // coloured item (its texts are white, its other images plain rectangles).
    EXPECT_EQ(renderer->derivedTextureCount(), 1u);
    Shoot();
    const Pixel faded = AtCanvas(160, 1290);
    EXPECT_GT(faded.b, 20);  // half of the blue sky over the black canvas
}

// Pictures are decoded when first drawn; a PNG whose header is sound but whose data is
// not loads with its size and is left out of the picture with one warning.
TEST_F(SdlRendererTest, PicturesAreDecodedWhenFirstAskedForAndABrokenOneOnlyWarns) {
    const auto good = Texture::Load((host.dataFolder() / "assets/pictures/castle.png").string());
    ASSERT_NE(SdlPixels::Of(*good), nullptr);
    SDL_Surface* pixels = SdlPixels::Of(*good)->Surface();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->w, good->width());
    EXPECT_EQ(pixels->h, good->height());

    std::string png =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x10", 24) + std::string("\x08\x06\0\0\0", 5);
    png += std::string(64, '\x5a');
    const auto file = host.dataFolder() / "broken.png";
    { std::ofstream(file, std::ios::binary) << png; }
    Testing::LogCapture log;
    const auto broken = Texture::Load(file.string());
    EXPECT_EQ(broken->width(), 32);
    EXPECT_EQ(broken->height(), 16);
    EXPECT_EQ(SdlPixels::Of(*broken)->Surface(), nullptr);
    EXPECT_EQ(SdlPixels::Of(*broken)->Surface(), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
}

// A small file can name a huge picture: its size is checked from the header, before
// anything is decoded. The headless loader, which keeps no pixels, reads the size.
TEST_F(SdlRendererTest, APictureOfMoreThan4096By4096PixelsIsRefusedFromItsHeader) {
    const auto png = [](std::uint32_t width, std::uint32_t height) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const std::uint32_t value : {width, height}) {
            for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>((value >> shift) & 0xFF);
        }
        return bytes + std::string("\x08\x06\0\0\0", 5) + std::string(64, '\x5a');
    };
    const auto jpeg = [](int width, int height) {
        return std::string("\xFF\xD8\xFF\xC0\x00\x11\x08", 7) + static_cast<char>(height >> 8) +
               static_cast<char>(height & 0xFF) + static_cast<char>(width >> 8) + static_cast<char>(width & 0xFF) +
               std::string(32, '\0');
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"huge.png", png(20000, 20000), "a picture of 20000 x 20000 pixels, more than the 4096 x 4096"},
        {"one-row-over.png", png(4096, 4097), "a picture of 4096 x 4097 pixels"},
        {"long.png", png(16777216, 2), "a picture of 16777216 x 2 pixels"},
        {"huge.jpg", jpeg(65535, 65535), "a picture of 65535 x 65535 pixels"},
        {"largest.png", png(4096, 4096), nullptr},
        {"strip.png", png(16384, 1024), nullptr},
    };
    for (const Case& c : cases) {
        const auto file = (host.dataFolder() / c.name).string();
        { std::ofstream(file, std::ios::binary) << c.bytes; }
        for (const bool decoding : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (decoding ? " decoding" : " headless"));
            try {
                const auto texture = decoding ? Texture::Load(file) : Texture::LoadHeaderOnly(file);
                EXPECT_TRUE(c.refusal == nullptr || !decoding) << "accepted";
                if (!decoding) {
                    EXPECT_EQ(texture->handle(), nullptr);
                }
            } catch (const IOException& e) {
                ASSERT_TRUE(c.refusal != nullptr && decoding) << e.what();
                EXPECT_EQ(std::string(e.what()).rfind(file + ": " + c.refusal, 0), 0u) << e.what();
            }
        }
    }
}

TEST(HeadlessRendererTest, RecordsWhatWouldBeDrawnAndSkipsIdleFrames) {
    Testing::TestHost host;
    HeadlessRenderer renderer;
    host.host().loop().AddSystem(renderer);
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    SceneLoader(host.scene(), host.dataFolder(), registry).LoadText("scene.json", R"({"objects": [
          {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 3}],
           "children": [{"name": "A", "components": [{"type": "Image"}]}]},
          {"name": "Low", "components": [{"type": "Canvas"}],
           "children": [{"name": "B", "components": [{"type": "Image"}]},
                        {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
                        {"name": "C", "components": [{"type": "Text", "text": "c"}]}]}]})");
    host.RunFrames(1);
    ASSERT_EQ(renderer.framesDrawn(), 1u);
    std::vector<std::string> order;
    for (const auto& item : renderer.lastFrame()) order.push_back(item.graphic->gameObject().name());
    // Low has the default sorting order and comes before High with 3, although High is first in
    // the scene. Within a canvas the order of the children holds, and the inactive Hidden is left
    // out.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A"}));
    host.RunFrames(5);
    EXPECT_EQ(renderer.framesDrawn(), 1u);
    // Activating an object counts as a change, so the next frame is recorded.
    host.scene().Find("Low/Hidden")->SetActive(true);
    host.RunFrames(1);
    EXPECT_EQ(renderer.framesDrawn(), 2u);
    EXPECT_THROW(renderer.SaveScreenshot(host.dataFolder() / "x.png"), InvalidOperationException);
}

TEST(TtfTextMeasurerTest, MeasuresEveryScriptOfTheInterfaceLanguages) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        // The inner block destroys the cache and its fonts before TTF_Quit below.
        auto fonts = std::make_shared<TtfFontCache>();
        TtfTextMeasurer measurer(fonts);
        for (const char* text : {"Castle", "Замок", "Português", "Español", "Indonesia"}) {
            EXPECT_GT(measurer.MeasureWidth(text, 36, nullptr), 36.0f) << text;
        }
        // Sizes scale with the font size, and the width of a run is the sum of its parts.
        EXPECT_NEAR(measurer.MeasureWidth("Замок", 72, nullptr), 2 * measurer.MeasureWidth("Замок", 36, nullptr), 6);
        EXPECT_NEAR(measurer.LineHeight(40, nullptr), 40 * 1.16f, 3);
        EXPECT_EQ(measurer.MeasureWidth("", 36, nullptr), 0);
        // A font file that cannot be opened falls back to the default, with one warning.
        Testing::LogCapture log;
        Font broken("/nonexistent/font.ttf");
        // A null font stands for the default one, so equal widths show that the fallback was used.
        EXPECT_FLOAT_EQ(measurer.MeasureWidth("Castle", 36, &broken), measurer.MeasureWidth("Castle", 36, nullptr));
        // A second size of the same broken font must not add another warning.
        measurer.MeasureWidth("Castle", 48, &broken);
        EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
        // The default font has nothing to fall back to, so failing to open it is an error and not
        // a warning.
        EXPECT_THROW(TtfFontCache("/nonexistent/default.ttf"), IOException);
    }
    TTF_Quit();
}

TEST_F(SdlRendererTest, ParticlesAreDrawnThroughTheCameraAboveEveryCanvasUnlessTheirOrderSaysOtherwise) {
    Engine::GameObject& cameraObject = host.scene().CreateObject("Main Camera");
    cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({540, 960, -10});  // world point = canvas point
    Engine::GameObject& effect = host.scene().CreateObject("Effect");
    auto& system = effect.AddComponent<ParticleSystem>();
    system.burstCount = 1;
    system.startSpeedMin = system.startSpeedMax = 0;
    system.startLifetime = 10;
    system.startSize = system.endSize = 100;
    system.startColor = system.endColor = {1, 1, 0, 1};
    effect.transform().SetPosition({850, 850, -9.7f});  // over the green square of the top canvas
    system.Play();
    host.RunFrames(1);
    Shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(Near(AtCanvas(850, 850), 255, 255, 0));
    EXPECT_TRUE(Near(AtCanvas(850, 920), 0, 255, 0)) << "the quad is 100 units wide, no more";

    // With a sorting order of its own it goes between the canvases: above the
    // canvas of order 0 (the blue square) and below the one of order 1 (green).
    system.sortingOrder = 0;
    effect.transform().SetPosition({850, 850, -9.7f});
    host.RunFrames(1);
    Shoot();
    EXPECT_TRUE(Near(AtCanvas(850, 850), 0, 255, 0)) << "under the canvas of order 1";
    Engine::GameObject& below = host.scene().CreateObject("Below");
    auto& under = below.AddComponent<ParticleSystem>();
    under.burstCount = 1;
    under.startSpeedMin = under.startSpeedMax = 0;
    under.startLifetime = 10;
    under.startSize = under.endSize = 100;
    under.startColor = under.endColor = {1, 1, 0, 1};
    under.sortingOrder = 0;
    below.transform().SetPosition({250, 350, -9.7f});  // over the red image of the canvas of order 0
    under.Play();
    host.RunFrames(1);
    Shoot();
    EXPECT_TRUE(Near(AtCanvas(250, 350), 255, 255, 0)) << "above the canvas of its own order";
}

}  // namespace
