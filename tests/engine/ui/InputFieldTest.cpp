/*
 * Drives a text input field with simulated taps, typed text, edit keys and IME compositions, then
 * checks its text, display, caret and hold on the keyboard. The fixture wires one field to its
 * text, placeholder, caret and highlight objects, and a listener added there records each notified
 * value in order. Tests tap the field for focus first, since input without focus is dropped, and
 * run a frame after pushing input so that the field takes it in. Caret offsets count UTF-8 bytes,
 * while positions on screen count characters. The last test covers the UTF-8 helpers alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestHost.h"

using Engine::GameObject;
using Engine::Input;
using Engine::InputField;
using Engine::KeyCode;
using Engine::Rect;

namespace {

// The members are public because the cases of EveryWayOfEndingGivesTheKeyboardBack reach them
// through an InputFieldTest reference, which protected access would not allow from the derived
// test class.
class InputFieldTest : public ::testing::Test {
public:
    InputFieldTest() {
        GameObject& o = host.CreateUiObject(canvas, "Field", Rect{0, 0, 400, 40});
        o.AddComponent<Engine::Image>();
        GameObject& shown = host.CreateUiObject(o, "Text", Rect{0, 0, 400, 40});
        GameObject& hint = host.CreateUiObject(o, "Placeholder", Rect{0, 0, 400, 40});
        GameObject& caretObject = host.CreateUiObject(o, "Caret", Rect{0, 0, 2, 40});
        GameObject& highlight = host.CreateUiObject(o, "Selection", Rect{0, 0, 0, 40});
        auto& text = shown.AddComponent<Engine::Text>();
        text.SetFontSize(10);  // 5 units a character with the test measurer
        hint.AddComponent<Engine::Text>().SetText("Search");
        field = &o.AddComponent<InputField>();
        field->textComponent = &text;
        field->placeholder = hint.GetComponent<Engine::Text>();
        field->caret = caretObject.GetTransform<Engine::RectTransform>();
        field->selectionHighlight = highlight.GetTransform<Engine::RectTransform>();
        field->onValueChanged.SubscribeUnbound([this](const std::string& t) { changes.push_back(t); });
        host.RunFrames(1);
        // Covers y 500 to 600, clear of the field's 0 to 40, so a tap at (50, 550) is a press
        // outside the field.
        GameObject& other = host.CreateUiObject(canvas, "Elsewhere", Rect{0, 500, 100, 100});
        other.AddComponent<Engine::Image>();
    }

    // Runs a frame of its own, so two calls in a row are notified as two changes rather than one.
    void Type(const std::string& text) {
        Input::PushText(text);
        host.RunFrames(1);
    }
    void Key(KeyCode key, bool shift = false) {
        Input::PushEditKey(key, shift);
        host.RunFrames(1);
    }
    std::string Shown() const { return field->textComponent->text(); }

    // Must stay declared before canvas, whose initializer already uses it.
    Testing::TestHost host;
    GameObject& canvas = host.CreateCanvas("Canvas");
    InputField* field = nullptr;
    std::vector<std::string> changes;
};

TEST_F(InputFieldTest, TypingNeedsTheFocusThatATapGives) {
    Type("lost");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(Input::textInputWanted());
    host.Tap({200, 20});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputWanted());
    EXPECT_TRUE(field->caret->gameObject().activeSelf());
    EXPECT_TRUE(field->placeholder->enabled());
    Type("Zam");
    Type("ок");
    EXPECT_EQ(field->text(), "Zamок");
    EXPECT_EQ(Shown(), "Zamок");
    EXPECT_FALSE(field->placeholder->enabled());
    // The text typed before the tap left no entry, and each later Type added one holding the whole
    // text so far.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zam", "Zamок"}));
    // The caret stands after five characters of 5 units.
    EXPECT_FLOAT_EQ(field->caret->anchoredPosition().x, 25);
    // A press elsewhere ends editing and gives the keyboard back.
    std::vector<std::string> ended;
    field->onEndEdit.SubscribeUnbound([&](const std::string& t) { ended.push_back(t); });
    host.Tap({50, 550});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputWanted());
    EXPECT_FALSE(field->caret->gameObject().activeSelf());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zamок"}));
}

TEST_F(InputFieldTest, EditingKeysWorkOnWholeCharacters) {
    host.Tap({200, 20});
    // The characters take 1, 2, 3, 4 and 1 bytes, so the caret starts at offset 11 and the steps
    // below expect byte offsets.
    Type("aé€😀b");
    // The expected state after one key. Steps build on each other, so their order matters: the
    // shifted End selects both characters from offset 0 to 3, and the plain RightArrow after it
    // drops the selection and stays at its right end.
    struct Step {
        KeyCode key;
        bool shift;
        const char* text;
        std::size_t caret;
    } steps[] = {
        {KeyCode::LeftArrow, false, "aé€😀b", 10},  // before b
        {KeyCode::Backspace, false, "aé€b", 6},    // the four-byte emoji goes at once
        {KeyCode::LeftArrow, true, "aé€b", 3},     // selects €
        {KeyCode::Delete, false, "aéb", 3},        // the selection goes
        {KeyCode::Home, false, "aéb", 0},         {KeyCode::Backspace, false, "aéb", 0},  // nothing before the start
        {KeyCode::Delete, false, "éb", 0},        {KeyCode::End, true, "éb", 3},
        {KeyCode::RightArrow, false, "éb", 3},
    };
    for (const Step& s : steps) {
        Key(s.key, s.shift);
        EXPECT_EQ(field->text(), s.text) << static_cast<int>(s.key);
        EXPECT_EQ(field->caretPosition(), s.caret) << static_cast<int>(s.key);
    }
    // With everything selected the highlight spans both characters and typing replaces them.
    field->SelectAll();
    EXPECT_TRUE(field->selectionHighlight->gameObject().activeSelf());
    // Two characters of 5 units, although "éb" takes three bytes.
    EXPECT_FLOAT_EQ(field->selectionHighlight->sizeDelta().x, 10);
    Type("x");
    EXPECT_EQ(field->text(), "x");
    EXPECT_FALSE(field->selectionHighlight->gameObject().activeSelf());
}

TEST_F(InputFieldTest, CompositionIsShownButNotCommittedUntilTheImeCommits) {
    host.Tap({200, 20});
    Type("ab");
    Key(KeyCode::LeftArrow);
    // The second argument is the cursor inside the composition. It goes in at the caret, after
    // "a", so the caret is drawn after 1 + 2 characters, at 15.
    Input::PushComposition("ka", 2);
    host.RunFrames(1);
    EXPECT_EQ(Shown(), "akab");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_FLOAT_EQ(field->caret->anchoredPosition().x, 15);
    // Backspace belongs to the IME while it composes.
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "ab");
    // The composition is cleared and the final text pushed within one frame, so the commit arrives
    // as a single change.
    Input::PushComposition("", 0);
    Input::PushText("か");
    host.RunFrames(1);
    EXPECT_EQ(field->text(), "aかb");
    EXPECT_EQ(field->compositionString(), "");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "aかb"}));
    // A composition left unfinished when the field loses the focus is dropped.
    Input::PushComposition("zz", 2);
    host.RunFrames(1);
    // No frame runs after this, so the display must drop the "zz" within the call itself.
    field->DeactivateInputField();
    EXPECT_EQ(Shown(), "aかb");
}

TEST_F(InputFieldTest, OutsideTextIsCleanedAndLimited) {
    field->characterLimit = 4;
    host.Tap({200, 20});
    // The explicit length 4 takes in the lone lead byte \xC3, which has no continuation byte after
    // it. Of all these bytes just "a<b>" remains, exactly at the limit of four characters.
    Type(std::string("a\x01\n\xC3", 4) + "\xC0\xAF" + "<b>");  // control, broken and overlong bytes
    EXPECT_EQ(field->text(), "a<b>");
    EXPECT_EQ(Shown(), "a<b>");  // no markup
    // The field is full, so nothing is added and no change is notified either.
    Type("more");
    EXPECT_EQ(field->text(), "a<b>");
    // The limit counts characters, not bytes: the four letters kept take eight bytes. Text set
    // from code is limited and notified like typed text.
    field->SetText("абвгд");
    EXPECT_EQ(field->text(), "абвг");
    // Leaves no entry in changes, yet the placeholder must come back at once, without a frame.
    field->SetTextWithoutNotify("");
    EXPECT_EQ(changes, (std::vector<std::string>{"a<b>", "абвг"}));
    EXPECT_TRUE(field->placeholder->enabled());
}

TEST_F(InputFieldTest, EveryWayOfEndingGivesTheKeyboardBack) {
    // The destroyed case has to come last, since the others leave a field that the loop can
    // restore and tap again.
    struct Case {
        const char* how;
        std::function<void(InputFieldTest&)> end;
    } cases[] = {
        {"Return", [](InputFieldTest& t) { t.Key(KeyCode::Return); }},
        {"not interactable", [](InputFieldTest& t) { t.field->SetInteractable(false), t.host.RunFrames(1); }},
        {"deactivated object", [](InputFieldTest& t) { t.field->gameObject().SetActive(false); }},
        {"destroyed",
         [](InputFieldTest& t) {
             t.host.scene().Destroy(t.field->gameObject());
             t.host.RunFrames(1);
             // Marks the field as gone, so that the loop ends before it touches the destroyed
             // component.
             t.field = nullptr;
         }},
    };
    for (const Case& c : cases) {
        host.Tap({200, 20});
        ASSERT_TRUE(Input::textInputWanted()) << c.how;
        c.end(*this);
        EXPECT_FALSE(Input::textInputWanted()) << c.how;
        EXPECT_EQ(InputField::Focused(), nullptr) << c.how;
        if (!field) break;
        // Undoes whatever the case did, as the next one needs a field that can take a tap.
        field->SetInteractable(true);
        field->gameObject().SetActive(true);
    }
    Type("after");  // nothing to type into, nothing breaks
}

// The characters start at bytes 0, 1, 3 and 6 of 10. Next and Previous step between these starts,
// and OffsetOf turns a character count into a byte offset, stopping at the end when the count is
// too large.
TEST(Utf8Test, StepsAndCountsByCharacters) {
    const std::string s = "aé€😀";
    EXPECT_EQ(Engine::Utf8::Length(s), 4u);
    EXPECT_EQ(Engine::Utf8::Next(s, 1), 3u);
    EXPECT_EQ(Engine::Utf8::Previous(s, s.size()), 6u);
    EXPECT_EQ(Engine::Utf8::OffsetOf(s, 3), 6u);
    EXPECT_EQ(Engine::Utf8::OffsetOf(s, 9), s.size());
    EXPECT_EQ(Engine::Utf8::Sanitize("\xED\xA0\x80ok\x7F"), "ok");  // a surrogate and DEL
}

}  // namespace
