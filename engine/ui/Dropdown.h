#pragma once
// A drop-down list of text or picture options. value is the selected index; a
// value outside the options is clamped to the nearest valid index (the last one
// for a value past the end; 0 for a negative one or when there are no options).
// onValueChanged is raised only when the value really changes.
//
//   dropdown.AddOptions({"English", "Русский"});
//   dropdown.onValueChanged.Connect(*this, [](int index) { ... });
//   dropdown.SetValue(1);
//
// The list that opens: `listTemplate` is an inactive object (usually a child of
// the dropdown) holding `itemTemplate`, an inactive row with optional `itemText`
// and `itemImage` inside it. A click on the dropdown (or Show()) copies the row
// once per option next to the row, activates the list, moves it to the top of
// its root canvas so it is drawn above everything there, and puts a transparent
// full-canvas blocker right under it: a tap on a row selects that option and
// closes the list, a tap anywhere else only closes it. Hide() closes it too.
// `captionText` and `captionImage` show the selected option. One list is open at a
// time (its blocker covers the rest); the back key closes it before it goes back.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

namespace Engine {

class GameObject;
class Image;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Dropdown)

public:
    struct OptionData {
        std::string text;
        SpritePtr image;
    };

    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<RectTransform> listTemplate;
    Ref<RectTransform> itemTemplate;
    Ref<Text> itemText;
    Ref<Image> itemImage;
    Event<int> onValueChanged;

    const std::vector<OptionData>& options() const { return _options; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<SpritePtr>& images);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();
    void SetOptions(std::vector<OptionData> options);

    int value() const { return _value; }
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void RefreshShownValue();

    bool IsExpanded() const { return _expanded; }
    void Show();
    void Hide();
    // The back key's first job: closes the list that is open (as a tap beside it
    // does), if any, and says whether there was one.
    static bool CloseExpanded();

    void OnPointerClick(PointerEventData& data) override;

    // A row of the open list reports its tap (index -1: the blocker).
    void OnItemChosen(int index);

    static void Describe(TypeBuilder<Dropdown>& type);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    int Clamp(int value) const;
    void Set(int value, bool notify);

    std::vector<OptionData> _options;
    int _value = 0;
    bool _expanded = false;
    std::vector<Ref<GameObject>> _items;
    Ref<GameObject> _blocker;
    Ref<GameObject> _listHomeParent;
    int _listHomeIndex = 0;
};

}  // namespace Engine
