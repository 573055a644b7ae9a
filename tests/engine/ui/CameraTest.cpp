/*
 * Checks how a camera maps screen points to world points and back, and that a press hands on the
 * camera of the canvas it hit. The expected numbers rest on a screen of 1080 x 1920 with its
 * centre at (540, 960).
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "support/TestHost.h"

namespace {

TEST(UiCameraTest, ScreenPointsBecomeWorldPointsAroundTheCamera) {
    Testing::TestHost host;
    auto& object = host.scene().CreateObject("Camera");
    object.transform().localPosition = {3, 4, -10};
    auto& camera = object.AddComponent<Engine::Camera>();
    // One world unit per canvas unit by default: the screen centre is the camera.
    EXPECT_EQ(camera.ScreenToWorldPoint({540, 960, 0}), (Engine::Vector3{3, 4, -10}));
    // Ten units right of the centre add 10 to the camera's x of 3, and the point's z of 2 is added
    // to the camera's -10.
    EXPECT_EQ(camera.ScreenToWorldPoint({550, 960, 2}), (Engine::Vector3{13, 4, -8}));
    camera.orthographicSize = 5;  // the screen's height spans 10 world units
    // The size is half the visible height, so the top edge, 960 above the centre, lies 5 world
    // units above the camera's y of 4.
    EXPECT_EQ(camera.ScreenToWorldPoint({540, 1920, 0}), (Engine::Vector3{3, 9, -10}));
    const Engine::Vector3 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint({100, 200, 0}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
}

TEST(UiCameraTest, PointerEventsReportTheCameraOfThePressedCanvas) {
    Testing::TestHost host;
    auto& camera = host.scene().CreateObject("Camera").AddComponent<Engine::Camera>();
    auto& canvas = host.CreateCanvas("Canvas");
    canvas.GetComponent<Engine::Canvas>()->worldCamera = &camera;
    host.CreateUiObject(canvas, "Box", {0, 0, 100, 100}).AddComponent<Engine::Image>();
    host.Press({50, 50});
    // Read before the release, while the press is still in progress.
    EXPECT_EQ(Engine::EventSystem::Current()->pointerData().pressEventCamera, &camera);
    host.Release({50, 50});
}

}  // namespace
