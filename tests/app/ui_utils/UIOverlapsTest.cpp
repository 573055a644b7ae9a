/*
 * Compares boxes with one fixed outer box to pin down how the two overlap checks treat shared
 * edges. Each box is made, checked and destroyed before the next, so one case can't affect
 * another.
 */
#include <gtest/gtest.h>

#include "app/ui_utils/UIOverlaps.h"
#include "engine/core/GameObject.h"
#include "support/TestHost.h"

using Engine::Rect;
using Engine::RectTransform;

namespace {

TEST(UiUtilsOverlapsTest, StrictOverlapAndFullyInside) {
    Testing::TestHost host;
    auto& canvas = host.CreateCanvas("Canvas");
    auto& outer = *host.CreateUiObject(canvas, "Outer", Rect{100, 100, 200, 200}).GetTransform<RectTransform>();
    // Outer runs from 100 to 300 on both axes. Touching is not overlapping, so a box starting at x
    // = 300 misses it; a box starting at x = 100 overlaps but is not fully inside, while one
    // starting at 101 is both.
    struct Case {
        const char* what = "";
        Rect box;
        bool overlaps = false;
        bool inside = false;
    } cases[] = {
        {"sharing only the right edge", {300, 150, 50, 50}, false, false},
        {"sharing only the top edge", {150, 300, 50, 50}, false, false},
        {"inside, touching the left edge", {100, 150, 50, 50}, true, false},
        {"moved one unit inward", {101, 150, 50, 50}, true, true},
        {"the same box", {100, 100, 200, 200}, true, false},
        {"crossing the bottom", {150, 90, 50, 50}, true, false},
        {"far away", {500, 500, 10, 10}, false, false},
        {"a zero-width segment through the interior", {150, 150, 0, 50}, true, true},
        {"a segment on the edge", {100, 150, 0, 50}, false, false},
    };
    for (const Case& c : cases) {
        auto& object = host.CreateUiObject(canvas, "Box", c.box);
        auto& box = *object.GetTransform<RectTransform>();
        EXPECT_EQ(UIOverlaps::Overlaps(box, outer), c.overlaps) << c.what;
        // Overlapping must not depend on the order of the arguments; being fully inside does, so
        // it is checked one way only.
        EXPECT_EQ(UIOverlaps::Overlaps(outer, box), c.overlaps) << c.what << " (reversed)";
        EXPECT_EQ(UIOverlaps::OverlapsFully(box, outer), c.inside) << c.what;
        host.scene().Destroy(object);
        host.RunFrames(1);
    }
}

}  // namespace
