/*
 * Checks that the fitter turns the safe area into anchors once, as it is added, and keeps extra
 * room free at the bottom for banners.
 */
#include <gtest/gtest.h>

#include "app/ui_utils/SaveZoneFitter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "support/TestHost.h"

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

RectTransform& FittedZone(Testing::TestHost& host) {
    auto& canvas = host.CreateCanvas("Canvas");
    auto& zone = canvas.CreateChild<RectTransform>("SafeZone");
    auto& rect = *zone.GetTransform<RectTransform>();
    // With no size delta the rectangle is exactly the area between its anchors, so worldRect can
    // be compared.
    rect.SetSizeDelta({0, 0});
    zone.AddComponent<SaveZoneFitter>();
    return rect;
}

TEST(UiUtilsSaveZoneFitterTest, AFullScreenSafeAreaLeavesRoomForTwoBannerHeights) {
    Testing::TestHost host;
    EXPECT_EQ(SaveZoneFitter::BannerRoom(), 100);
    RectTransform& rect = FittedZone(host);
    EXPECT_EQ(rect.anchorMin(), (Vector2{0, 100.0f / 1920}));
    EXPECT_EQ(rect.anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(rect.worldRect(), (Rect{0, 100, 1080, 1820}));
}

TEST(UiUtilsSaveZoneFitterTest, ANotchedScreenAndLaterChangesAreNotFollowed) {
    Testing::TestHost host;
    host.SetScreen(1080, 2400);
    host.SetSafeArea({40, 60, 1000, 2240});
    RectTransform& rect = FittedZone(host);
    // Bottom: 60 + 100 of banner room = 160 of 2400. Right: 40 + 1000 = 1040 of 1080. Top: 60 +
    // 2240 = 2300 of 2400.
    EXPECT_EQ(rect.anchorMin(), (Vector2{40.0f / 1080, 160.0f / 2400}));
    EXPECT_EQ(rect.anchorMax(), (Vector2{1040.0f / 1080, 2300.0f / 2400}));
    host.SetSafeArea({0, 0, 1080, 2400});
    EXPECT_EQ(rect.anchorMin(), (Vector2{40.0f / 1080, 160.0f / 2400}));
}

}  // namespace
