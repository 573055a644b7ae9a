/*
 * Checks when a page pool hands out an old page, makes a new one or fails, and how the canvas pool
 * numbers its canvases. The tests take pages through PageTestWorld, push and pop them on its
 * controller, and call Settle so that hide animations end before the free list is read. A page and
 * its canvas come from two separate pools, so a request can fail halfway; the third test checks
 * what is left behind then.
 */
#include <gtest/gtest.h>

#include "PageTestWorld.h"

using namespace PageTests;

namespace {

TEST(PagePoolTest, FirstRequestCreatesThenTheReturnedPageIsReused) {
    PageTestWorld world;
    SlidePage& first = world.TakeSlide("A");
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_NE(first.GetCanvas(), nullptr);
    world.controller->ShowPageLast(first);
    world.Settle();
    world.controller->HideLastState();
    world.Settle();
    SlidePage& again = world.TakeSlide("A2");
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.gameObject().activeSelf());
    // No other canvas is in use after the pop, so the numbering starts from 0 again.
    EXPECT_EQ(world.CanvasOrderOf(again), 0);
}

TEST(PagePoolTest, PagesStillAnimatingAreSkippedAndStayFree) {
    PageTestWorld world;
    SlidePage& a = world.TakeSlide("A");
    world.controller->ShowPageLast(a);
    world.Settle();
    world.controller->HideLastState();
    world.Settle();
    ASSERT_EQ(world.slidePool->FreeCount(), 1u);
    a.Animator()->Show();  // something animates the free page
    // The sole free page is animating, so the pool makes a new page and the count stays at 1.
    SlidePage& taken = world.TakeSlide("B");
    EXPECT_NE(&taken, &a);
    EXPECT_EQ(world.slidePool->FreeCount(), 1u) << "the animating page stays in the list";
    world.Settle();
    EXPECT_EQ(&world.TakeSlide("C"), &a) << "once idle it is handed out again";
}

TEST(PagePoolTest, APageIsNotLostWhenNoCanvasCanBeHadForIt) {
    // A pool with no canvas pool, and one whose canvas pool has no creator.
    for (const bool bareCanvasPool : {false, true}) {
        SCOPED_TRACE(bareCanvasPool ? "canvas pool without a creator" : "no canvas pool");
        PageTestWorld world;
        SlidePage& used = world.TakeSlide("A");  // leaves the canvas pool with no free canvas
        world.controller->ShowPageLast(used);
        SlidePage& returned = world.TakeSlide("B");
        // Covering the first page keeps its canvas in use, while the second gives its canvas back
        // when popped. The free page therefore needs a new canvas at the next request.
        world.controller->ShowPageLast(returned);
        world.Settle();
        world.controller->HideLastState();
        world.Settle();
        ASSERT_EQ(world.slidePool->FreeCount(), 1u);

        UI::CanvasPool* bare = &world.host.scene().CreateObject("Bare").AddComponent<UI::CanvasPool>();
        world.slidePool->canvasPool = bareCanvasPool ? bare : nullptr;
        EXPECT_THROW(world.TakeSlide("C"), Engine::InvalidOperationException);
        EXPECT_EQ(world.slidePool->FreeCount(), 1u) << "the free page stays free";
        // A second failure shows that the first one did not use up the free page.
        EXPECT_THROW(world.TakeSlide("D"), Engine::InvalidOperationException);

        world.slidePool->canvasPool = world.canvasPool;
        EXPECT_EQ(&world.TakeSlide("E"), &returned) << "the same page is handed out once a canvas can be had";
    }

    PageTestWorld world;
    world.slidePool->canvasPool = &world.host.scene().CreateObject("Bare").AddComponent<UI::CanvasPool>();
    // With an empty list the page is made before the canvas is asked for, so the throw comes when
    // the page already exists.
    EXPECT_THROW(world.TakeSlide("A"), Engine::InvalidOperationException);
    EXPECT_EQ(world.slidePool->FreeCount(), 1u) << "a page made for the failed request waits in the list";
    world.slidePool->canvasPool = world.canvasPool;
    world.TakeSlide("B");
    EXPECT_EQ(world.slidePool->FreeCount(), 0u);
}

TEST(CanvasPoolTest, OrdersGoOneAboveTheHighestInUse) {
    PageTestWorld world;
    UI::CanvasPool& pool = *world.canvasPool;
    UI::CanvasForPage& c0 = pool.GetFree();
    UI::CanvasForPage& c1 = pool.GetFree();
    UI::CanvasForPage& c2 = pool.GetFree();
    auto order = [](UI::CanvasForPage& c) { return c.Canvas()->sortingOrder(); };
    EXPECT_EQ(order(c0), 0);
    EXPECT_EQ(order(c1), 1);
    EXPECT_EQ(order(c2), 2);
    pool.SetFree(c1);
    // Orders 0 and 2 are in use, so the reused canvas gets 2 + 1 = 3 and not its old 1.
    UI::CanvasForPage& c3 = pool.GetFree();
    EXPECT_EQ(&c3, &c1) << "free canvases are reused";
    EXPECT_EQ(order(c3), 3);
    pool.SetFree(c2);
    pool.SetFree(c3);
    // Just c0 with order 0 is still out, so the next order is 1. The free list holds c2, then c1.
    UI::CanvasForPage& next = pool.GetFree();
    EXPECT_EQ(order(next), 1);
    EXPECT_EQ(&next, &c2) << "first in, first out";
    pool.SetFree(next);
    pool.SetFree(c0);
    EXPECT_EQ(order(pool.GetFree()), 0) << "all back: 0 again";
}

}  // namespace
