/*
 * Checks how a pointer event finds its object and in which order that object hears about it. Tests
 * build canvases and boxes in a host, then either ask the event system what lies topmost at a
 * point or send presses, moves and releases. A recorder component turns the events into lists, so
 * their order and positions can be compared exactly. The last test leaves objects aside and
 * follows the input state from one frame to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask2D.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::Vector2;

namespace {

// Records every pointer event it gets, with the positions it was given.
class Recorder : public Engine::Component,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler,
                 public Engine::IBeginDragHandler,
                 public Engine::IDragHandler,
                 public Engine::IEndDragHandler {
    ENGINE_COMPONENT(Recorder)

public:
    // The three vectors grow together in Note, so index i in each describes the same event.
    std::vector<std::string> events;
    std::vector<Vector2> positions;
    std::vector<Vector2> pressPositions;

    // Positions are copied at the moment of the event, as the event data comes by reference and
    // need not keep its values once the pointer moves on.
    void Note(const char* what, const Engine::PointerEventData& d) {
        events.emplace_back(what);
        positions.push_back(d.position);
        pressPositions.push_back(d.pressPosition);
    }
    void OnPointerDown(Engine::PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(Engine::PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(Engine::PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(Engine::PointerEventData& d) override { Note("begin", d); }
    void OnDrag(Engine::PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(Engine::PointerEventData& d) override { Note("end", d); }
};

ENGINE_DEFINE_COMPONENT(Recorder)

class UiEventSystemTest : public ::testing::Test {
protected:
    Engine::EventSystem& events() { return *Engine::EventSystem::Current(); }

    GameObject& Box(GameObject& parent, const std::string& name, Rect placement) {
        GameObject& o = host.CreateUiObject(parent, name, placement);
        o.AddComponent<Engine::Image>();
        return o;
    }

    // Turns a miss into an empty string, so tests can compare names without handling null.
    std::string Top(Vector2 p) {
        GameObject* o = events().RaycastTopmost(p);
        return o ? o->name() : "";
    }

    Testing::TestHost host;
};

TEST_F(UiEventSystemTest, TopmostIsHighestCanvasThenLastDrawn) {
    GameObject& low = host.CreateCanvas("Low", 0);
    GameObject& high = host.CreateCanvas("High", 5);
    Box(low, "LowBox", Rect{0, 0, 100, 100});
    GameObject& back = Box(high, "Back", Rect{0, 0, 100, 100});
    Box(back, "Child", Rect{0, 0, 50, 50});    // a child is drawn over its parent
    Box(high, "Front", Rect{40, 40, 20, 20});  // a later sibling over both
    EXPECT_EQ(Top({45, 45}), "Front");
    EXPECT_EQ(Top({10, 10}), "Child");
    EXPECT_EQ(Top({80, 80}), "Back");
    std::vector<std::string> all;
    for (const auto& hit : events().RaycastAll({45, 45})) all.push_back(hit.gameObject->name());
    // The point lies in Front (40 to 60), Child (0 to 50), Back and LowBox, so the list shows the
    // full order: later drawn first inside a canvas, and the lower canvas last.
    EXPECT_EQ(all, (std::vector<std::string>{"Front", "Child", "Back", "LowBox"}));
    // Sorting order, not creation order, decides between canvases.
    high.GetComponent<Engine::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(Top({80, 80}), "LowBox");
}

TEST_F(UiEventSystemTest, EqualSortingOrdersKeepSceneOrder) {
    GameObject& first = host.CreateCanvas("First", 2);
    GameObject& second = host.CreateCanvas("Second", 2);
    Box(first, "A", Rect{0, 0, 100, 100});
    Box(second, "B", Rect{0, 0, 100, 100});
    // On a tie the canvas later in the scene wins, as a later sibling does inside one canvas.
    EXPECT_EQ(Top({50, 50}), "B");
}

TEST_F(UiEventSystemTest, SkipsWhatCannotTakeThePointer) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    Box(canvas, "Bottom", Rect{0, 0, 100, 100});
    struct Case {
        const char* what;
        void (*cover)(GameObject&);
    } cases[] = {
        {"inactive object", [](GameObject& o) { o.SetActive(false); }},
        {"raycast target off", [](GameObject& o) { o.GetComponent<Engine::Image>()->SetRaycastTarget(false); }},
        {"disabled graphic", [](GameObject& o) { o.GetComponent<Engine::Image>()->SetEnabled(false); }},
        {"group letting taps through",
         [](GameObject& o) { o.AddComponent<Engine::CanvasGroup>().SetBlocksRaycasts(false); }},
    };
    for (const Case& c : cases) {
        GameObject& cover = Box(canvas, "Cover", Rect{0, 0, 100, 100});
        // Proves the cover takes the pointer before the change, so the result after it comes from
        // that one setting.
        ASSERT_EQ(Top({50, 50}), "Cover");
        c.cover(cover);
        EXPECT_EQ(Top({50, 50}), "Bottom") << c.what;
        host.scene().Destroy(cover);
        host.RunFrames(1);
    }
}

TEST_F(UiEventSystemTest, NonBlockingGroupHidesItsWholeSubtreeAndMasksClip) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& page = host.CreateUiObject(canvas, "Page", Rect{0, 0, 200, 200});
    Box(page, "Row", Rect{0, 150, 200, 100});  // sticks out above the page
    auto& group = page.AddComponent<Engine::CanvasGroup>();
    EXPECT_EQ(Top({100, 175}), "Row");
    // Row reaches from 150 to 250 while Page ends at 200; without a mask the part sticking out is
    // hit as well.
    EXPECT_EQ(Top({100, 225}), "Row");
    group.SetBlocksRaycasts(false);
    // Page and canvas have no graphic, so with Row out of the running nothing is hit.
    EXPECT_EQ(Top({100, 175}), "");
    group.SetBlocksRaycasts(true);
    page.AddComponent<Engine::RectMask2D>();
    EXPECT_EQ(Top({100, 175}), "Row");
    EXPECT_EQ(Top({100, 225}), "") << "the part outside the mask cannot be hit";
}

TEST_F(UiEventSystemTest, ClickIsAPressAndReleaseOverTheSameObjectWithoutDrag) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& target = Box(canvas, "Target", Rect{0, 0, 100, 100});
    Box(canvas, "Elsewhere", Rect{200, 0, 100, 100});
    auto& rec = target.AddComponent<Recorder>();
    host.Tap({50, 50});
    EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "up", "click"}));
    rec.events.clear();
    // Released over another object: up, but no click.
    host.Press({50, 50});
    host.Release({250, 50});
    // The release is 200 units from the press, so it starts a drag by itself: begin and drag
    // arrive before up, and end comes last in place of a click.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
}

TEST_F(UiEventSystemTest, DragBeginsAtTenUnitsAndCarriesPressAndPointerPositions) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    auto& rec = Box(canvas, "Target", Rect{0, 0, 500, 500}).AddComponent<Recorder>();
    host.Press({100, 100});
    host.Move({109, 100});  // 9 units: not yet a drag
    EXPECT_EQ(rec.events, (std::vector<std::string>{"down"}));
    // The distance is the straight line, sqrt(6*6 + 8*8) = 10, though neither axis moves 10 by
    // itself; reaching exactly 10 is enough.
    host.Move({106, 108});  // 10 units from the press point
    host.Move({130, 140});
    host.Release({130, 140});
    // The first move that reaches the limit gives both begin and drag, the second gives another
    // drag, and releasing where the pointer already is adds none.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    EXPECT_EQ(rec.positions[1], (Vector2{106, 108}));
    EXPECT_EQ(rec.positions[3], (Vector2{130, 140}));
    for (const Vector2& p : rec.pressPositions) EXPECT_EQ(p, (Vector2{100, 100}));
}

TEST_F(UiEventSystemTest, EventsGoToTheNearestAncestorWithAHandler) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& card = Box(canvas, "Card", Rect{0, 0, 200, 200});
    auto& rec = card.AddComponent<Recorder>();
    Box(card, "Picture", Rect{10, 10, 50, 50});  // hit first, has no handler
    host.Tap({20, 20});
    EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiEventSystemTest, BlockingOverlaySwallowsEveryTap) {
    GameObject& pages = host.CreateCanvas("Pages", 0);
    GameObject& overlay = host.CreateCanvas("Overlay", 100);
    int clicks = 0;
    auto& button = Box(pages, "Button", Rect{0, 0, 300, 300}).AddComponent<Engine::Button>();
    button.onClick.AddListener([&] { ++clicks; });
    // The blocker has a graphic but no handler: being topmost is enough to keep the tap from the
    // canvas below.
    GameObject& blocker = Box(overlay, "Blocker", Rect{0, 0, 1080, 1920});
    auto& group = blocker.AddComponent<Engine::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    host.Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    group.SetBlocksRaycasts(true);
    host.Tap({100, 100});
    host.Tap({500, 1500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, DisabledButtonsDoNotReact) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& panel = host.CreateUiObject(canvas, "Panel", Rect{0, 0, 500, 500});
    auto& button = Box(panel, "Button", Rect{0, 0, 100, 100}).AddComponent<Engine::Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    button.SetInteractable(false);
    host.Tap({50, 50});
    button.SetInteractable(true);
    // The group sits on the parent, so this checks that a button whose own flag is on again still
    // obeys a group above it.
    auto& group = panel.AddComponent<Engine::CanvasGroup>();
    group.SetInteractable(false);
    host.Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    // A click that does arrive shows that the zero above came from the two settings and not from a
    // missed target.
    host.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, AHandlerMayDestroyItsOwnObject) {
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& target = Box(canvas, "Target", Rect{0, 0, 100, 100});
    auto& button = target.AddComponent<Engine::Button>();
    // The click destroys the very object it is being delivered to; the frame that follows lets the
    // removal take effect before Find and the second tap.
    button.onClick.AddListener([&] { host.scene().Destroy(target); });
    host.Tap({50, 50});
    host.RunFrames(1);
    EXPECT_EQ(canvas.Find("Target"), nullptr);
    host.Tap({50, 50});  // nothing there any more
}

TEST_F(UiEventSystemTest, InputStateLastsOneFrame) {
    // Pushed input is read after a frame has run: the first frame shows the key as just pressed
    // and held, the next as held only, because no release was pushed.
    Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
    Engine::Input::PushPointerDown({5, 6});
    host.RunFrames(1);
    EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Escape));
    EXPECT_TRUE(Engine::Input::GetKey(Engine::KeyCode::Escape));
    EXPECT_TRUE(Engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(Engine::Input::mousePosition(), (Vector2{5, 6}));
    host.RunFrames(1);
    EXPECT_FALSE(Engine::Input::GetKeyDown(Engine::KeyCode::Escape));
    EXPECT_TRUE(Engine::Input::GetKey(Engine::KeyCode::Escape));
    EXPECT_FALSE(Engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Engine::Input::GetMouseButton(0));
    // After this helper the key counts as pressed in this frame but not as held, unlike Escape
    // above.
    host.KeyDown(Engine::KeyCode::Return);
    EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Return));
    EXPECT_FALSE(Engine::Input::GetKey(Engine::KeyCode::Return));
}

}  // namespace
