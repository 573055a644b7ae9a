/*
 * Builds small object trees and checks what UiDrawList collects from them: the order of the items,
 * their final colour and clip, and which texts count as visible. Collect and VisibleTexts are
 * called straight after the setup with no frame run between, so they must read the current state
 * of the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;

namespace {

// Reduces items to the names of their objects, so that a whole draw order can be compared in one
// expectation.
std::vector<std::string> Names(const std::vector<Engine::UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.graphic->gameObject().name());
    return names;
}

TEST(UiDrawListTest, DrawsCanvasesBottomFirstAndEachTreeParentFirst) {
    Testing::TestHost host;
    // The canvas that belongs on top is created first, so a list in creation order would fail the
    // test.
    GameObject& top = host.CreateCanvas("Top", 3);
    GameObject& bottom = host.CreateCanvas("Bottom", 1);
    host.CreateUiObject(top, "T", Rect{0, 0, 10, 10}).AddComponent<Engine::Image>();
    GameObject& parent = host.CreateUiObject(bottom, "B1", Rect{0, 0, 100, 100});
    parent.AddComponent<Engine::Image>();
    host.CreateUiObject(parent, "B1child", Rect{0, 0, 10, 10}).AddComponent<Engine::Image>();
    host.CreateUiObject(bottom, "B2", Rect{0, 0, 10, 10}).AddComponent<Engine::Image>();
    GameObject& off = host.CreateUiObject(bottom, "Off", Rect{0, 0, 10, 10});
    off.AddComponent<Engine::Image>();
    off.SetActive(false);
    // The whole tree under B1 comes before its sibling B2, and Off is missing because it is
    // inactive.
    EXPECT_EQ(Names(Engine::UiDrawList::Collect()), (std::vector<std::string>{"B1", "B1child", "B2", "T"}));
}

TEST(UiDrawListTest, GroupAlphaMultipliesAndMasksClip) {
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    GameObject& page = host.CreateUiObject(canvas, "Page", Rect{0, 0, 100, 100});
    page.AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
    page.AddComponent<Engine::RectMask2D>();
    // The panel covers 50..150 and so lies only partly inside the page's 0..100. That is enough
    // for it to be kept.
    GameObject& panel = host.CreateUiObject(page, "Panel", Rect{50, 50, 100, 100});
    panel.AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
    auto& image = panel.AddComponent<Engine::Image>();
    image.SetColor({1, 1, 1, 0.8f});
    host.CreateUiObject(page, "Outside", Rect{200, 200, 10, 10}).AddComponent<Engine::Image>();
    auto items = Engine::UiDrawList::Collect();
    ASSERT_EQ(items.size(), 1u) << "what lies wholly outside the mask is not drawn";
    // Both groups apply to the image's own alpha: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.2f);
    // The clip is the mask's rectangle, not its overlap with the panel.
    EXPECT_EQ(items[0].clip, (Rect{0, 0, 100, 100}));
    // An alpha of zero on an ancestor takes its subtree out of the list instead of leaving
    // invisible items in it.
    page.GetComponent<Engine::CanvasGroup>()->SetAlpha(0);
    EXPECT_TRUE(Engine::UiDrawList::Collect().empty());
}

TEST(UiDrawListTest, VisibleTextsAreTheDrawnNonEmptyOnes) {
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    host.CreateUiObject(canvas, "Shown", Rect{0, 0, 100, 40}).AddComponent<Engine::Text>().SetText("<link=x>Hi</link>");
    host.CreateUiObject(canvas, "Empty", Rect{0, 0, 100, 40}).AddComponent<Engine::Text>();
    GameObject& hidden = host.CreateUiObject(canvas, "Hidden", Rect{0, 0, 100, 40});
    hidden.AddComponent<Engine::Text>().SetText("gone");
    hidden.SetActive(false);
    auto texts = Engine::UiDrawList::VisibleTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The parsed text is free of the link markup, so a search for what the user reads can compare
    // plain words.
    EXPECT_EQ(texts[0]->GetParsedText(), "Hi");
}

}  // namespace
