#pragma once
// A one-line text field. A tap gives it the focus (and asks the platform for the
// keyboard: SDL text input on the desktop, the soft keyboard on a phone); a press
// anywhere else, Return, deactivation or destruction takes the focus away. While
// focused it reads the frame's typing from Input: committed text is inserted at the
// caret (replacing the selection), the IME's composition is shown at the caret
// until it is committed, Backspace and Delete remove one character or the
// selection, the arrows, Home and End move the caret (with Shift they extend the
// selection). All offsets are byte offsets on character boundaries of UTF-8 text.
//
//   {"type": "InputField", "textComponent": "Text", "placeholder": "Placeholder",
//    "caret": "Caret", "characterLimit": 64}
//   field.onValueChanged.Connect(*this, [](const std::string& text) { Filter(text); });
//
// onValueChanged is raised once per change of the committed text, never for a
// composition in progress, and not by SetTextWithoutNotify. The shown text is drawn
// without markup, so typing "<" is just a character. The caret and the selection
// highlight are placed at the measured width of the text before them, from the
// left edge of the text's rectangle.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;
class Text;
struct InputEvent;

class InputField : public Selectable, public IPointerClickHandler, public IPointerDownHandler {
    ENGINE_COMPONENT(InputField)

public:
    // The text drawn (its string is owned by the field).
    Ref<Text> textComponent;
    // Shown while the field holds no text and nothing is being composed.
    Ref<Graphic> placeholder;
    // Shown at the caret while the field has the focus and nothing is selected.
    Ref<RectTransform> caret;
    // Spans the selection while the field has the focus.
    Ref<RectTransform> selectionHighlight;
    // The most characters the field holds; 0 is no limit.
    int characterLimit = 0;

    Event<const std::string&> onValueChanged;
    // Raised when the field loses the focus, with its text.
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    // The text being composed by the IME, not yet part of text().
    const std::string& compositionString() const { return _composition; }
    std::size_t caretPosition() const { return _caret; }
    std::size_t selectionAnchor() const { return _anchor; }
    // Moves the caret (and the anchor); both are clamped and put on character boundaries.
    void SetSelection(std::size_t anchor, std::size_t caretPosition);
    void SelectAll() { SetSelection(0, _text.size()); }

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    // The focused field, if any.
    static InputField* Focused();

    void OnPointerClick(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;

    static void Describe(TypeBuilder<InputField>& type);

protected:
    void Awake() override;
    void Update() override;
    bool IsSelectedForLook() const override { return isFocused(); }
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply(const InputEvent& event);
    void Insert(const std::string& typed);
    void DeleteSelection();
    void Commit(std::string value, bool notify);
    void Refresh();
    float WidthOf(std::size_t shownOffset) const;

    std::string _text;
    std::string _composition;
    std::size_t _caret = 0;
    std::size_t _anchor = 0;
    long long _pressFrame = -1;
};

}  // namespace Engine
