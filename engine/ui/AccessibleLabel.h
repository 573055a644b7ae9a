#pragma once
// What configuration tells assistive technology about an object, where the
// accessibility tree cannot read it from the controls themselves:
//
//   {"type": "AccessibleLabel", "label": "Castle Pack"}          a picture's name
//   {"type": "AccessibleLabel", "role": "dialog"}                a page that is a dialogue
//   {"type": "AccessibleLabel", "hidden": true}                  decoration, left out
//   {"type": "AccessibleLabel", "tabIndex": 1}                   Tab visits it first
//
// label replaces the name the tree would read from the object's texts; role
// (one of the names of AccessibilityTree::RoleName) replaces the role it infers.
// tabIndex changes where Tab visits a control of its page: controls with a positive
// index come first, the lower index first (reading order among equal ones), then
// the others in reading order; 0 (the default) or less keeps reading order.
// Code that knows a better name (a card's picture and its add-on) sets it with
// SetLabel.

#include <string>

#include "engine/core/Component.h"

namespace Engine {

template <class T>
class TypeBuilder;

class AccessibleLabel : public Component {
    ENGINE_COMPONENT(AccessibleLabel)

public:
    const std::string& label() const { return _label; }
    void SetLabel(std::string value);
    const std::string& role() const { return _role; }
    void SetRole(std::string value);
    bool hidden() const { return _hidden; }
    void SetHidden(bool value);
    int tabIndex() const { return _tabIndex; }
    void SetTabIndex(int value);

    static void Describe(TypeBuilder<AccessibleLabel>& type);

private:
    std::string _label;
    std::string _role;
    bool _hidden = false;
    int _tabIndex = 0;
};

}  // namespace Engine
