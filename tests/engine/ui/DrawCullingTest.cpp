/*
 * Compares the culled walk of the UI draw list with the full walk, which serves as the reference.
 * The local Collect runs one walk with culling on or off and copies the result into plain records
 * that can be compared. The first test bounds how many objects a scrolled list visits, the second
 * brings a child on screen in a different way per case, and the third applies random changes and
 * compares after each. The visit count belongs to the last walk, so it has to be read before the
 * next one starts.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Testing::RectOf;

namespace {

struct Drawn {
    std::string name;
    Rect world;
    Rect clip;
    bool operator==(const Drawn&) const = default;
};

// Culling is a global switch: it is set for this walk and put back on before returning, so a call
// with false does not leak into later walks. Reading VisitedByLastCollect after this function
// gives the count of the walk made here.
std::vector<Drawn> Collect(bool culling) {
    Engine::UiDrawList::SetCulling(culling);
    std::vector<Drawn> drawn;
    for (const auto& item : Engine::UiDrawList::Collect())
        drawn.push_back({item.graphic->gameObject().name(), item.worldRect, item.clip});
    Engine::UiDrawList::SetCulling(true);
    return drawn;
}

std::string Describe(const std::vector<Drawn>& list) {
    std::string text;
    for (const auto& d : list) text += d.name + " ";
    return text;
}

// A list of a thousand rows in a masked viewport, scrolled: the walk enters the rows in
// view and not the others.
TEST(DrawCullingTest, AScrolledListEntersOnlyTheRowsInView) {
    Testing::TestHost host;
    host.SetScreen(400, 800);
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& viewport = host.CreateUiObject(canvas, "Viewport", Rect{0, 100, 400, 600});
    viewport.AddComponent<Engine::RectMask2D>();
    // Bottom at -99400 plus a height of 100000 puts the content's top at 600, level with the top
    // of the viewport, so row 0 is in view at scroll 0.
    GameObject& content = host.CreateUiObject(viewport, "Content", Rect{0, -99400, 400, 100000});
    for (int i = 0; i < 1000; ++i) {
        GameObject& row = host.CreateUiObject(content, "Row" + std::to_string(i),
                                              Rect{0, 99900.0f - 100.0f * static_cast<float>(i), 400, 100});
        row.AddComponent<Engine::Image>();
        host.CreateUiObject(row, "Label" + std::to_string(i), Rect{10, 10, 200, 80}).AddComponent<Engine::Image>();
    }
    for (float scroll : {0.0f, 350.0f, 50000.0f, 99400.0f}) {
        // The position is that of the content's middle: 200 is half its width, and -99400 + 50000
        // is its bottom plus half its height. At scroll 350 row i starts at 850 - 100 * i inside
        // the viewport's 0 to 600, so rows 3 to 9 show, the outer two in part.
        RectOf(content).SetAnchoredPosition({200, -99400.0f + 50000.0f + scroll});
        const auto culled = Collect(true);
        const std::size_t visited = Engine::UiDrawList::VisitedByLastCollect();
        EXPECT_EQ(culled, Collect(false)) << "at " << scroll;
        // At scroll 350, seven rows, their labels and the three objects above them make 17, so 40
        // leaves room yet is far below the 2000 rows and labels.
        EXPECT_LT(visited, 40u) << "at " << scroll << ": " << Describe(culled);
    }

    // A row that opts out is entered wherever it is (its children are still culled).
    RectOf(content).SetAnchoredPosition({200, -99400.0f + 50000.0f});
    Collect(true);
    const std::size_t before = Engine::UiDrawList::VisitedByLastCollect();
    // Row 999 is far below the view at scroll 0. One extra visit means the row itself was entered
    // while its label was still left out.
    RectOf(*content.Find("Row999")).SetCullsSubtree(false);
    Collect(true);
    EXPECT_EQ(Engine::UiDrawList::VisitedByLastCollect(), before + 1);
}

// Each kind of change brings a child of an off-screen parent onto the screen, after a
// culled walk that cached the parent's bounds: the next walk must draw it.
TEST(DrawCullingTest, EveryChangeThatBringsAChildOnScreenDropsTheBoundsAbove) {
    struct Case {
        const char* name;
        void (*change)(Testing::TestHost& host, GameObject& parent, GameObject& child);
    };
    const Case cases[] = {
        {"child moved",
         [](Testing::TestHost&, GameObject&, GameObject& c) {
             RectOf(c).SetAnchoredPosition({-250, 50});
         }},
        {"child scaled",
         [](Testing::TestHost&, GameObject&, GameObject& c) {
             RectOf(c).SetLocalScale({30, 1, 1});
         }},
        {"child's scale written",
         [](Testing::TestHost&, GameObject&, GameObject& c) {
             // Writing the field directly does not go through a setter, so MarkChanged has to
             // follow for the cached bounds to be dropped.
             RectOf(c).localScale = {30, 1, 1};
             RectOf(c).MarkChanged();
         }},
        {"child resized",
         [](Testing::TestHost&, GameObject&, GameObject& c) {
             RectOf(c).SetSizeDelta({600, 10});
         }},
        {"child's pivot",
         [](Testing::TestHost&, GameObject&, GameObject& c) {
             // The pivot point stays at x = 350 and the rect starts 15 times its width of 20 to
             // the left of it, at 50.
             RectOf(c).SetPivot({15, 0.5f});
         }},
        {"grandchild moved",
         [](Testing::TestHost&, GameObject&, GameObject& c) {
             // Only the grandchild comes into view, so the bounds of both the child and the parent
             // have to be dropped.
             RectOf(*c.Find("Grandchild")).SetAnchoredPosition({-290, 0});
         }},
        {"parent stretched",
         [](Testing::TestHost&, GameObject& p, GameObject&) {
             RectOf(p).SetSizeDelta({800, 100});
         }},
        {"child activated", [](Testing::TestHost&, GameObject&, GameObject& c) { c.SetActive(true); }},
        {"child made",
         [](Testing::TestHost& host, GameObject& p, GameObject&) {
             host.CreateUiObject(p, "Child", Rect{-260, 0, 100, 100}).AddComponent<Engine::Image>();
         }},
        {"child moved in",
         [](Testing::TestHost& host, GameObject& p, GameObject&) {
             GameObject& other = host.CreateUiObject(*p.parent(), "Child", Rect{500, 500, 10, 10});
             other.AddComponent<Engine::Image>();
             host.RunFrames(1);
             // This walk runs with the object still elsewhere, so the move under the parent must
             // drop the bounds cached for its new ancestors.
             Engine::UiDrawList::Collect();
             RectOf(other).SetParent(&RectOf(p), false);
             RectOf(other).SetAnchoredPosition({-250, 50});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TestHost host;
        host.SetScreen(100, 100);
        GameObject& canvas = host.CreateCanvas("Canvas");
        // The parent lies right of the screen; its child sits inside it.
        GameObject& parent = host.CreateUiObject(canvas, "Parent", Rect{300, 0, 100, 100});
        GameObject& child = host.CreateUiObject(parent, "Child", Rect{40, 40, 20, 20});
        child.AddComponent<Engine::Image>();
        host.CreateUiObject(child, "Grandchild", Rect{0, 0, 20, 20}).AddComponent<Engine::Image>();
        // This child is placed in view but switched off, so the walk before the change still draws
        // nothing.
        if (std::string(c.name) == "child activated") {
            RectOf(child).SetAnchoredPosition({-250, 50});
            child.SetActive(false);
        }
        host.RunFrames(1);
        ASSERT_TRUE(Collect(true).empty());
        c.change(host, parent, child);
        const auto full = Collect(false);
        EXPECT_FALSE(full.empty());
        EXPECT_EQ(Collect(true), full) << Describe(full);
    }
}

// Random changes to a tree, each followed by the culled walk and the full one: they
// must agree, so no cached bounds outlive the change that should have dropped them.
TEST(DrawCullingTest, CachedBoundsFollowEveryKindOfChange) {
    Testing::TestHost host;
    host.SetScreen(300, 300);
    GameObject& canvas = host.CreateCanvas("Canvas");
    std::mt19937 random(19);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    std::vector<Engine::Ref<GameObject>> objects;
    int made = 0;
    // A Ref to a destroyed object tests false, so the list can keep old entries; the raw pointers
    // returned hold only until the next destroy and are gathered anew each step.
    auto live = [&] {
        std::vector<GameObject*> all;
        for (auto& o : objects)
            if (o) all.push_back(o.Get());
        return all;
    };
    auto make = [&](GameObject& parent) {
        GameObject& o =
            host.CreateUiObject(parent, "O" + std::to_string(made++),
                                Rect{uniform(-400, 600), uniform(-400, 600), uniform(0, 150), uniform(0, 150)});
        o.AddComponent<Engine::Image>();
        if (pick(6) == 0) o.AddComponent<Engine::RectMask2D>();
        objects.emplace_back(&o);
    };
    for (int i = 0; i < 40; ++i) {
        auto all = live();
        // With no objects yet the first one must go to the canvas, since pick(0) would wrap its
        // upper bound round to a huge number.
        make(all.empty() || pick(4) == 0 ? canvas : *all[pick(all.size())]);
    }

    // The index into this list is also the case number of the switch and the index into the
    // weights, so the three have to stay in step.
    const char* kinds[] = {"move",     "resize",  "stretch", "pivot",  "scale",  "active",
                           "reparent", "destroy", "create",  "screen", "opt-out"};
    // Reparenting and the screen drop every cache at once, which would hide a stale
    // one: they come seldom.
    const std::vector<int> weights{15, 12, 10, 8, 15, 12, 2, 5, 10, 1, 9};
    std::discrete_distribution<std::size_t> kindOf(weights.begin(), weights.end());
    int drawnAndCulled = 0;
    for (int step = 0; step < 1500; ++step) {
        auto all = live();
        ASSERT_FALSE(all.empty());
        GameObject& o = *all[pick(all.size())];
        RectTransform& rt = RectOf(o);
        // Copied now, because case 7 may destroy the object before the failure message needs its
        // name.
        const std::string name = o.name();
        const std::size_t kind = kindOf(random);
        switch (kind) {
            case 0:
                rt.SetAnchoredPosition({uniform(-400, 600), uniform(-400, 600)});
                break;
            case 1:
                rt.SetSizeDelta({uniform(-50, 300), uniform(-50, 300)});
                break;
            case 2:
                rt.SetAnchorMin({uniform(0, 0.5f), uniform(0, 0.5f)});
                rt.SetAnchorMax({uniform(0.5f, 1), uniform(0.5f, 1)});
                break;
            case 3:
                rt.SetPivot({uniform(0, 1), uniform(0, 1)});
                break;
            case 4:
                rt.SetLocalScale({uniform(-2, 3), uniform(-2, 3), 1});
                break;
            case 5:
                o.SetActive(!o.activeSelf());
                break;
            case 6: {
                GameObject& to = *all[pick(all.size())];
                bool inside = false;  // never under itself
                for (GameObject* p = &to; p; p = p->parent()) inside = inside || p == &o;
                if (!inside) rt.SetParent(&RectOf(to), pick(2) == 0);
                break;
            }
            case 7:
                if (all.size() > 10 && o.children().size() < 3) {  // the tree stays of some size
                    host.scene().Destroy(o);
                    // Flushing makes the destruction take effect before the walks below and before
                    // the next live().
                    host.scene().FlushDestroyed();
                }
                break;
            case 8:
                make(o);
                break;
            case 9:
                host.SetScreen(uniform(100, 500), uniform(100, 500));
                break;
            case 10:
                rt.SetCullsSubtree(!rt.cullsSubtree());
                break;
        }
        const auto full = Collect(false);
        const std::size_t walked = Engine::UiDrawList::VisitedByLastCollect();
        ASSERT_EQ(Collect(true), full) << "step " << step << " after " << kinds[kind] << " of " << name;
        // Counts a step when something was drawn and the culled walk visited less than the full
        // one; the final check keeps the test from passing on empty screens.
        drawnAndCulled += !full.empty() && Engine::UiDrawList::VisitedByLastCollect() < walked;
    }
    EXPECT_GT(drawnAndCulled, 300) << "the steps drew something and culled something";
}

}  // namespace
