/*
 * Checks the timing and events of page animations: slides that move a page in and out, and fades
 * that change the alpha of a box. Each test takes a page from the world's pools, calls Show or
 * Hide on its animator and advances time by whole frames, 60 to the second, to look at a known
 * point of the movement. Settle is used where the animation should simply be over.
 */
#include <gtest/gtest.h>

#include "PageTestWorld.h"

using namespace PageTests;
using Strings = std::vector<std::string>;

namespace {

// Records the four events in the order they are raised. The handlers hold this, so the spy must
// stay in place while the animator can raise events.
struct AnimatorSpy {
    explicit AnimatorSpy(UI::BasePageAnimator& animator) {
        animator.OnShowAnimationStart.SubscribeUnbound([this] { events.push_back("show start"); });
        animator.OnShowAnimationEnd.SubscribeUnbound([this] { events.push_back("show end"); });
        animator.OnHideAnimationStart.SubscribeUnbound([this] { events.push_back("hide start"); });
        animator.OnHideAnimationEnd.SubscribeUnbound([this] { events.push_back("hide end"); });
    }
    Strings events;
};

TEST(PageAnimatorTest, NewPageWaitsIdleAndInactiveAtItsShowStart) {
    PageTestWorld world;
    SlidePage& page = world.slidePool->GetCreator()->Create();
    EXPECT_FALSE(page.Animator()->IsNowPlayingAnyAnimation());
    EXPECT_FALSE(page.gameObject().activeSelf());
    // 1080 is also where a hide ends, so a new page waits outside its shown position at 0.
    EXPECT_EQ(page.gameObject().GetTransform<Engine::RectTransform>()->anchoredPosition(), Engine::Vector2(1080, 0));
}

TEST(PageAnimatorTest, EndEventsComeOnCompletionAndWhenCutShort) {
    PageTestWorld world;
    SlidePage& page = world.TakeSlide("A");
    AnimatorSpy spy(*page.Animator());
    page.Animator()->Show();
    world.Settle();
    EXPECT_EQ(spy.events, (Strings{"show start", "show end"}));
    spy.events.clear();
    page.Animator()->Show();
    world.host.RunFrames(2);
    // Hiding after two frames cuts the show short: its end event comes first, then the start of
    // the hide. No "hide end" follows because no more frames run.
    page.Animator()->Hide();
    EXPECT_EQ(spy.events, (Strings{"show start", "show end", "hide start"}));
}

TEST(PageAnimatorTest, InterruptedSlideTakesTheRemainingFraction) {
    PageTestWorld world;
    SlidePage& page = world.TakeSlide("A");
    auto& rect = *page.gameObject().GetTransform<Engine::RectTransform>();
    page.Animator()->Show();
    world.Settle();
    page.Animator()->Hide();  // 0 -> 1080 over 0.3 s
    world.host.RunFrames(9);  // 0.15 s: halfway
    EXPECT_NEAR(rect.anchoredPosition().x, 540, 1);
    page.Animator()->Show();  // back to 0 from halfway: 0.15 s
    world.host.RunFrames(9);
    // Nine frames add up to just about 0.15 s, so rounding may leave the slide one step short;
    // either state passes, and one more frame must finish it.
    EXPECT_TRUE(page.Animator()->IsNowPlayingAnyAnimation() == false || rect.anchoredPosition().x < 1);
    world.host.RunFrames(1);
    EXPECT_FALSE(page.Animator()->IsNowPlayingAnyAnimation());
    EXPECT_NEAR(rect.anchoredPosition().x, 0, 0.01);
}

TEST(PageAnimatorTest, FadeRestartsFromItsStartAlphaEveryTime) {
    PageTestWorld world;
    FadePage& box = world.TakeFade("D");
    auto* group = box.GetComponent<Engine::CanvasGroup>();
    box.Animator()->Show();
    world.host.RunFrames(6);  // 0.1 s of 0.2
    EXPECT_NEAR(group->alpha(), 0.5, 0.05);
    box.Animator()->Show();
    EXPECT_EQ(group->alpha(), 0.0f) << "a fade restarts from its start value";
    // Had the fade taken only the remaining half, as a slide does, these 0.1 s would have used it
    // up; a full 0.2 s is still running.
    world.host.RunFrames(6);
    EXPECT_TRUE(box.Animator()->IsNowPlayingAnyAnimation()) << "and lasts its whole duration";
}

TEST(PageAnimatorTest, HidingPageStopsTakingTouchesAtOnce) {
    PageTestWorld world;
    SlidePage& page = world.TakeSlide("A");
    page.Animator()->Show();
    world.Settle();
    auto* group = page.GetComponent<Engine::CanvasGroup>();
    EXPECT_TRUE(group->blocksRaycasts());
    page.Animator()->Hide();
    // Checked with no frame in between, so touches must stop in the Hide call itself and not when
    // the slide ends.
    EXPECT_FALSE(group->blocksRaycasts());
}

}  // namespace
