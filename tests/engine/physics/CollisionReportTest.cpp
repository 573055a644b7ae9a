/*
 * Builds small scenes of box colliders and checks, frame by frame, which enter and exit reports
 * their handlers hear. Box makes an object with a collider and a Spy, a test moves or removes
 * something, RunFrames lets the physics compare the boxes again, and Take empties a Spy's list, so
 * an expectation covers what came since the last Take. One side of a pair needs a Rigidbody, which
 * is usually the Guard's. The last test leaves collisions aside and lets bodies fall.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ICollisionHandler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Records what its object hears as "enter Other", "exit Other", "trigger-enter Other"
// and so on; what the other side's object looked like is read during the call, so a
// dangling collider shows under the sanitizers.
class Spy : public Component, public ICollisionHandler {
    ENGINE_COMPONENT(Spy)
public:
    void OnCollisionEnter(Collider& other) override { Hear("enter", other); }
    void OnCollisionExit(Collider& other) override { Hear("exit", other); }
    void OnTriggerEnter(Collider& other) override { Hear("trigger-enter", other); }
    void OnTriggerExit(Collider& other) override { Hear("trigger-exit", other); }

    std::vector<std::string> heard;
    // Called after the report is recorded, so a callback that throws or removes an object still
    // leaves its entry in heard.
    std::function<void(const std::string&, Collider&)> onHear;

private:
    void Hear(const std::string& what, Collider& other) {
        heard.push_back(what + " " + other.gameObject().name());
        if (onHear) onHear(what, other);
    }
};
ENGINE_DEFINE_COMPONENT(Spy)

class CollisionReportTest : public ::testing::Test {
protected:
    // A box of the given size whose centre is at (x, y, z); a depth of 1.
    GameObject& Box(const std::string& name, float x, float y, float w, float h, bool rigid = false,
                    GameObject* parent = nullptr) {
        GameObject& object = host.scene().CreateObject(name, parent);
        object.transform().localPosition = {x, y, 0};
        auto& box = object.AddComponent<BoxCollider>();
        box.size = {w, h, 1};
        // Without gravity the body stays where the test put it, so boxes part only when a test
        // moves them.
        if (rigid) object.AddComponent<Rigidbody>().useGravity = false;
        object.AddComponent<Spy>();
        return object;
    }
    // The object must have a Spy, since the result is used unchecked. The canvas test's Sheet has
    // none and so is never asked.
    static Spy& SpyOf(GameObject& object) { return *object.GetComponent<Spy>(); }
    // Copies before clearing. A call whose result is ignored is a way to forget the reports so
    // far.
    static std::vector<std::string> Take(GameObject& object) {
        auto heard = SpyOf(object).heard;
        SpyOf(object).heard.clear();
        return heard;
    }
    using Heard = std::vector<std::string>;

    Testing::TestHost host;
};

TEST_F(CollisionReportTest, BeginAndEndReachBothSidesInTheFramesTheOverlapStartsAndEnds) {
    // The guard covers x from -50 to 50 and the dialog from 250 to 350, so they start apart.
    GameObject& guard = Box("Guard", 0, 0, 100, 100, /*rigid=*/true);
    GameObject& dialog = Box("Dialog", 300, 0, 100, 100);
    host.RunFrames(2);
    EXPECT_EQ(Take(guard), Heard{});

    // The dialog now covers x from 10 to 110, which overlaps the guard from 10 to 50.
    dialog.transform().localPosition = {60, 10, 0};  // a slide over the guard
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"enter Dialog"});
    EXPECT_EQ(Take(dialog), Heard{"enter Guard"});
    // The pair counts once, although both sides were told.
    EXPECT_EQ(host.physics().TouchingPairCount(), 1u);

    dialog.transform().localPosition = {40, -20, 0};  // still over it: nothing new
    host.RunFrames(3);
    EXPECT_EQ(Take(guard), Heard{});

    // The dialog now begins at x = 50, exactly where the guard ends. In the plane a shared edge is
    // no overlap, unlike in depth.
    dialog.transform().localPosition = {100, 0, 0};  // edges meet: no area in common
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"exit Dialog"});
    EXPECT_EQ(Take(dialog), Heard{"exit Guard"});
    EXPECT_EQ(host.physics().TouchingPairCount(), 0u);
}

TEST_F(CollisionReportTest, APairReportsOnlyWhileOneSideHasARigidBody) {
    GameObject& holder = host.scene().CreateObject("Holder");
    // Inner covers -5 to 5 and Other 0 to 10 on both axes. They overlap from the first frame, so
    // the silence comes from the missing body alone.
    GameObject& inner = Box("Inner", 0, 0, 10, 10, false, &holder);
    GameObject& other = Box("Other", 5, 5, 10, 10);
    host.RunFrames(2);
    EXPECT_EQ(Take(inner), Heard{}) << "two colliders without a rigid body never report";

    // Nothing moves here: the pair is reported because it now has a body. Holder has no collider
    // itself, and its body counts for the child's.
    auto& body = holder.AddComponent<Rigidbody>();  // on an ancestor
    body.useGravity = false;
    host.RunFrames(1);
    EXPECT_EQ(Take(inner), Heard{"enter Other"});
    EXPECT_EQ(Take(other), Heard{"enter Inner"});

    // Without an enabled body the pair ends, though the boxes still overlap, and both sides are
    // told.
    body.SetEnabled(false);
    host.RunFrames(1);
    EXPECT_EQ(Take(inner), Heard{"exit Other"});
    EXPECT_EQ(Take(other), Heard{"exit Inner"});
}

// Each case runs on a host of its own, so these tests have no fixture host.
TEST(CollisionCaseTest, DepthIsAnIntervalOverlapOnTopOfThePlane) {
    struct Case {
        const char* what;
        float otherZ;
        float otherDepth;
        float guardDepth;
        bool overlaps;
    };
    // A box reaches half its depth to either side of its z. "Apart" compares -0.5 to 0.5 with 4.5
    // to 5.5; where the intervals meet, they share only 0.5, and that counts. The deep box covers
    // -2 to 8 and so holds the flat guard at 0.
    const Case cases[] = {
        {"same depth", 0, 1, 1, true},
        {"apart in depth", 5, 1, 1, false},
        {"depth intervals meet", 1, 1, 1, true},
        {"flat boxes at the same depth", 0, 0, 0, true},
        {"flat boxes at different depths", 0.5f, 0, 0, false},
        {"a deep box around a flat one", 3, 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestHost local;
        GameObject& guard = local.scene().CreateObject("Guard");
        guard.AddComponent<BoxCollider>().size = {10, 10, c.guardDepth};
        guard.AddComponent<Rigidbody>().useGravity = false;
        auto& spy = guard.AddComponent<Spy>();
        GameObject& other = local.scene().CreateObject("Other");
        // An offset of 2 between boxes 10 wide overlaps in the plane in every row, so depth alone
        // decides.
        other.transform().localPosition = {2, 2, c.otherZ};
        other.AddComponent<BoxCollider>().size = {10, 10, c.otherDepth};
        local.RunFrames(1);
        EXPECT_EQ(spy.heard.size(), c.overlaps ? 1u : 0u);
    }
}

TEST_F(CollisionReportTest, AMoveInDepthAloneStartsAndEndsAnOverlap) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    GameObject& other = Box("Other", 0, 0, 10, 10);
    // Same x and y as the guard, but covering depths 4.5 to 5.5 against its -0.5 to 0.5.
    other.transform().localPosition = {0, 0, 5};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{});
    // Now covers depths 0 to 1, which reaches into the guard's.
    other.transform().localPosition = {0, 0, 0.5f};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"enter Other"});
    // The centre adds to the object's z of 0.5, so the box covers 3 to 4 and leaves the guard.
    other.GetComponent<BoxCollider>()->center = {0, 0, 3};  // the box moves, not the object
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"exit Other"});
}

TEST_F(CollisionReportTest, ColliderSizeChangesAndScaleAreFollowed) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    // Covers x from 15 to 25, while the guard ends at 5.
    GameObject& other = Box("Other", 20, 0, 10, 10);
    host.RunFrames(1);
    other.GetComponent<BoxCollider>()->size = {40, 10, 1};  // now reaches x = 0
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"enter Other"});
    other.GetComponent<BoxCollider>()->size = {10, 10, 1};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"exit Other"});
    // Four times the width of 10 is 40 again, the same reach as the size set above, this time
    // through the transform.
    other.transform().localScale = {4, 1, 1};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"enter Other"});
}

TEST_F(CollisionReportTest, CollidersFollowTheirRectanglesOnACanvas) {
    GameObject& canvasObject = host.scene().CreateObject<RectTransform>("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& ad = host.scene().CreateObject<RectTransform>("Ad", &canvasObject);
    auto* adRect = ad.GetTransform<RectTransform>();
    adRect->SetAnchoredPosition({0, 0});
    adRect->SetSizeDelta({200, 100});
    // The collider has a size of its own, set here to match the rectangle's; the rectangle
    // supplies the position.
    ad.AddComponent<BoxCollider>().size = {200, 100, 1};
    ad.AddComponent<Rigidbody>().useGravity = false;
    ad.AddComponent<Spy>();
    GameObject& sheet = host.scene().CreateObject<RectTransform>("Sheet", &canvasObject);
    auto* sheetRect = sheet.GetTransform<RectTransform>();
    sheetRect->SetSizeDelta({300, 300});
    // Covers y from -1150 to -850 relative to the ad's centre, far below the ad's -50 to 50.
    sheetRect->SetAnchoredPosition({0, -1000});
    sheet.AddComponent<BoxCollider>().size = {300, 300, 1};
    host.RunFrames(1);
    EXPECT_EQ(Take(ad), Heard{});

    // Now covers y from -250 to 50 and so lies over the whole height of the ad.
    sheetRect->SetAnchoredPosition({0, -100});  // the sheet slides up over the ad
    host.RunFrames(1);
    EXPECT_EQ(Take(ad), Heard{"enter Sheet"});
    // Positions and sizes shrink by the same factor, so the overlap stays and nothing may be
    // reported.
    canvasObject.transform().localScale = {0.1f, 0.1f, 1};  // both shrink together
    host.RunFrames(1);
    EXPECT_EQ(Take(ad), Heard{});
    // The move is in canvas units: at a tenth of the scale the sheet covers -115 to -85 and the ad
    // -5 to 5, which is still apart.
    sheetRect->SetAnchoredPosition({0, -1000});
    host.RunFrames(1);
    EXPECT_EQ(Take(ad), Heard{"exit Sheet"});
}

TEST_F(CollisionReportTest, TriggersReportThroughTheTriggerHooks) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    GameObject& zone = Box("Zone", 30, 0, 10, 10);
    // One trigger is enough: the guard's own collider is a plain one, yet both sides hear the
    // trigger hooks.
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    host.RunFrames(1);
    zone.transform().localPosition = {5, 0, 0};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"trigger-enter Zone"});
    EXPECT_EQ(Take(zone), Heard{"trigger-enter Guard"});
    // The flag is cleared before the boxes part. The exit still uses the trigger hook, so the kind
    // of report is settled at the enter and kept for the pair.
    zone.GetComponent<BoxCollider>()->isTrigger = false;  // an exit matches its enter
    zone.transform().localPosition = {30, 0, 0};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"trigger-exit Zone"});
}

// Every way an overlap can end without the boxes parting. Whoever heard the enter
// hears the exit, also from an inactive object, so counts kept in handlers return.
TEST_F(CollisionReportTest, LeavingWhileOverlappingEndsWithOneExitToEveryoneWhoHeardTheEnter) {
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject&)> leave;
        std::function<void(Scene&, GameObject&)> back;  // or nothing
        // What the dialog's Spy hears over the whole case, as its list is never taken in between.
        // It is empty in the rows that destroy the object, because the Spy is gone by then and the
        // comparison is skipped.
        Heard dialogHears;
    };
    const Case cases[] = {
        {"object deactivated",
         [](Scene&, GameObject& d) { d.SetActive(false); },
         [](Scene&, GameObject& d) { d.SetActive(true); },
         {"enter Guard", "exit Guard", "enter Guard"}},
        {"parent deactivated",
         [](Scene&, GameObject& d) { d.parent()->SetActive(false); },
         [](Scene&, GameObject& d) { d.parent()->SetActive(true); },
         {"enter Guard", "exit Guard", "enter Guard"}},
        {"collider disabled",
         [](Scene&, GameObject& d) { d.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](Scene&, GameObject& d) { d.GetComponent<BoxCollider>()->SetEnabled(true); },
         {"enter Guard", "exit Guard", "enter Guard"}},
        {"object destroyed", [](Scene& s, GameObject& d) { s.Destroy(d); }, nullptr, {}},
        {"parent destroyed", [](Scene& s, GameObject& d) { s.Destroy(d.parent()); }, nullptr, {}},
        {"collider destroyed",
         [](Scene& s, GameObject& d) { s.Destroy(d.GetComponent<BoxCollider>()); },
         nullptr,
         {"enter Guard", "exit Guard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the round before; the first round has neither object yet. The dialog goes
        // with its parent, the Panel, and the frame run afterwards lets the destruction take
        // effect before new objects of the same names are made.
        host.scene().Destroy(host.scene().Find("Panel"));
        host.scene().Destroy(host.scene().Find("Guard"));
        host.RunFrames(1);
        GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
        GameObject& panel = host.scene().CreateObject("Panel");
        GameObject& dialog = Box("Dialog", 5, 0, 10, 10, false, &panel);
        host.RunFrames(1);
        ASSERT_EQ(Take(guard), Heard{"enter Dialog"});
        // The reference turns false once the Spy is destroyed, where a plain pointer would dangle.
        Ref<Spy> dialogSpy = &SpyOf(dialog);

        c.leave(host.scene(), dialog);
        host.RunFrames(1);
        EXPECT_EQ(Take(guard), Heard{"exit Dialog"});
        // Two further frames would bring out a second exit, should the pair still be remembered.
        host.RunFrames(2);
        EXPECT_EQ(Take(guard), Heard{}) << "one exit only";
        // A row with nullptr here has an empty function: what was destroyed can't come back.
        if (c.back) {
            c.back(host.scene(), dialog);
            host.RunFrames(1);
            EXPECT_EQ(Take(guard), Heard{"enter Dialog"});
        }
        if (dialogSpy) {
            EXPECT_EQ(dialogSpy->heard, c.dialogHears);
        }
        // One pair is left where the dialog came back, and none where it didn't.
        EXPECT_LE(host.physics().TouchingPairCount(), 1u);
    }
}

TEST_F(CollisionReportTest, DeactivatingAndReactivatingInOneFrameIsNoBreakInTheOverlap) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    GameObject& dialog = Box("Dialog", 5, 0, 10, 10);
    host.RunFrames(1);
    // Drops the first enter, so that the check below sees only what the two switches cause.
    Take(guard);
    // Overlaps are compared when a frame runs, not in SetActive, so a state that is back before
    // the next frame leaves no trace.
    dialog.SetActive(false);
    dialog.SetActive(true);
    host.RunFrames(2);
    EXPECT_EQ(Take(guard), Heard{});
}

TEST_F(CollisionReportTest, AnObjectDestroyedFromInsideItsEnterGetsItsExitAtTheEndOfTheFrame) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    GameObject& dialog = Box("Dialog", 50, 0, 10, 10);
    Ref<GameObject> dialogRef = &dialog;
    // Set on the first Spy, before the second is added. The callback uses dialog only during the
    // enter, while the object still exists.
    SpyOf(dialog).onHear = [this, &dialog](const std::string& what, Collider&) {
        if (what == "enter") host.scene().Destroy(dialog);
    };
    // A second handler on the same object hears the enter too: destruction waits for
    // the end of the frame.
    auto& second = dialog.AddComponent<Spy>();
    host.RunFrames(1);
    dialog.transform().localPosition = {5, 0, 0};
    host.RunFrames(1);
    EXPECT_FALSE(dialogRef);
    // Both reports come within a single frame: the enter, then the destruction at the frame's end,
    // and with it the exit the guard is owed.
    EXPECT_EQ(Take(guard), (Heard{"enter Dialog", "exit Dialog"}));
    (void)second;
    host.RunFrames(2);
    EXPECT_EQ(Take(guard), Heard{});
    EXPECT_EQ(host.physics().TouchingPairCount(), 0u);
    // Only the guard's collider is left, so the destroyed one was also taken out of the physics.
    EXPECT_EQ(host.physics().ColliderCount(), 1u);
}

TEST_F(CollisionReportTest, AnObjectDeactivatedDuringAReportHearsNoMore) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    GameObject& dialog = Box("Dialog", 50, 0, 10, 10);
    // The guard's first handler hides the dialog; the dialog's own handlers, which come
    // after, must not run, and the guard hears the exit in the next step.
    SpyOf(guard).onHear = [&dialog](const std::string& what, Collider&) {
        if (what == "enter") dialog.SetActive(false);
    };
    host.RunFrames(1);
    dialog.transform().localPosition = {5, 0, 0};
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"enter Dialog"});
    EXPECT_EQ(Take(dialog), Heard{});
    host.RunFrames(1);
    EXPECT_EQ(Take(guard), Heard{"exit Dialog"});
}

TEST_F(CollisionReportTest, AnExceptionInAHandlerIsLoggedAndTheOtherHandlersStillHear) {
    GameObject& guard = Box("Guard", 0, 0, 10, 10, true);
    GameObject& dialog = Box("Dialog", 50, 0, 10, 10);
    // Spy has recorded the report before this throws, so the guard's list is filled even so; what
    // matters is whether the dialog is still told.
    SpyOf(guard).onHear = [](const std::string&, Collider&) { throw std::runtime_error("boom"); };
    host.RunFrames(1);
    dialog.transform().localPosition = {5, 0, 0};
    host.RunFrames(1);
    EXPECT_EQ(Take(dialog), Heard{"enter Guard"});
    // The log entry names the hook, the component's type and the object, enough to find the
    // handler that failed.
    EXPECT_TRUE(host.log().Contains(LogLevel::Exception, "OnCollisionEnter of Spy on Guard"));
}

TEST(CollisionCaseTest, RigidBodiesFallOnTheAxesTheirConstraintsLeaveFree) {
    struct Case {
        const char* what;
        RigidbodyConstraints constraints;
        bool useGravity;
        bool falls;
    };
    // Only FreezePositionY and FreezeAll stop a fall. FreezePositionX leaves y free, so that body
    // falls like an unconstrained one.
    const Case cases[] = {
        {"free, with gravity", RigidbodyConstraints::None, true, true},
        {"without gravity", RigidbodyConstraints::None, false, false},
        {"frozen in y", RigidbodyConstraints::FreezePositionY, true, false},
        {"frozen in x only", RigidbodyConstraints::FreezePositionX, true, true},
        {"frozen everywhere", RigidbodyConstraints::FreezeAll, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestHost local;
        GameObject& object = local.scene().CreateObject("Body");
        // A body needs no collider to fall.
        auto& body = object.AddComponent<Rigidbody>();
        body.constraints = c.constraints;
        body.useGravity = c.useGravity;
        local.Advance(1.0);
        const Vector3 at = object.transform().localPosition;
        EXPECT_EQ(at.x, 0);
        if (c.falls) {
            // Half of 9.81 times one second squared is a fall of 4.905. The motion is summed up
            // step by step and comes out slightly different, hence the tolerance.
            EXPECT_NEAR(at.y, -0.5f * 9.81f, 0.3f);
        } else {
            // Compared exactly, since a body that doesn't fall must not drift at all.
            EXPECT_EQ(at.y, 0);
        }
    }
}

}  // namespace
