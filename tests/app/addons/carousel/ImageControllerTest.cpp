/*
 * Checks how a picture is scaled into its box, how unusable pictures are refused and how a texture
 * becomes a sprite. PictureWorld puts an ImageController beside an Image under a canvas and
 * records each size the controller announces, so a test can compare the rectangle with what
 * listeners were told.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/addons/carousel/ImageController.h"
#include "app/ui_utils/Texture2DConverterToSprite.h"
#include "engine/core/Exceptions.h"
#include "engine/ui/Canvas.h"
#include "support/TestHost.h"

using Addons::ImageController;
using Engine::Vector2;

namespace {

Engine::SpritePtr Picture(int width, int height) {
    return Engine::Sprite::Create(std::make_shared<Engine::Texture>(width, height));
}

struct PictureWorld {
    Testing::TestHost host;
    ImageController* controller = nullptr;
    Engine::RectTransform* rect = nullptr;
    std::vector<Vector2> announced;

    PictureWorld() {
        auto& canvas = host.scene().CreateObject<Engine::RectTransform>("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        auto& picture = host.scene().CreateObject<Engine::RectTransform>("Picture", &canvas);
        picture.AddComponent<Engine::Image>();
        controller = &picture.AddComponent<ImageController>();
        rect = picture.GetTransform<Engine::RectTransform>();
        controller->OnImageSizeChanged.SubscribeUnbound([this](Vector2 size) { announced.push_back(size); });
    }

    Vector2 Size() const { return rect->rect().size(); }
};

// The box is 640 x 360 and the smaller of the two scales wins. For 2000 x 500 they are 0.32 and
// 0.72, which gives 640 x 160; for 500 x 2000 they are 1.28 and 0.18, which gives 90 x 360.
TEST(ImageControllerTest, PicturesFitTheBoxKeepingTheirShape) {
    struct Case {
        int width = 0;
        int height = 0;
        Vector2 fitted;
    };
    // The first is exactly as wide as the box at full height: it takes the box's size.
    const Case cases[] = {
        {1920, 1080, {640, 360}}, {1000, 1000, {360, 360}}, {2000, 500, {640, 160}}, {500, 2000, {90, 360}}};
    for (const Case& c : cases) {
        PictureWorld world;
        world.controller->SetSprite(Picture(c.width, c.height));
        EXPECT_EQ(world.Size(), c.fitted) << c.width << " x " << c.height;
        // One picture makes one announcement, and it carries the fitted size rather than the
        // picture's own.
        EXPECT_EQ(world.announced, std::vector<Vector2>{c.fitted}) << c.width << " x " << c.height;
    }
    PictureWorld world;
    world.controller->SetTexture(std::make_shared<Engine::Texture>(2000, 500));
    EXPECT_EQ(world.Size(), (Vector2{640, 160})) << "a texture becomes a picture of all of it";
}

TEST(ImageControllerTest, APictureWithoutWidthOrHeightIsRefusedAndTheOldOneStays) {
    PictureWorld world;
    Engine::SpritePtr good = Picture(1000, 1000);
    world.controller->SetSprite(good);
    for (auto [width, height] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{0, 0}}) {
        EXPECT_THROW(world.controller->SetSprite(Picture(width, height)), Engine::ArgumentException)
            << width << " x " << height;
    }
    EXPECT_THROW(world.controller->SetTexture(std::make_shared<Engine::Texture>(0, 0)), Engine::ArgumentException);
    // A refusal leaves the sprite and the size alone and tells listeners nothing: the single
    // announcement is that of the good picture.
    EXPECT_EQ(world.controller->GetComponent<Engine::Image>()->sprite(), good);
    EXPECT_EQ(world.Size(), (Vector2{360, 360}));
    EXPECT_EQ(world.announced.size(), 1u);

    // Clearing the Image directly goes around the controller's own check, so SetAutoSize finds no
    // sprite to measure. No argument is at fault then, hence the other exception type.
    world.controller->GetComponent<Engine::Image>()->SetSprite(nullptr);
    EXPECT_THROW(world.controller->SetAutoSize(), Engine::InvalidOperationException);
}

// The rectangle is in texture pixels, while the pivot is a fraction of it, so 0.5 is the centre at
// whatever size.
TEST(Texture2DConverterToSpriteTest, TheWholeTextureAroundItsCentreAt100PixelsPerUnit) {
    auto texture = std::make_shared<Engine::Texture>(300, 200);
    Engine::SpritePtr sprite = Texture2DConverterToSprite::Convert(texture);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (Engine::Rect{0, 0, 300, 200}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_THROW(Texture2DConverterToSprite::Convert(nullptr), Engine::ArgumentException);
}

}  // namespace
