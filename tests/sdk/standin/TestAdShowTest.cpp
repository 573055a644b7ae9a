/*
 * Checks what StandInScreen and TestAdShow put on the screen by looking at the collected draw list
 * and at visible text. One test measures the backgrounds of the ad and the consent form; the other
 * runs a show that never reports and closes it by a tap. Both set a 1080 by 1920 screen first and
 * let frames run after a change before they look at it.
 */
#include "sdk/standin/TestAdShow.h"

#include <gtest/gtest.h>

#include "engine/automation/SceneQuery.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "sdk/standin/StandInScreen.h"
#include "support/TestHost.h"

namespace {

// The first thing drawn of the stand-ins' canvas: the background of what they show.
const Engine::UiDrawItem* StandInBackground() {
    // Static, so the returned pointer outlives the call; the next call refills the vector, so a
    // pointer from an earlier call must not be used after it.
    static std::vector<Engine::UiDrawItem> items;
    items = Engine::UiDrawList::Collect();
    for (const auto& item : items)
        if (item.canvas && item.canvas->sortingOrder() == StandIns::StandInScreen::kSortingOrder) return &item;
    return nullptr;
}

TEST(TestAdShowTest, TheTestAdAndTheConsentFormAreOpaqueOverTheWholeScreen) {
    Testing::TestHost host;
    host.SetScreen(1080, 1920);
    host.CreateCanvas("Page", 0);
    auto ad = StandIns::StandInScreen::ShowFullScreenAd("Test ad: network A, interstitial", [] {});
    host.RunFrames(1);
    const Engine::UiDrawItem* background = StandInBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color.a, 1.0f) << "nothing of the application may show through an ad";
    EXPECT_EQ(background->worldRect, (Engine::Rect{0, 0, 1080, 1920}));
    // Both screens draw at the same sorting order, so the ad has to be gone, and a frame run,
    // before the form's background can be told apart.
    StandIns::StandInScreen::Remove(ad);
    host.RunFrames(1);

    auto form = StandIns::StandInScreen::ShowConsentForm([] {}, [] {});
    host.RunFrames(1);
    background = StandInBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color.a, 1.0f);
    EXPECT_EQ(background->worldRect, (Engine::Rect{0, 0, 1080, 1920}));
    StandIns::StandInScreen::Remove(form);
}

TEST(TestAdShowTest, AShowThatNeverReportsDrawsItsCloseButtonAndClosingItRemovesTheAdAndReportsNothing) {
    Testing::TestHost host;
    host.SetScreen(1080, 1920);
    StandIns::FormatProfile profile;
    profile.show = StandIns::ShowKind::Never;
    int ends = 0;
    auto show = StandIns::TestAdShow::Start(host.host(), "Test ad: network A, interstitial", profile, false,
                                            {.onReward = {}, .onEnd = [&](bool, bool) { ++ends; }});
    host.Advance(600);  // it never ends by itself
    EXPECT_TRUE(show->IsOnScreen());
    const Engine::TapTarget close = Engine::SceneQuery::ControlWithText("Close ad");
    ASSERT_NE(close.object, nullptr);
    host.Tap(close.point);
    host.RunFrames(1);
    EXPECT_FALSE(show->IsOnScreen());
    EXPECT_FALSE(Engine::SceneQuery::AnyVisibleTextContains("Test ad"));
    EXPECT_EQ(ends, 0) << "the lost callback";
}

}  // namespace
