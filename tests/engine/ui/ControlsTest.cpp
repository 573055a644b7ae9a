/*
 * Drives a toggle, a button, a slider and a dropdown through their setters and through taps and
 * pointer moves sent by a test host. The first fixture owns the host and one canvas; the dropdown
 * fixture builds on it and prepares a caption, a hidden list and a row template before its tests.
 * Value callbacks append to a vector, so a test compares the whole history of announcements and
 * not just the last value. Fades need time to pass, so the button test advances the clock between
 * a change of state and the check of its settled colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;

namespace {

// Fades end in computed floats, so tints are compared with a tolerance of 1e-4 per channel instead
// of exactly.
bool Near(Engine::Color a, Engine::Color b) {
    auto near = [](float x, float y) { return std::abs(x - y) < 1e-4f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

class UiControlsTest : public ::testing::Test {
protected:
    GameObject& Box(GameObject& parent, const std::string& name, Rect placement) {
        GameObject& o = host.CreateUiObject(parent, name, placement);
        o.AddComponent<Engine::Image>();
        return o;
    }
    Testing::TestHost host;
    // Members are initialised in order of declaration, so host has to stay above canvas, which is
    // made from it.
    GameObject& canvas = host.CreateCanvas("Canvas");
};

TEST_F(UiControlsTest, ToggleAnnouncesOnlyRealChanges) {
    GameObject& o = Box(canvas, "Toggle", Rect{0, 0, 100, 100});
    GameObject& check = Box(o, "Check", Rect{0, 0, 10, 10});
    auto& toggle = o.AddComponent<Engine::Toggle>();
    toggle.graphic = check.GetComponent<Engine::Image>();
    std::vector<bool> seen;
    toggle.onValueChanged.SubscribeUnbound([&](bool on) { seen.push_back(on); });
    // The toggle starts off: the first call is a change and is recorded, the second finds it on
    // already, and the third switches it off silently, which leaves one entry.
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_FALSE(check.GetComponent<Engine::Image>()->enabled());
    host.Tap({50, 50});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.GetComponent<Engine::Image>()->enabled());
    toggle.SetInteractable(false);
    host.Tap({50, 50});
    // The entries come from the first SetIsOn and from the first tap; the second tap met a toggle
    // that is not interactable and added none.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST_F(UiControlsTest, AButtonTintsItsGraphicByItsStateAndFadesBetweenStates) {
    GameObject& o = Box(canvas, "Button", Rect{0, 0, 100, 100});
    auto& image = *o.GetComponent<Engine::Image>();
    image.SetColor(Engine::Color{0.2f, 0.6f, 0.2f, 1});
    auto& button = o.AddComponent<Engine::Button>();
    button.colors.pressedColor = Engine::Color{0.5f, 0.5f, 0.5f, 1};
    button.colors.highlightedColor = Engine::Color{0.8f, 0.8f, 0.8f, 1};
    button.colors.disabledColor = Engine::Color{0.4f, 0.4f, 0.4f, 0.5f};
    button.colors.fadeDuration = 0.2f;
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    host.RunFrames(1);
    using State = Engine::Selectable::SelectionState;
    EXPECT_EQ(button.currentSelectionState(), State::Normal);
    EXPECT_EQ(image.tint(), Engine::Color::White());
    EXPECT_EQ(image.color(), (Engine::Color{0.2f, 0.6f, 0.2f, 1})) << "the tint leaves the configured colour alone";

    // Pressed: the tint fades to the pressed colour over the fade time.
    host.Press({50, 50});
    EXPECT_EQ(button.currentSelectionState(), State::Pressed);
    // About half of the 0.2 fade is over, so red must lie strictly between white's 1 and the
    // pressed 0.5; the next step brings the total to 0.3, past the end.
    host.Advance(0.1);
    EXPECT_GT(image.tint().r, 0.5f);
    EXPECT_LT(image.tint().r, 1.0f);
    host.Advance(0.2);
    EXPECT_TRUE(Near(image.tint(), button.colors.pressedColor));
    host.Release({50, 50});
    EXPECT_EQ(clicks, 1);

    // A mouse at rest over it highlights it; moving away ends that.
    Engine::Input::PushPointerMove({40, 40});
    host.Advance(0.3);
    EXPECT_EQ(button.currentSelectionState(), State::Highlighted);
    EXPECT_TRUE(Near(image.tint(), button.colors.highlightedColor));
    Engine::Input::PushPointerMove({400, 400});
    host.Advance(0.3);
    EXPECT_TRUE(Near(image.tint(), Engine::Color::White()));

    // Disabled: it looks it and a tap does nothing; the fade runs in real time, so
    // a time scale of 0 (a full-screen ad) does not hold it.
    Engine::Time::SetTimeScale(0);
    button.SetInteractable(false);
    host.Advance(0.3);
    // The time scale is global, so it is put back at once, before the later steps and other tests
    // can inherit the zero.
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(button.currentSelectionState(), State::Disabled);
    EXPECT_TRUE(Near(image.tint(), button.colors.disabledColor));
    // The drawn colour is the configured one times the tint: 0.2 * 0.4 = 0.08, 0.6 * 0.4 = 0.24
    // and alpha 1 * 0.5 = 0.5.
    EXPECT_TRUE(Near(image.drawnColor(), Engine::Color{0.08f, 0.24f, 0.08f, 0.5f}));
    host.Tap({50, 50});
    EXPECT_EQ(clicks, 1);

    // No transition: the graphic keeps its colour in every state.
    button.SetInteractable(true);
    host.Advance(0.3);
    button.transition = Engine::Selectable::Transition::None;
    button.SetInteractable(false);
    host.Advance(0.3);
    EXPECT_EQ(image.tint(), Engine::Color::White());
}

TEST_F(UiControlsTest, SliderClampsAndMovesItsFill) {
    GameObject& o = Box(canvas, "Slider", Rect{0, 0, 200, 20});
    GameObject& area = host.CreateUiObject(o, "FillArea", Rect{0, 0, 200, 20});
    GameObject& fill = Box(area, "Fill", Rect{0, 0, 0, 0});
    auto& slider = o.AddComponent<Engine::Slider>();
    slider.fillRect = fill.GetTransform<RectTransform>();
    std::vector<float> seen;
    slider.onValueChanged.SubscribeUnbound([&](float v) { seen.push_back(v); });
    // The order of the rows matters, as each starts from the value before it: 1 after 7 changes
    // nothing because 7 was clamped to 1, so five calls make four announcements. NaN ends up as
    // the minimum, 0, and is a change from 1.
    struct Case {
        float set, expected;
    } cases[] = {{0.25f, 0.25f}, {-3, 0}, {7, 1}, {1, 1}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0, 1, 0}));
    slider.SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen.size(), 4u);
    RectTransform& f = *fill.GetTransform<RectTransform>();
    // With no offset and no extra size the fill is exactly the span between its anchors, so
    // anchorMax.x = 0.5 in an area 200 wide gives a width of 100.
    f.SetSizeDelta({0, 0});
    f.SetAnchoredPosition({0, 0});
    EXPECT_EQ(f.anchorMax().x, 0.5f);
    EXPECT_EQ(f.worldRect(), (Rect{0, 0, 100, 20}));
    EXPECT_THROW(slider.SetRange(2, 1), Engine::ArgumentException);
    // The old value 0.5 lies below the new range and is clamped up to its minimum.
    slider.SetRange(10, 20);
    EXPECT_EQ(slider.value(), 10);
    // A press sets the value under the pointer.
    host.Tap({150, 10});
    // The press is at 150 of 200, a share of 0.75, and 10 + 0.75 * 10 = 17.5.
    EXPECT_FLOAT_EQ(slider.value(), 17.5f);
}

class UiDropdownTest : public UiControlsTest {
protected:
    // A dropdown with a caption and a list of rows laid out under it.
    void SetUp() override {
        GameObject& o = Box(canvas, "Dropdown", Rect{100, 1000, 400, 80});
        GameObject& caption = host.CreateUiObject(o, "Caption", Rect{0, 0, 400, 80});
        caption.AddComponent<Engine::Text>();
        // An offset of -400 with a height of 400 puts the list directly under the box: the
        // dropdown's bottom is at y = 1000, so the list covers 600 to 1000.
        GameObject& list = Box(o, "List", Rect{0, -400, 400, 400});
        auto& layout = list.AddComponent<Engine::VerticalLayoutGroup>();
        layout.SetChildControlWidth(true);
        layout.SetChildForceExpandWidth(true);
        GameObject& row = Box(list, "Row", Rect{0, 0, 400, 80});
        GameObject& rowText = host.CreateUiObject(row, "Label", Rect{0, 0, 400, 80});
        rowText.AddComponent<Engine::Text>();
        row.SetActive(false);
        list.SetActive(false);
        dropdown = &o.AddComponent<Engine::Dropdown>();
        dropdown->captionText = caption.GetComponent<Engine::Text>();
        dropdown->listTemplate = list.GetTransform<RectTransform>();
        dropdown->itemTemplate = row.GetTransform<RectTransform>();
        dropdown->itemText = rowText.GetComponent<Engine::Text>();
        // Options go in before the subscription, so filling the dropdown cannot leave an entry in
        // seen.
        dropdown->AddOptions(std::vector<std::string>{"English", "Русский", "Español"});
        dropdown->onValueChanged.SubscribeUnbound([this](int v) { seen.push_back(v); });
        host.RunFrames(1);
    }
    Engine::Dropdown* dropdown = nullptr;
    std::vector<int> seen;
};

TEST_F(UiDropdownTest, ValueClampsAndAnnouncesOnlyRealChanges) {
    EXPECT_EQ(dropdown->captionText->text(), "English");
    dropdown->SetValue(1);
    dropdown->SetValue(1);
    dropdown->SetValue(9);   // past the end: the last option
    dropdown->SetValue(-4);  // before the start: the first
    dropdown->SetValueWithoutNotify(2);
    // From 0 the calls lead to 1, 1, 2, 0 and 2: the repeat is no change and the last one is
    // silent, so three entries remain.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text(), "Español");
    dropdown->ClearOptions();
    dropdown->SetValue(3);
    EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(UiDropdownTest, TheListOpensOnATapAndATapOnARowChoosesIt) {
    // The point is the middle of the dropdown's box, which spans 100 to 500 across and 1000 to
    // 1080 up.
    host.Tap({300, 1040});
    ASSERT_TRUE(dropdown->IsExpanded());
    GameObject* list = host.scene().Find("Canvas/List");
    ASSERT_NE(list, nullptr) << "the open list is drawn on top of the canvas";
    EXPECT_TRUE(list->activeInHierarchy());
    // Rows are laid out top down: the second row is 80..160 below the list's top.
    host.Tap({300, 1000 - 120});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(dropdown->captionText->text(), "Русский");
    host.RunFrames(1);
    EXPECT_NE(host.scene().Find("Canvas/Dropdown/List"), nullptr) << "the list is back under its dropdown";
    EXPECT_FALSE(host.scene().Find("Canvas/Dropdown/List")->activeSelf());
    EXPECT_EQ(host.scene().Find("Canvas/Dropdown/List")->children().size(), 1u) << "rows are removed";
}

TEST_F(UiDropdownTest, TheBackKeyClosesTheOpenListAndChoosesNothing) {
    // The call is static and finds the open list by itself; its result tells whether there was one
    // to close.
    EXPECT_FALSE(Engine::Dropdown::CloseExpanded()) << "no list is open";
    host.Tap({300, 1040});
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_TRUE(Engine::Dropdown::CloseExpanded());
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(Engine::Dropdown::CloseExpanded()) << "it was closed";
    host.Tap({300, 1040});
    // The dropdown goes away while its list is open, and the record of the open list must go with
    // it, or the last call would still report a list to close.
    host.scene().Destroy(dropdown->gameObject());
    host.RunFrames(1);
    EXPECT_FALSE(Engine::Dropdown::CloseExpanded()) << "a destroyed dropdown's list is no longer open";
}

TEST_F(UiDropdownTest, ATapOutsideTheListOnlyClosesIt) {
    host.Tap({300, 1040});
    ASSERT_TRUE(dropdown->IsExpanded());
    host.Tap({900, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(seen.empty());
}

}  // namespace
