/*
 * Shows one option of a list and lets the user pick another from rows copied out of a template.
 * Show clones a row per option, moves the list to the root canvas above a full-size blocker and
 * records this dropdown as the open one. A click on a row or the blocker reaches OnItemChosen,
 * which hides the list before it sets a value. Hide reverses what Show did and also runs on
 * disable and destroy, so an open list is put away with its control.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {
namespace {

// A row of the open list, or (index -1) the blocker behind it: a tap reports to
// the dropdown.
class DropdownItem final : public Component, public IPointerClickHandler {
    ENGINE_COMPONENT(DropdownItem)

public:
    Ref<Dropdown> owner;
    int index = -1;

    void OnPointerClick(PointerEventData& data) override {
        data.used = true;
        if (Dropdown* d = owner.Get()) d->OnItemChosen(index);
    }
};

ENGINE_DEFINE_COMPONENT(DropdownItem)

// The names from `root` down to `object` ("" when they are the same), or nullopt
// when `object` is not inside `root`.
std::optional<std::string> RelativePath(const GameObject& root, const GameObject& object) {
    // Names are put in front while climbing: a "Label" inside "Body" gives "Body/Label". The
    // root's own name is left out, so the path still fits a copy that has been renamed.
    std::string path;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o == &root) return path;
        if (path.empty())
            path = o->name();
        else
            path.insert(0, o->name() + "/");
    }
    return std::nullopt;
}

}  // namespace

ENGINE_DEFINE_COMPONENT(Dropdown)

void Dropdown::Describe(TypeBuilder<Dropdown>& type) {
    type.Base<Selectable>();
    type.Field("captionText", &Dropdown::captionText);
    type.Field("captionImage", &Dropdown::captionImage);
    type.Field("listTemplate", &Dropdown::listTemplate);
    type.Field("itemTemplate", &Dropdown::itemTemplate);
    type.Field("itemText", &Dropdown::itemText);
    type.Field("itemImage", &Dropdown::itemImage);
    type.Field("value", &Dropdown::_value);
    type.Method("Show", &Dropdown::Show);
    type.Method("Hide", &Dropdown::Hide);
    type.Method("SetValue", &Dropdown::SetValue);
}

int Dropdown::Clamp(int value) const {
    // With 3 options, 7 becomes 2 and -1 becomes 0. An empty list must return first, because its
    // upper bound would be -1 and std::clamp needs one that is not below the lower.
    if (_options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back(OptionData{t, nullptr});
    // Adding leaves _value alone, but the first options put into an empty list give index 0
    // something to show.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<SpritePtr>& images) {
    for (const auto& i : images) _options.push_back(OptionData{{}, i});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    // The old choice is fitted to the new list without raising onValueChanged: index 4 in a list
    // of 3 becomes 2.
    _value = Clamp(_value);
    RefreshShownValue();
}

void Dropdown::SetValue(int value) { Set(value, true); }

void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::Set(int value, bool notify) {
    const int clamped = Clamp(value);
    // Compared after clamping, so with 3 options and value 2 a request for 9 notifies nobody.
    if (clamped == _value) {
        RefreshShownValue();
        return;
    }
    _value = clamped;
    RefreshShownValue();
    // Raised last, so a listener that reads the dropdown finds the new value and caption in place.
    if (notify) onValueChanged.Raise(_value);
}

void Dropdown::RefreshShownValue() {
    // _value can also come from configuration, so it is checked here again; without a matching
    // option the caption is emptied and its image disabled.
    const OptionData* option = (_value >= 0 && _value < static_cast<int>(_options.size()))
                                   ? &_options[static_cast<std::size_t>(_value)]
                                   : nullptr;
    if (Text* caption = captionText.Get()) caption->SetText(option ? option->text : std::string());
    if (Image* image = captionImage.Get()) {
        image->SetSprite(option ? option->image : nullptr);
        image->SetEnabled(option && option->image);
    }
    UiChangeCounter::Bump();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) return;
    data.used = true;
    Show();
}

namespace {
// The dropdown whose list is open.
Ref<Dropdown>& OpenDropdownRef() {
    static Ref<Dropdown> expanded;
    return expanded;
}
}  // namespace

bool Dropdown::CloseExpanded() {
    Dropdown* open = OpenDropdownRef().Get();
    if (!open || !open->_expanded) return false;
    // Takes the same way as a tap on the blocker: the value stays, and a focused row hands the
    // focus back.
    open->OnItemChosen(-1);
    return true;
}

void Dropdown::Show() {
    if (_expanded || !IsInteractable()) return;
    RectTransform* list = listTemplate.Get();
    Scene* scene = gameObject().scene();
    if (!list || !scene) {
        Log::Warning("Dropdown \"{}\" has no list template; it cannot open", gameObject().Path());
        return;
    }
    Ref<Dropdown> self(this);
    // One row per option, copied from the row template next to it.
    if (RectTransform* rowTemplate = itemTemplate.Get()) {
        GameObject& templateObject = rowTemplate->gameObject();
        GameObject* rowParent = templateObject.parent();
        // itemText and itemImage point into the template, not into its copies, so their paths are
        // worked out once here and looked up again in each row.
        const auto textPath = itemText ? RelativePath(templateObject, itemText->gameObject()) : std::nullopt;
        const auto imagePath = itemImage ? RelativePath(templateObject, itemImage->gameObject()) : std::nullopt;
        for (std::size_t i = 0; i < _options.size(); ++i) {
            GameObject& row = scene->Instantiate(templateObject, rowParent);
            row.SetName(templateObject.name() + " " + std::to_string(i) + ": " + _options[i].text);
            if (textPath) {
                if (GameObject* o = row.Find(*textPath)) {
                    if (Text* t = o->GetComponent<Text>()) t->SetText(_options[i].text);
                }
            }
            if (imagePath) {
                if (GameObject* o = row.Find(*imagePath)) {
                    if (Image* img = o->GetComponent<Image>()) {
                        img->SetSprite(_options[i].image);
                        img->SetEnabled(_options[i].image != nullptr);
                    }
                }
            }
            // A row the keyboard can reach (Tab, the arrows) and press (Enter).
            if (!row.GetComponent<Selectable>()) row.AddComponent<Button>();
            auto& item = row.AddComponent<DropdownItem>();
            item.owner = this;
            item.index = static_cast<int>(i);
            _items.emplace_back(&row);
            // Switched on only after text, image, owner and index are set; this also covers a
            // template that is kept inactive.
            row.SetActive(true);
            // Activating a row can run other components' code. If that destroyed this dropdown,
            // its members must not be touched any more.
            if (!self) return;
        }
    }
    // Drawn above everything on the root canvas, with a blocker right under it.
    Canvas* root = Canvas::RootCanvasOf(gameObject());
    RectTransform* rootRect = root ? root->rectTransform() : nullptr;
    if (rootRect) {
        GameObject& blocker = rootRect->gameObject().CreateChild<RectTransform>("Blocker");
        auto* blockerRect = blocker.GetTransform<RectTransform>();
        // Anchors at opposite corners with no size delta stretch the blocker over the whole root
        // rectangle, and the clear colour keeps it invisible.
        blockerRect->SetAnchorMin({0, 0});
        blockerRect->SetAnchorMax({1, 1});
        blockerRect->SetSizeDelta({0, 0});
        auto& image = blocker.AddComponent<Image>();
        image.SetColor(Color::Clear());
        auto& item = blocker.AddComponent<DropdownItem>();
        item.owner = this;
        item.index = -1;
        _blocker = &blocker;
        // Parent and index must be read before SetParent changes them, as Hide needs both to put
        // the list back. Without a root canvas the list opens where it is and no home is recorded.
        _listHomeParent = list->gameObject().parent();
        _listHomeIndex = list->GetSiblingIndex();
        list->SetParent(rootRect, true);
        list->SetAsLastSibling();
    }
    list->gameObject().SetActive(true);
    _expanded = true;
    OpenDropdownRef() = Ref<Dropdown>(this);
    UiChangeCounter::Bump();
}

void Dropdown::Hide() {
    if (!_expanded) return;
    // Cleared first, so a Hide that is called again while the objects below are switched off
    // returns at the guard.
    _expanded = false;
    if (OpenDropdownRef().Get() == this) OpenDropdownRef() = nullptr;
    Scene* scene = gameObject().scene();
    for (auto& ref : _items) {
        if (GameObject* row = ref.Get()) {
            // Destruction can be pending for a while after Destroy, so the row is deactivated too
            // and disappears at once.
            row->SetActive(false);
            if (scene) scene->Destroy(*row);
        }
    }
    _items.clear();
    if (GameObject* blocker = _blocker.Get()) {
        blocker->SetActive(false);
        if (scene) scene->Destroy(*blocker);
    }
    _blocker = nullptr;
    if (RectTransform* list = listTemplate.Get()) {
        list->gameObject().SetActive(false);
        GameObject* home = _listHomeParent.Get();
        // The list stays where it is when its old parent is gone or about to be destroyed, or when
        // it never left.
        if (home && !home->IsDestroyPending() && list->gameObject().parent() != home) {
            list->SetParent(&home->transform(), true);
            list->SetSiblingIndex(_listHomeIndex);
        }
    }
    _listHomeParent = nullptr;
    UiChangeCounter::Bump();
}

void Dropdown::OnItemChosen(int index) {
    Ref<Dropdown> self(this);
    // A row chosen by keyboard gives the focus back to the dropdown.
    FocusNavigator* navigator = FocusNavigator::Current();
    GameObject* focused = navigator ? navigator->focused() : nullptr;
    // Must be found out before Hide, which empties _items.
    const bool rowFocused = focused && std::any_of(_items.begin(), _items.end(), [focused](const Ref<GameObject>& row) {
                                return row.Get() == focused;
                            });
    Hide();
    // Focus moves before the value is set, so a listener that moves it elsewhere has the last
    // word. self is tested each time because the calls before it may have destroyed the dropdown.
    if (self && rowFocused) navigator->Focus(gameObject());
    if (self && index >= 0) SetValue(index);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

// Hide does nothing on a closed list, so it does not matter if OnDisable already ran it.
void Dropdown::OnDestroy() { Hide(); }

}  // namespace Engine
