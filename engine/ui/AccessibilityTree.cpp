/*
 * Flattens the live canvases into one list of accessible nodes, with an application node at index
 * 0 and every other node tied to its parent by index. Reading nodes() rebuilds the list when
 * UiChangeCounter has moved since the last build. Build sends TreeWalk::Visit down each root
 * canvas, carrying opacity, clip rectangle, the control that collects texts and the expected
 * scroll content, and afterwards names the pages. A rebuild with an equal result keeps the old
 * list and _version. Trees also form a chain through _previous, the newest being current.
 */
#include "engine/ui/AccessibilityTree.h"

#include <array>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Product.h"
#include "engine/ui/AccessibleLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiChangeCounter.h"
#include "engine/ui/UiWalk.h"

namespace Engine {
namespace {

AccessibilityTree* s_currentTree = nullptr;
std::unique_ptr<AccessibilityTree> s_fallbackTree;

// A name's position is the numeric value of its AccessibleRole: RoleName indexes with the role and
// RoleFromName casts the index back. Reordering or extending the enum means changing this array in
// step.
constexpr std::array<std::string_view, 12> kRoleNames{"application", "page",   "dialog",     "button",
                                                      "toggle",      "slider", "text field", "text",
                                                      "image",       "list",   "list item",  "scroll area"};

bool HasArea(const Rect& r) { return r.width > 0 && r.height > 0; }

// Any Selectable that is not a toggle, slider or input field counts as a button.
AccessibleRole ControlRole(const Selectable& control) {
    if (dynamic_cast<const Toggle*>(&control)) return AccessibleRole::Toggle;
    if (dynamic_cast<const Slider*>(&control)) return AccessibleRole::Slider;
    if (dynamic_cast<const InputField*>(&control)) return AccessibleRole::TextField;
    return AccessibleRole::Button;
}

// The first text becomes the name and later ones join the description: "Play", "New", "3" give the
// name "Play" and the description "New, 3". Walk order therefore decides which text names a
// control.
void AddWords(AccessibleNode& node, std::string text) {
    if (text.empty()) return;
    if (node.name.empty()) {
        node.name = std::move(text);
    } else {
        if (!node.description.empty()) node.description += ", ";
        node.description += text;
    }
}

// Nodes are passed around as indices because Add grows the vector, which can move its elements. A
// reference from At() holds only until the next Add.
struct TreeWalk {
    std::vector<AccessibleNode>* nodes = nullptr;
    const GameObject* focused = nullptr;
    // Index of the page or dialog being walked, -1 outside any; Visit changes it on the way down
    // and puts it back after the children.
    int page = -1;

    AccessibleNode& At(int index) { return (*nodes)[static_cast<std::size_t>(index)]; }

    int Add(AccessibleNode node, int parent) {
        const int index = static_cast<int>(nodes->size());
        node.parent = parent;
        // A page or dialog is its own page; other nodes take the enclosing one.
        node.page = node.role == AccessibleRole::Page || node.role == AccessibleRole::Dialog ? index : page;
        nodes->push_back(std::move(node));
        At(parent).children.push_back(index);
        return index;
    }

    // `parent`: the node new nodes go under. `named`: the control whose name
    // the texts below make (-1 outside controls). `list`: whether the object is
    // the content of a scroll area.
    void Visit(RectTransform& rt, const UiWalk::Frame& frame, float alpha, const Rect& clip, int parent, int named,
               const RectTransform* listContent, bool inList) {
        // The content of a scroll area is a list when it holds rows: more than one,
        // or a control (a scrolling text is a text, not a list of one).
        bool isListContent = &rt == listContent;
        // Only active direct children count as rows. One plain text child gives no list; one child
        // with a Selectable, or two children of any kind, does.
        if (isListContent) {
            std::size_t rows = 0;
            bool controls = false;
            for (const auto& child : rt.gameObject().children()) {
                if (!child->activeInHierarchy()) continue;
                ++rows;
                controls = controls || child->GetComponent<Selectable>() != nullptr;
                if (rows > 1 || controls) break;
            }
            isListContent = rows > 1 || controls;
        }
        const RectTransform::UiParts& parts = rt.uiParts();
        // Group opacity multiplies down the tree, so 0.5 inside 0.5 leaves 0.25. At 0 the whole
        // branch is dropped, and a hidden label below does the same.
        if (parts.canvasGroup && parts.canvasGroup->isActiveAndEnabled()) alpha *= parts.canvasGroup->alpha();
        if (alpha <= 0) return;
        const int outerPage = page;
        GameObject& object = rt.gameObject();
        const AccessibleLabel* label = object.GetComponent<AccessibleLabel>();
        if (label && label->isActiveAndEnabled() && label->hidden()) return;
        const Rect world = UiWalk::WorldRect(frame, UiWalk::CachedRect(rt));
        // Clipped to the masks above and the screen, so an object scrolled out of its area has no
        // visible part and, as a control or row, gets no node.
        const Rect shown = UiWalk::Intersect(world, clip);
        const bool visible = HasArea(shown);

        AccessibleNode node;
        bool make = false;
        // The first matching case decides the role. A root canvas gets its node even without a
        // visible area; an empty one is removed again after its children were walked.
        if (parts.canvas && rt.IsRootCanvas()) {
            node.role = AccessibleRole::Page;
            make = true;
        } else if (auto* control = object.GetComponent<Selectable>(); control && control->isActiveAndEnabled()) {
            // inList is set only for direct children of the list content, so a button deeper
            // inside a row keeps its own role.
            node.role = inList ? AccessibleRole::ListItem : ControlRole(*control);
            node.control = control;
            node.states |= control->IsInteractable() ? AccessibleState::kFocusable : AccessibleState::kDisabled;
            if (auto* toggle = dynamic_cast<Toggle*>(control)) {
                node.states |= AccessibleState::kCheckable;
                if (toggle->isOn()) node.states |= AccessibleState::kChecked;
            }
            make = visible;
        } else if (auto* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
            node.role = AccessibleRole::ScrollArea;
            make = visible;
        } else if (isListContent) {
            node.role = AccessibleRole::List;
            make = true;
        } else if (inList) {
            node.role = AccessibleRole::ListItem;
            make = visible;
        }
        if (label && label->isActiveAndEnabled() && !label->role().empty()) {
            AccessibleRole role{};
            // A name that RoleFromName doesn't know leaves the role chosen above in place.
            if (AccessibilityTree::RoleFromName(label->role(), role)) {
                node.role = role;
                make = make || visible;
                // A dialogue that fills its own canvas is that page, not a page within it.
                if (role == AccessibleRole::Dialog && parent > 0 && At(parent).role == AccessibleRole::Page &&
                    At(parent).children.empty() && At(parent).object.Get() == object.parent()) {
                    // With no node made for this object, its children go directly under the page
                    // that has just become the dialogue. The check for no children ensures that
                    // nothing was added to that page before.
                    At(parent).role = AccessibleRole::Dialog;
                    make = false;
                }
            }
        }

        // The words this object shows go to the control above it, or make a node.
        std::string words;
        // Words count only if they can be seen: the graphic's own alpha times the group alpha must
        // be above 0.
        if (Graphic* g = parts.graphic; g && g->isActiveAndEnabled() && visible && g->color().a * alpha > 0) {
            if (const auto* text = dynamic_cast<const Text*>(g)) words = text->GetParsedText();
        }
        const bool labelled = label && label->isActiveAndEnabled() && !label->label().empty();
        // Inside a collecting control (named >= 0) a label makes no node here; its text goes to
        // that control further down.
        if (!make && named < 0 && labelled && visible) {
            node.role = dynamic_cast<const Image*>(parts.graphic) ? AccessibleRole::Image : AccessibleRole::Text;
            make = true;
        }
        if (!make && named < 0 && !words.empty()) {
            node.role = AccessibleRole::Text;
            make = true;
        }

        int here = parent;
        int nameSink = named;
        if (make) {
            node.object = &object;
            node.bounds = shown;
            if (focused == &object) {
                node.states |= AccessibleState::kFocused;
                if (node.role == AccessibleRole::ListItem) node.states |= AccessibleState::kSelected;
            }
            here = Add(std::move(node), parent);
            // True only for a page or dialog, since Add gives just those their own index as page.
            if (here == At(here).page) page = here;
            // Taken after Add, and valid while this object is finished: no node is added before
            // the children are visited.
            AccessibleNode& made = At(here);
            if (labelled) {
                made.name = label->label();
            } else if (made.role == AccessibleRole::Text) {
                made.name = std::move(words);
            }
            words.clear();
            // A labelled control keeps its label as its name and collects no texts. Groups reset
            // the sink, so texts inside them become nodes instead of naming a control further out.
            const AccessibleRole r = made.role;
            // Controls and list items gather the texts below them; groups do not.
            if (r != AccessibleRole::Page && r != AccessibleRole::Dialog && r != AccessibleRole::List &&
                r != AccessibleRole::ScrollArea && r != AccessibleRole::Text && r != AccessibleRole::Image)
                nameSink = labelled ? -2 : here;
            else if (r != AccessibleRole::Text && r != AccessibleRole::Image)
                nameSink = -1;
        }
        if (nameSink >= 0 && !words.empty()) AddWords(At(nameSink), std::move(words));
        if (nameSink >= 0 && labelled && !make) AddWords(At(nameSink), label->label());

        Rect childClip = clip;
        if (parts.mask && parts.mask->isActiveAndEnabled()) {
            // The mask narrows the clip for everything below; with no visible part left, nothing
            // below can show.
            childClip = shown;
            if (!visible) return;
        }
        const ScrollRect* scroll = object.GetComponent<ScrollRect>();
        // The expected content is handed down until the walk meets that object, since a viewport
        // may lie between. A nested scroll area replaces it with its own, and the content itself
        // clears it.
        const RectTransform* content = listContent;
        if (scroll && scroll->isActiveAndEnabled()) content = scroll->content.Get();
        if (&rt == listContent) content = nullptr;
        for (const auto& child : object.children()) {
            if (!child->activeInHierarchy()) continue;
            RectTransform* crt = UiWalk::AsRect(*child);
            if (!crt) continue;
            const UiWalk::Frame childFrame = UiWalk::ChildFrame(*crt, rt, frame);
            if (!UiWalk::MayShowIn(*crt, childFrame, childClip)) continue;
            Visit(*crt, childFrame, alpha, childClip, here, nameSink, content, isListContent);
        }
        page = outerPage;
        // A page with nothing to read in it (pooled, faded, still empty) is left out.
        if (make && here + 1 == static_cast<int>(nodes->size()) && At(here).children.empty() &&
            (At(here).role == AccessibleRole::Page || At(here).role == AccessibleRole::Dialog) && !labelled) {
            // This page is the last node and has no children, so the only index pointing to it is
            // the last entry in its parent's children, which goes with it.
            nodes->pop_back();
            At(parent).children.pop_back();
        }
    }
};

}  // namespace

AccessibilityTree::AccessibilityTree() : _previous(s_currentTree) { s_currentTree = this; }

AccessibilityTree::~AccessibilityTree() {
    // Destroy trees in reverse order of creation, so that _previous still points to a living tree
    // here.
    if (s_currentTree == this) s_currentTree = _previous;
}

AccessibilityTree& AccessibilityTree::Current() {
    if (s_currentTree) return *s_currentTree;
    // The constructor registers the fallback as current, so later calls return above and
    // HasCurrent() turns true.
    if (!s_fallbackTree) s_fallbackTree = std::make_unique<AccessibilityTree>();
    return *s_fallbackTree;
}

bool AccessibilityTree::HasCurrent() { return s_currentTree != nullptr; }

std::string_view AccessibilityTree::RoleName(AccessibleRole role) {
    // at() throws std::out_of_range for a value beyond the names.
    return kRoleNames.at(static_cast<std::size_t>(role));
}

bool AccessibilityTree::RoleFromName(std::string_view name, AccessibleRole& role) {
    // The match is exact, including case and the space in "list item"; on failure role is left
    // untouched.
    for (std::size_t i = 0; i < kRoleNames.size(); ++i) {
        if (kRoleNames[i] == name) {
            role = static_cast<AccessibleRole>(i);
            return true;
        }
    }
    return false;
}

// The next call may replace the list, so don't keep references or indices across calls without
// checking that the tree is unchanged.
const std::vector<AccessibleNode>& AccessibilityTree::nodes() {
    if (_builtAt != UiChangeCounter::Value()) Build();
    return _nodes;
}

int AccessibilityTree::IndexOf(const GameObject* object) {
    // Returning early keeps null from matching the application node, for which Build sets no
    // object.
    if (!object) return -1;
    const auto& all = nodes();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].object.Get() == object) return static_cast<int>(i);
    return -1;
}

void AccessibilityTree::Build() {
    ++_builds;
    std::vector<AccessibleNode> built;
    built.reserve(_nodes.size() + 1);
    AccessibleNode app;
    app.role = AccessibleRole::Application;
    app.name = Product().displayName;
    app.bounds = Rect{0, 0, Screen::width(), Screen::height()};
    built.push_back(std::move(app));
    const FocusNavigator* navigator = FocusNavigator::Current();
    TreeWalk walk{&built, navigator ? navigator->focused() : nullptr};
    const Rect screen{0, 0, Screen::width(), Screen::height()};
    for (Canvas* canvas : Canvas::RootCanvases()) {
        RectTransform* rt = canvas->rectTransform();
        if (!rt) continue;
        float alpha = 1;
        // Visit multiplies opacity only from the canvas downward, so groups above a canvas that
        // sits under another object are applied here.
        if (const GameObject* p = canvas->gameObject().parent(); p && !p->IsSceneRoot())
            alpha = CanvasGroup::GetAlphaInHierarchy(*p);
        walk.page = -1;
        walk.Visit(*rt, UiWalk::RootFrame(*rt), alpha, screen, 0, -1, nullptr, false);
    }
    // A page is named by its first text, unless configuration named it.
    for (std::size_t i = 1; i < built.size(); ++i) {
        AccessibleNode& n = built[i];
        if ((n.role != AccessibleRole::Page && n.role != AccessibleRole::Dialog) || !n.name.empty()) continue;
        // Nodes are stored parent first, so a page's nodes follow it. The scan ends at the first
        // node of another page: with page 1, texts 2 and 3 and a nested page 4, only 2 and 3 are
        // looked at.
        for (std::size_t j = i + 1; j < built.size() && built[j].page == static_cast<int>(i); ++j) {
            if (!built[j].name.empty() && built[j].role == AccessibleRole::Text) {
                n.name = built[j].name;
                break;
            }
        }
    }
    // Set before the early return below, so an unchanged result is not built again until the
    // counter moves.
    _builtAt = UiChangeCounter::Value();
    bool same = built.size() == _nodes.size();
    for (std::size_t i = 0; same && i < built.size(); ++i) {
        const AccessibleNode& a = built[i];
        const AccessibleNode& b = _nodes[i];
        // The children lists are not compared because they follow from the parents and the node
        // order.
        same = a.role == b.role && a.name == b.name && a.description == b.description && a.states == b.states &&
               a.bounds == b.bounds && a.parent == b.parent && a.object.Get() == b.object.Get();
    }
    if (same) return;
    _nodes = std::move(built);
    ++_version;
}

std::string AccessibilityTree::Describe() {
    const auto& all = nodes();
    std::string out;
    struct Item {
        int index;
        int depth;
    };
    // An explicit stack gives the depth-first order without recursion.
    std::vector<Item> stack{{0, 0}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const AccessibleNode& n = all[static_cast<std::size_t>(item.index)];
        // Two spaces per level: a focused button at depth 2 prints as four spaces, then button
        // "Play" [focusable focused].
        out.append(static_cast<std::size_t>(item.depth) * 2, ' ');
        out += RoleName(n.role);
        if (!n.name.empty()) out += " \"" + n.name + "\"";
        std::string states;
        auto flag = [&](unsigned bit, const char* word) {
            if (!n.Has(bit)) return;
            if (!states.empty()) states += ' ';
            states += word;
        };
        flag(AccessibleState::kFocusable, "focusable");
        flag(AccessibleState::kFocused, "focused");
        flag(AccessibleState::kDisabled, "disabled");
        flag(AccessibleState::kChecked, "checked");
        flag(AccessibleState::kSelected, "selected");
        if (!states.empty()) out += " [" + states + "]";
        out += '\n';
        // Pushed in reverse because the last one pushed is taken first: children 1 and 4 go on as
        // 4, 1, so 1 and all below it print before 4.
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back({*it, item.depth + 1});
    }
    return out;
}

}  // namespace Engine
