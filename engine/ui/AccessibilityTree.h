#pragma once
// What assistive technology sees of the interface: a tree beside the scene with,
// for every visible control, its role, its name (the text it shows, or the label
// configuration gives it: AccessibleLabel), its state and its bounds.
//
//   application "Addon Catalogue"
//     page "Addon Catalogue"                 one per visible root canvas, bottom first
//       button "Add-ons" [focusable]
//       toggle "Sound on" [focusable checked]
//     page "Add-ons"
//       scroll area
//         list
//           list item "Castle Pack" [focusable]
//
// A control's texts make its name (the first) and its description (the rest);
// they get no nodes of their own. Texts outside controls are text nodes; a
// picture is an image node only when it has a label (decoration is left out).
// The content of a ScrollRect is a list and its children list items. Children
// come in scene order; FocusNavigator orders the focusable ones for the keyboard.
//
// Kept current lazily: nodes() rebuilds when anything shown changed since the
// last build (UiChangeCounter: pages, languages, states, layouts and the focus
// all bump it) and costs a comparison otherwise; nothing is built until someone
// asks. Bounds are canvas units (origin bottom-left, y up), clipped to the masks
// above. Main thread only.
//
//   Engine::AccessibilityTree& tree = Engine::AccessibilityTree::Current();
//   for (const Engine::AccessibleNode& n : tree.nodes()) ...
//   std::string text = tree.Describe();       // the outline above, for tests

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class Selectable;

enum class AccessibleRole : std::uint8_t {
    Application,
    Page,
    Dialog,
    Button,
    Toggle,
    Slider,
    TextField,
    Text,
    Image,
    List,
    ListItem,
    ScrollArea,
};

namespace AccessibleState {
inline constexpr unsigned kFocusable = 1U << 0U;
inline constexpr unsigned kFocused = 1U << 1U;
inline constexpr unsigned kDisabled = 1U << 2U;
inline constexpr unsigned kCheckable = 1U << 3U;
inline constexpr unsigned kChecked = 1U << 4U;
inline constexpr unsigned kSelected = 1U << 5U;
}  // namespace AccessibleState

struct AccessibleNode {
    AccessibleRole role = AccessibleRole::Text;
    std::string name;
    std::string description;
    unsigned states = 0;
    Rect bounds;      // canvas units, clipped
    int parent = -1;  // index in nodes(); -1 for the application
    std::vector<int> children;
    Ref<GameObject> object;   // what the node shows; empty for the application
    Ref<Selectable> control;  // the control behind it, when it is one
    int page = -1;            // the index of its page node (its own for a page)

    bool Has(unsigned state) const { return (states & state) != 0; }
    // Buttons, toggles, list items that are controls: what Enter and the Action
    // interface press.
    bool IsActionable() const { return control.Get() != nullptr; }
};

class AccessibilityTree {
public:
    AccessibilityTree();
    ~AccessibilityTree();
    AccessibilityTree(const AccessibilityTree&) = delete;
    AccessibilityTree& operator=(const AccessibilityTree&) = delete;

    // The tree of the running interface (one is made on first use when no
    // UiRuntime installed one).
    static AccessibilityTree& Current();
    static bool HasCurrent();

    // Node 0 is the application; rebuilt when dirty.
    const std::vector<AccessibleNode>& nodes();
    // Grows with every rebuild that changed anything, so a client can tell
    // whether to refresh what it holds.
    std::uint64_t version() const { return _version; }
    // The node of an object, or -1 (after nodes()).
    int IndexOf(const GameObject* object);
    // Rebuilds now whatever the counter says.
    void Invalidate() { _builtAt = 0; }

    // The indented outline of the tree, one node a line: role "name" [states].
    std::string Describe();
    static std::string_view RoleName(AccessibleRole role);
    static bool RoleFromName(std::string_view name, AccessibleRole& role);

    // The builds so far (for tests and benchmarks).
    std::uint64_t builds() const { return _builds; }

private:
    void Build();

    std::vector<AccessibleNode> _nodes;
    std::uint64_t _builtAt = 0;
    std::uint64_t _version = 0;
    std::uint64_t _builds = 0;
    AccessibilityTree* _previous = nullptr;
};

}  // namespace Engine
