#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/SdlInputBackend.h"
#include "engine/ui/Input.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

class SdlInputBackendTest : public ::testing::Test {
protected:
    SdlInputBackendTest() {
        // A 540 x 1200 window: the canvas is drawn at half size with 120-pixel bars
        // above and below.
        input.SetViewport(CanvasViewport::Fit({1080, 1920}, 540, 1200), 540, 1200);
    }
    Testing::TestHost host;
    SdlInputBackend input;
};

TEST_F(SdlInputBackendTest, MouseAndTouchBecomeThePrimaryPointerInCanvasUnits) {
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 120));
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(540, 1920));  // the canvas's top edge
    input.Handle(Mouse(SDL_MOUSEMOTION, 100, 1080));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 1080));
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(200, 0));  // the bottom edge, y up

    // A touch: positions come as fractions of the window. SDL's copies of touches
    // as mouse events are ignored, so one finger is one pointer.
    input.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    input.Handle(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2));  // a second finger
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(540, 960));
    input.Handle(Finger(SDL_FINGERUP, 0.1f, 0.1f, 2));
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the first finger still holds
    input.Handle(Finger(SDL_FINGERUP, 0.5f, 0.6f));
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInputBackendTest, OnAHighDensityScreenMousePointsMapThroughTheDrawablesPixels) {
    // The same 540 x 1200 window with twice as many pixels to draw in: SDL reports
    // the mouse in window points, the canvas is fitted to the pixels.
    input.SetViewport(CanvasViewport::Fit({1080, 1920}, 1080, 2400), 540, 1200);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 120));
    host.RunFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector2(540, 1920));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 1080));
    host.RunFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector2(200, 0));
    // What `where` prints is in the same points as the clicks.
    EXPECT_EQ(input.CanvasToWindow({540, 960}), Vector2(270, 600));
}

TEST_F(SdlInputBackendTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        input.Handle(Key(SDL_KEYDOWN, key));
        host.RunFrames(1);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << key;
        input.Handle(Key(SDL_KEYUP, key));
        host.RunFrames(1);
        EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape)) << key;
    }
    input.Handle(Key(SDL_KEYDOWN, SDLK_q));
    host.RunFrames(1);
    EXPECT_FALSE(Input::anyKeyDown());
}

}  // namespace
