/*
 * Keeps one line of editable UTF-8 text and draws it through the referenced text, placeholder,
 * caret and highlight objects. A single weak handle shared by all fields says which one has the
 * focus, and Update passes the frame's input events to Apply only for that one. Each edit builds a
 * new string and hands it to Commit, which replaces the text, puts the caret and anchor back on
 * valid offsets, redraws through Refresh and raises onValueChanged last. A composition stays
 * outside the text and is merged in only for display.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {
namespace {

// The field that has the focus; a weak handle, so a destroyed field never keeps it.
Ref<InputField>& FocusedField() {
    static Ref<InputField> focused;
    return focused;
}

// Counts characters, not bytes, so the cut never splits one: "añb" takes 4 bytes, and a limit of 2
// keeps the 3 bytes of "añ". A limit of 0 or less leaves the text whole.
std::string Limited(std::string text, int limit) {
    if (limit > 0 && Utf8::Length(text) > static_cast<std::size_t>(limit))
        text.resize(Utf8::OffsetOf(text, static_cast<std::size_t>(limit)));
    return text;
}

}  // namespace

ENGINE_DEFINE_COMPONENT(InputField)

void InputField::Describe(TypeBuilder<InputField>& type) {
    type.Base<Selectable>();
    type.Field("textComponent", &InputField::textComponent);
    type.Field("placeholder", &InputField::placeholder);
    type.Field("caret", &InputField::caret);
    type.Field("selectionHighlight", &InputField::selectionHighlight);
    type.Field("characterLimit", &InputField::characterLimit);
    type.MethodFn("ActivateInputField", [](InputField& f) { f.ActivateInputField(); });
    type.MethodFn("DeactivateInputField", [](InputField& f) { f.DeactivateInputField(); });
    type.MethodFn("Clear", [](InputField& f) { f.SetText({}); });
}

// Refresh puts the field's own string in place of whatever the text component held, and sets the
// first visibility of placeholder, caret and highlight.
void InputField::Awake() {
    if (Text* shown = textComponent.Get()) shown->SetRichText(false);
    Refresh();
}

InputField* InputField::Focused() { return FocusedField().Get(); }

bool InputField::isFocused() const { return FocusedField().Get() == this; }

void InputField::SetText(const std::string& value) { Commit(Limited(Utf8::Sanitize(value), characterLimit), true); }

void InputField::SetTextWithoutNotify(const std::string& value) {
    Commit(Limited(Utf8::Sanitize(value), characterLimit), false);
}

// Callers that edit set the caret and anchor for the new value beforehand, so the text must be
// replaced before the offsets are clamped. An equal value still redraws but raises nothing. The
// event comes last, and callers touch no member after this returns.
void InputField::Commit(std::string value, bool notify) {
    const bool changed = value != _text;
    _text = std::move(value);
    _caret = std::min(_caret, _text.size());
    _anchor = std::min(_anchor, _text.size());
    SetSelection(_anchor, _caret);
    if (changed && notify) {
        // A handler may destroy the field; it reads the text it was given.
        const std::string shown = _text;
        onValueChanged.Raise(shown);
    }
}

void InputField::SetSelection(std::size_t anchor, std::size_t caretPosition) {
    auto boundary = [this](std::size_t offset) {
        // The end of the text is a valid caret place and is returned as it is. In "añb", where ñ
        // fills bytes 1 and 2, offset 2 goes forward to 3 and back to 1, and offset 1 stays at 1.
        offset = std::min(offset, _text.size());
        // On a continuation byte: back to the start of its character.
        return offset == _text.size() ? offset : Utf8::Previous(_text, Utf8::Next(_text, offset));
    };
    _anchor = boundary(anchor);
    _caret = boundary(caretPosition);
    Refresh();
}

void InputField::ActivateInputField() {
    if (isFocused() || !IsInteractable()) return;
    // The previous field ends first: its deactivation turns text input off, so doing it after the
    // request below would leave this field without typing.
    if (InputField* previous = FocusedField().Get()) previous->DeactivateInputField();
    FocusedField() = Ref<InputField>(this);
    Input::SetTextInputWanted(true);
    // The caret goes to the end with nothing selected. The focus is already set here, so the
    // redraw shows the caret.
    SetSelection(_text.size(), _text.size());
}

// Returns at once without the focus, so onEndEdit is raised once for each focus lost this way. The
// handle is cleared before Refresh, which then hides the caret and the highlight.
void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    FocusedField() = Ref<InputField>();
    Input::SetTextInputWanted(false);
    // An unfinished composition is dropped, as the IME drops it when input stops.
    _composition.clear();
    _anchor = _caret;
    Refresh();
    // A copy, because a handler may change the text or destroy the field while it still reads its
    // argument.
    const std::string shown = _text;
    onEndEdit.Raise(shown);
}

// Update compares this frame number to tell a press on this field from one elsewhere, so the press
// has to arrive before Update in the same frame.
void InputField::OnPointerDown(PointerEventData&) { _pressFrame = Time::frameCount(); }

// The focus comes with the click, not the press. On a field that already has it, the click leaves
// caret and selection alone.
void InputField::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) return;
    data.used = true;
    ActivateInputField();
}

void InputField::Update() {
    Selectable::Update();
    if (!isFocused()) return;
    // A button press in a frame without OnPointerDown on this field landed somewhere else and ends
    // the editing.
    if (!IsInteractable() || (Input::GetMouseButtonDown(0) && _pressFrame != Time::frameCount())) {
        DeactivateInputField();
        return;
    }
    // A copy: a handler of onValueChanged may type into another field or end this one.
    const std::vector<InputEvent> events = Input::TextEvents();
    // Any event may run a handler that destroys this field or moves the focus, so both are checked
    // before each one. Events left after a Return are dropped the same way.
    Ref<InputField> self(this);
    for (const InputEvent& event : events) {
        if (!self || !self->isFocused()) return;
        Apply(event);
    }
}

void InputField::Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEventKind::Text:
            // Cleared before Insert, whose redraw would otherwise show the composition beside the
            // committed text.
            _composition.clear();
            Insert(Utf8::Sanitize(event.text));
            return;
        case InputEventKind::Composition:
            // Only the display changes; text and selection stay as they are, so an empty
            // composition brings the selected text back into view.
            _composition = Utf8::Sanitize(event.text);
            Refresh();
            return;
        case InputEventKind::EditKey:
            break;
        default:
            return;
    }
    // While the IME composes, the editing keys belong to it.
    if (!_composition.empty()) return;
    const bool hasSelection = _anchor != _caret;
    switch (event.key) {
        case KeyCode::Backspace:
        case KeyCode::Delete: {
            if (hasSelection) {
                DeleteSelection();
                return;
            }
            // With the caret at 3 in "añb", Backspace removes bytes 1 to 3 and Delete removes 3 to
            // 4. At the start or the end of the text the range is empty and no event is raised.
            const std::size_t from = event.key == KeyCode::Backspace ? Utf8::Previous(_text, _caret) : _caret;
            const std::size_t to = event.key == KeyCode::Backspace ? _caret : Utf8::Next(_text, _caret);
            if (from == to) return;
            std::string value = _text;
            value.erase(from, to - from);
            _caret = _anchor = from;
            Commit(std::move(value), true);
            return;
        }
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::Home:
        case KeyCode::End: {
            const bool arrow = event.key == KeyCode::LeftArrow || event.key == KeyCode::RightArrow;
            std::size_t to = event.key == KeyCode::End ? _text.size() : 0;  // Home: the start
            if (arrow && hasSelection && !event.shift) {
                // Without Shift an arrow collapses the selection to its side.
                to = event.key == KeyCode::LeftArrow ? std::min(_anchor, _caret) : std::max(_anchor, _caret);
            } else if (arrow) {
                to = event.key == KeyCode::LeftArrow ? Utf8::Previous(_text, _caret) : Utf8::Next(_text, _caret);
            }
            // With Shift the anchor stays and only the caret moves. For anchor 1 and caret 3 in
            // "abcd", Left puts both at 1, while Shift+Left keeps the anchor at 1 and moves the
            // caret to 2.
            SetSelection(event.shift ? _anchor : to, to);
            return;
        }
        case KeyCode::Return:
            DeactivateInputField();
            return;
        default:
            return;
    }
}

void InputField::Insert(const std::string& typed) {
    const std::size_t from = std::min(_anchor, _caret);
    const std::size_t to = std::max(_anchor, _caret);
    std::string value = _text;
    value.erase(from, to - from);
    std::string piece = typed;
    if (characterLimit > 0) {
        // Room is counted after the selection is removed, so replaced characters make space: limit
        // 5 and "hello" with "ell" selected leave "ho", room for 3, and typing "abcd" gives
        // "habco". The min keeps the unsigned subtraction from wrapping when the text is already
        // longer than the limit.
        const std::size_t room = static_cast<std::size_t>(characterLimit) -
                                 std::min<std::size_t>(Utf8::Length(value), static_cast<std::size_t>(characterLimit));
        piece = Limited(piece, static_cast<int>(room));
        // Limited reads 0 as no limit, so a full field has to drop the piece here.
        if (room == 0) piece.clear();
    }
    // Nothing changes, but the composition just cleared must still vanish from the screen. With a
    // selection, even an empty piece goes on and removes it.
    if (piece.empty() && from == to) {
        Refresh();
        return;
    }
    value.insert(from, piece);
    _caret = _anchor = from + piece.size();
    Commit(std::move(value), true);
}

void InputField::DeleteSelection() {
    const std::size_t from = std::min(_anchor, _caret);
    const std::size_t to = std::max(_anchor, _caret);
    std::string value = _text;
    value.erase(from, to - from);
    _caret = _anchor = from;
    Commit(std::move(value), true);
}

// The offset counts bytes of the string on display, composition included, so Refresh must set that
// string before measuring.
float InputField::WidthOf(std::size_t shownOffset) const {
    const Text* shown = textComponent.Get();
    if (!shown) return 0;
    const std::string& s = shown->text();
    return TextMeasurer::Current().MeasureWidth(std::string_view(s).substr(0, std::min(shownOffset, s.size())),
                                                shown->fontSize(), shown->font().get());
}

void InputField::Refresh() {
    // The composition is shown at the caret, in place of the selection it will replace.
    const std::size_t from = std::min(_anchor, _caret);
    const std::size_t to = std::max(_anchor, _caret);
    const bool composing = !_composition.empty();
    // With 1 to 3 selected in "abcd" and "xy" being composed, this shows "axyd" and the caret is
    // placed after byte 3.
    std::string shownText = composing ? _text.substr(0, from) + _composition + _text.substr(to) : _text;
    if (Text* shown = textComponent.Get(); shown && shown->text() != shownText) shown->SetText(shownText);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(_text.empty() && !composing);
    const bool focused = isFocused();
    if (RectTransform* c = caret.Get()) {
        const bool visible = focused && (from == to || composing);
        if (c->gameObject().activeSelf() != visible) c->gameObject().SetActive(visible);
        const std::size_t at = composing ? from + _composition.size() : _caret;
        c->SetAnchoredPosition({WidthOf(at), c->anchoredPosition().y});
    }
    if (RectTransform* h = selectionHighlight.Get()) {
        // While composing, the selected text is not on display, so the caret is shown instead of
        // the highlight.
        const bool visible = focused && from != to && !composing;
        if (h->gameObject().activeSelf() != visible) h->gameObject().SetActive(visible);
        if (visible) {
            const float left = WidthOf(from);
            h->SetAnchoredPosition({left, h->anchoredPosition().y});
            h->SetSizeDelta({WidthOf(to) - left, h->sizeDelta().y});
        }
    }
    UiChangeCounter::Bump();
}

// Disabling a focused field counts as the end of editing and raises onEndEdit.
void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

// A field still focused here gives up the focus and text input without raising onEndEdit.
void InputField::OnDestroy() {
    if (isFocused()) {
        FocusedField() = Ref<InputField>();
        Input::SetTextInputWanted(false);
    }
}

}  // namespace Engine
