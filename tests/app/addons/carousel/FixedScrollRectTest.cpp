/*
 * Checks where a paged carousel comes to rest, which page it takes as current and which page
 * changes it announces. CarouselWorld builds the scene and records the announcements. The tests
 * then act on it in three ways: through the carousel's own methods, through its drag handlers, or
 * through pointer input that the event system delivers. Jumps take effect at once, but snaps and
 * drags need frames, so tests of those run the host before they look at the content. The content's
 * x position is what links a page to the screen: page i is in view at -1000 * i.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/addons/carousel/FixedScrollRect.h"
#include "engine/core/Exceptions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "support/TestHost.h"

using Addons::FixedScrollRect;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// A horizontal carousel 1000 x 500 in the middle of the screen with three pages of
// its size side by side: page anchors at x 500, 1500, 2500 of the content, so the
// pages' targets are 0, -1000 and -2000. The view keeps the host's defaults
// (elastic, with inertia), as the add-on page's carousel does.
struct CarouselWorld {
    // The press point is the middle of the view, so a press there hits the carousel with 500 units
    // to spare on either side.
    static constexpr Vector2 kCentre{540, 960};

    Testing::TestHost host;
    std::unique_ptr<Engine::UiRuntime> ui;
    FixedScrollRect* carousel = nullptr;
    RectTransform* content = nullptr;
    std::vector<GameObject*> pages;
    std::vector<int> changes;

    CarouselWorld() {
        // The UI systems are installed if no event system is current, and the world then owns
        // them. They are declared after the host and so are destroyed before it.
        if (!Engine::EventSystem::Current()) ui = Engine::InstallUiSystems(host.host());
        GameObject& canvas = host.scene().CreateObject<RectTransform>("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        GameObject& view = host.scene().CreateObject<RectTransform>("Carousel", &canvas);
        view.GetTransform<RectTransform>()->SetSizeDelta({1000, 500});
        // Initialize throws when the view has no FixedScrollRectData, so the component has to be
        // there before that call.
        view.AddComponent<Addons::FixedScrollRectData>();
        carousel = &view.AddComponent<FixedScrollRect>();
        carousel->vertical = false;
        GameObject& contentObject = view.CreateChild<RectTransform>("Content");
        content = contentObject.GetTransform<RectTransform>();
        // Anchors and pivot at the left edge make the content's x the offset of its left edge from
        // the view's left edge, so 0 shows page 0 and -1000 shows page 1.
        content->SetAnchorMin({0, 0.5f});
        content->SetAnchorMax({0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({3000, 500});
        for (int i = 0; i < 3; ++i) {
            GameObject& page = contentObject.CreateChild<RectTransform>("Page" + std::to_string(i));
            auto& rect = *page.GetTransform<RectTransform>();
            rect.SetAnchorMin({0, 0.5f});
            rect.SetAnchorMax({0, 0.5f});
            rect.SetSizeDelta({1000, 500});
            rect.SetAnchoredPosition({500.0f + 1000.0f * static_cast<float>(i), 0});
            page.AddComponent<Engine::Image>();
            pages.push_back(&page);
        }
        carousel->content = content;
        carousel->Initialize();
        carousel->RecalculateImmediate();
        // Subscribed after the set-up, so the list starts empty. The handler holds the address of
        // this world, which therefore must not be moved or copied.
        carousel->OnNowChildChange.SubscribeUnbound([this](int page) { changes.push_back(page); });
        host.RunFrames(1);  // the main loop's first frame has no duration
    }

    std::vector<float> Targets() const {
        std::vector<float> xs;
        for (std::size_t i = 0; i < carousel->PageCount(); ++i) xs.push_back(carousel->PagePosition(i).x);
        return xs;
    }

    // A drag through the view's handlers: it begins `first` units from the press
    // and is released `last` units from it.
    void Drag(float first, float last) {
        // The frame between the two moves lets the carousel update while the drag is still going
        // on. No frame runs after the release, so the caller has to advance the host to see the
        // snap.
        Engine::PointerEventData data;
        data.pressPosition = kCentre;
        data.position = kCentre;
        carousel->OnInitializePotentialDrag(data);
        data.position = kCentre + Vector2{first, 0};
        carousel->OnBeginDrag(data);
        carousel->OnDrag(data);
        host.RunFrames(1);
        data.position = kCentre + Vector2{last, 0};
        carousel->OnDrag(data);
        carousel->OnEndDrag(data);
    }
};

TEST(FixedScrollRectTest, PagesAreTheActiveChildrenInChildOrder) {
    CarouselWorld world;
    EXPECT_EQ(world.Targets(), (std::vector<float>{0, -1000, -2000}));
    // The other pages keep their places when one is switched off, so the targets keep a gap. Page
    // numbers count active children, and number 1 now stands at -2000.
    world.pages[1]->SetActive(false);
    world.carousel->RecalculateImmediate();
    EXPECT_EQ(world.Targets(), (std::vector<float>{0, -2000})) << "an inactive child gets no page";
    world.carousel->NextImage();
    world.host.Advance(1);
    EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-2000, 0})) << "page 1 is now the third child";
}

// Each frame covers a sixth of what is left, so the distance after n frames is 300 * (5/6)^n:
// about 0.51 after 35 frames and 0.42 after 36.
TEST(FixedScrollRectTest, ASnapFrom300UnitsLandsExactlyInThe36thFrameAt60PerSecond) {
    CarouselWorld world;
    world.carousel->SetPage(1);
    world.content->SetAnchoredPosition({-700, 0});
    world.carousel->SetPageWithLerp(1);
    int landedIn = 0;
    // The loop stops at the first frame without a snap. Its bound of 40 keeps a snap that does not
    // end from hanging the test: landedIn then stays 0 and the check below fails.
    for (int frame = 1; frame <= 40 && !landedIn; ++frame) {
        world.host.RunFrames(1);
        if (frame == 1) {
            EXPECT_NEAR(world.content->anchoredPosition().x, -750, 0.01) << "a sixth of the way per frame";
        }
        if (!world.carousel->IsSnapping()) landedIn = frame;
    }
    EXPECT_EQ(landedIn, 36);
    EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-1000, 0})) << "exactly on the page";
    // More frames show that no speed left over from the snap carries the content off the page.
    world.host.RunFrames(30);
    EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-1000, 0})) << "and it stays there";
}

TEST(FixedScrollRectTest, ADragMovesAtMostOnePageAndGlidesBackAtTheEnds) {
    // The page the drag starts on, the two pointer offsets given to Drag, and the page expected at
    // rest. A negative offset pulls the content left, towards the next page.
    struct Case {
        const char* name;
        int from;
        float first;
        float last;
        int to;
    };
    const Case cases[] = {
        {"right on the first page", 0, 40, 200, 0},
        {"left on the last page", 2, -40, -200, 2},
        {"left in the middle", 1, -40, -200, 2},
        {"right in the middle", 1, 40, 200, 0},
        {"a drag of two and a half pages", 0, -40, -2500, 1},
        {"out and back to the press point", 1, 60, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, so no speed or page is left over from the one before.
        CarouselWorld world;
        world.carousel->SetPage(c.from);
        // Going to the starting page may itself announce a change, which is not the drag's.
        world.changes.clear();
        world.Drag(c.first, c.last);
        world.host.Advance(2);
        EXPECT_EQ(world.carousel->NowChild(), c.to) << c.name;
        EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-1000.0f * static_cast<float>(c.to), 0})) << c.name;
        EXPECT_FALSE(world.carousel->IsSnapping()) << c.name;
        EXPECT_EQ(world.changes, c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to}) << c.name;
    }
}

TEST(FixedScrollRectTest, ASwipeThroughTheEventSystemTurnsOnePage) {
    CarouselWorld world;
    const Vector2 at = CarouselWorld::kCentre;
    // Pointer events are queued and a frame hands them on, so each step is followed by one. Six
    // steps of 60 units make a swipe of 360, less than half a page, which must still turn the page
    // rather than fall back to the nearest one.
    Engine::Input::PushPointerDown(at);
    world.host.RunFrames(1);
    for (int step = 1; step <= 6; ++step) {
        Engine::Input::PushPointerMove(at - Vector2{60.0f * static_cast<float>(step), 0});
        world.host.RunFrames(1);
    }
    EXPECT_LT(world.content->anchoredPosition().x, -250) << "the content follows the finger";
    Engine::Input::PushPointerUp(at - Vector2{360, 0});
    world.host.Advance(2);
    EXPECT_EQ(world.carousel->NowChild(), 1);
    EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-1000, 0}));
}

TEST(FixedScrollRectTest, JumpsRaiseTheChangeOnlyWhenThePageChangesAndRefuseUnknownPages) {
    CarouselWorld world;
    world.carousel->SetPage(2);
    world.changes.clear();
    world.carousel->SetPage(2);
    EXPECT_EQ(world.changes, std::vector<int>{});
    world.carousel->SetPage(1);
    EXPECT_EQ(world.changes, std::vector<int>{1});
    EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-1000, 0}));

    // One past the last page and one before the first. The refusal must come before the page or
    // the content has changed.
    for (int bad : {3, -1}) {
        EXPECT_THROW(world.carousel->SetPage(bad), Engine::IndexOutOfRangeException) << bad;
        EXPECT_EQ(world.carousel->NowChild(), 1) << bad;
        EXPECT_EQ(world.content->anchoredPosition(), (Vector2{-1000, 0})) << "the content stays: " << bad;
    }
    // Unlike SetPage, the gliding move ignores an unknown page without throwing.
    world.carousel->SetPageWithLerp(3);
    EXPECT_FALSE(world.carousel->IsSnapping());
    world.carousel->SetPage(2);
    world.carousel->NextImage();
    world.carousel->SetPage(0);
    world.carousel->PreviousImage();
    EXPECT_FALSE(world.carousel->IsSnapping()) << "nothing beyond the last or before the first page";
    EXPECT_EQ(world.changes, (std::vector<int>{1, 2, 0}));
}

TEST(FixedScrollRectTest, TheClosestPageIsSoughtAroundTheCurrentOneAndTiesKeepIt) {
    struct Case {
        int now;
        float x;
        int closest;
    };
    // At -500 pages 0 and 1 are both 500 away and the current page wins; one unit further, at
    // -499, page 0 does. From page 0 at -1600 the nearest page is 2, yet the answer is 1, because
    // the search goes no further than the neighbours.
    const Case cases[] = {{1, -500, 1},  {1, -499, 0},  {1, -1500, 1}, {1, -1501, 2},
                          {0, -1600, 1}, {0, -2000, 1}, {2, -900, 1}};
    CarouselWorld world;
    for (const Case& c : cases) {
        // SetPage moves the content too, so the position under test has to be set after it.
        world.carousel->SetPage(c.now);
        world.content->SetAnchoredPosition({c.x, 0});
        EXPECT_EQ(world.carousel->GetClosestImageIndex(), c.closest) << "from " << c.now << " at " << c.x;
    }
}

TEST(FixedScrollRectTest, InitializeNamesTheCarouselThatLacksItsData) {
    Testing::TestHost host;
    GameObject& view = host.scene().CreateObject<RectTransform>("BareCarousel");
    auto& carousel = view.AddComponent<FixedScrollRect>();
    try {
        carousel.Initialize();
        ADD_FAILURE() << "initialized without FixedScrollRectData";
    } catch (const Engine::InvalidOperationException& e) {
        // The message has to carry the object's name, so that the faulty carousel can be found in
        // a scene.
        EXPECT_NE(std::string(e.what()).find("BareCarousel"), std::string::npos) << e.what();
    }
}

}  // namespace
