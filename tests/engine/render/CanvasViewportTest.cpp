#include <gtest/gtest.h>

#include "engine/render/CanvasViewport.h"

using namespace Engine;

TEST(CanvasViewportTest, FitsTheReferenceResolutionWithBarsOnTheSidesLeftOver) {
    struct Case {
        int width, height;
        float scale;
        Vector2 offset;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {0, 0}},           // exact
        {540, 1200, 0.5f, {0, 120}},          // taller window: bars above and below
        {1920, 1080, 0.5625f, {656.25f, 0}},  // landscape: bars left and right
        {270, 480, 0.25f, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const auto view = CanvasViewport::Fit({1080, 1920}, c.width, c.height);
        EXPECT_FLOAT_EQ(view.scale, c.scale);
        EXPECT_FLOAT_EQ(view.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(view.offset.y, c.offset.y);
        // The window's top-left pixel of the canvas is the canvas's top-left corner (0, 1920).
        const Vector2 topLeft = view.PixelToCanvas(view.offset);
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 1920, 1e-3);
        const Vector2 back = view.CanvasToPixel(view.PixelToCanvas({100, 300}));
        EXPECT_NEAR(back.x, 100, 1e-3);
        EXPECT_NEAR(back.y, 300, 1e-3);
    }
    const auto view = CanvasViewport::Fit({1080, 1920}, 540, 1200);
    // y grows upwards on the canvas and downwards in the window.
    EXPECT_GT(view.PixelToCanvas({0, 200}).y, view.PixelToCanvas({0, 900}).y);
    // A point in the bar lies outside the canvas.
    EXPECT_GT(view.PixelToCanvas({10, 50}).y, 1920);
    const Rect pixels = view.CanvasToPixelRect({0, 0, 1080, 100});
    EXPECT_FLOAT_EQ(pixels.y, 120 + 1820 * 0.5f);
    EXPECT_FLOAT_EQ(pixels.height, 50);
}
