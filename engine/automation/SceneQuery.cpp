/*
 * Finds what to tap on screen and tells whether a tap would reach it. Text lookups walk the draw
 * list; the name lookup walks the scene tree and turns to the draw list when several active
 * objects share the name. A control found either way comes back as a TapTarget, whose object and
 * point can go to WhyNotTappable, which asks the event system what lies there. Nothing is kept
 * between calls, and the results hold raw pointers, so they are good only while those objects
 * live.
 */
#include "engine/automation/SceneQuery.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {
namespace {

bool IsInside(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// The object a tap on `object` is handled by: the event system hands pointer
// events up the tree to the first object with a press or click handler.
GameObject& HandlerOf(GameObject& object) {
    for (GameObject* o = &object; o && !o->IsSceneRoot(); o = o->parent()) {
        for (const auto& component : o->components()) {
            if (!component->enabled()) continue;
            if (dynamic_cast<IPointerClickHandler*>(component.get()) ||
                dynamic_cast<IPointerDownHandler*>(component.get()))
                return *o;
        }
    }
    // With no enabled handler on the way up, the object itself is the answer, so a plain label
    // still gives a target.
    return object;
}

std::optional<Vector2> CentreOf(const GameObject& object) {
    const auto* rt = object.GetTransform<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->worldRect().center();
}

// Depth first, a parent before its children, so the first entry of `out` is the first match in
// tree order; the starting object itself is not tested. `inactive` is set but never cleared, so
// the caller starts it at false.
void CollectNamed(GameObject& object, const std::string& name, std::vector<GameObject*>& out, bool& inactive) {
    for (const auto& child : object.children()) {
        // An object about to be destroyed is skipped together with everything below it.
        if (child->IsDestroyPending()) continue;
        if (child->name() == name) {
            if (child->activeInHierarchy()) {
                out.push_back(child.get());
            } else {
                inactive = true;
            }
        }
        CollectNamed(*child, name, out, inactive);
    }
}

}  // namespace

std::string SceneQuery::FormatPoint(Vector2 point) {
    auto one = [](float v) {
        // Rounded to tenths first, so 12.04 becomes 12 and prints as "12", while 12.36 becomes
        // 12.4 and prints as "12.4".
        const float r = std::round(v * 10) / 10;
        return r == std::floor(r) ? fmt::format("{}", static_cast<long long>(r)) : fmt::format("{:.1f}", r);
    };
    return one(point.x) + ", " + one(point.y);
}

std::vector<VisibleText> SceneQuery::VisibleTexts() {
    const auto items = UiDrawList::Collect();
    // Group by root canvas in drawing order, then hand the groups out top first.
    std::vector<std::vector<VisibleText>> groups;
    const Canvas* current = nullptr;
    for (const auto& item : items) {
        if (!item.text) continue;
        std::string shown = item.text->GetParsedText();
        if (shown.empty()) continue;
        // A change of canvas from the last shown text starts a new group. Texts a1, a2 on one
        // canvas and then b1 on the next come out as b1, a1, a2.
        if (groups.empty() || item.canvas != current) {
            groups.emplace_back();
            current = item.canvas;
        }
        groups.back().push_back(VisibleText{item.text, std::move(shown)});
    }
    std::vector<VisibleText> texts;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        for (auto& t : *it) texts.push_back(std::move(t));
    return texts;
}

bool SceneQuery::AnyVisibleTextContains(const std::string& part) {
    for (const auto& item : UiDrawList::Collect()) {
        if (item.text && item.text->GetParsedText().find(part) != std::string::npos) return true;
    }
    return false;
}

TapTarget SceneQuery::ControlWithText(const std::string& part) {
    const auto items = UiDrawList::Collect();
    // Backwards, because what is drawn last lies on top. A match whose control has no rectangle is
    // passed over and the search goes on below it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->text || it->text->GetParsedText().find(part) == std::string::npos) continue;
        GameObject& control = HandlerOf(it->text->gameObject());
        const auto centre = CentreOf(control);
        if (!centre) continue;
        return TapTarget{&control, *centre, {}};
    }
    return TapTarget{nullptr, {}, "no visible text contains \"" + part + "\""};
}

TapTarget SceneQuery::ActiveObjectNamed(const std::string& name) {
    if (!Host::HasCurrent()) return TapTarget{nullptr, {}, "no host is running"};
    std::vector<GameObject*> candidates;
    bool inactive = false;
    CollectNamed(Host::Current().scene().Root(), name, candidates, inactive);
    if (candidates.empty()) {
        return TapTarget{
            nullptr,
            {},
            inactive ? "the object named \"" + name + "\" is not active" : "no object named \"" + name + "\""};
    }
    GameObject* best = candidates.front();
    if (candidates.size() > 1) {
        // Several pages may hold a control of the same name; the one drawn last is on top.
        std::unordered_map<const GameObject*, std::size_t> drawn;
        const auto items = UiDrawList::Collect();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A graphic marks itself and all its ancestors, and later ones overwrite earlier
            // marks, so an object ends up with the last position drawn in its subtree. Counting
            // from 1 lets the very first item beat the starting bestIndex of 0. A page with items
            // 0 and 3 gets 4 and wins over one with item 2, which gets 3.
            for (const GameObject* o = &items[i].graphic->gameObject(); o; o = o->parent()) drawn[o] = i + 1;
        }
        std::size_t bestIndex = 0;
        for (GameObject* c : candidates) {
            auto found = drawn.find(c);
            if (found != drawn.end() && found->second > bestIndex) {
                bestIndex = found->second;
                best = c;
            }
        }
    }
    const auto centre = CentreOf(*best);
    if (!centre) return TapTarget{nullptr, {}, "\"" + best->Path() + "\" has no rectangle to tap"};
    return TapTarget{best, *centre, {}};
}

std::optional<std::string> SceneQuery::WhyNotTappable(const GameObject& target, Vector2 point) {
    const std::string who = "\"" + target.Path() + "\"";
    // The target's own state is checked before the raycast, so the message names that cause rather
    // than whatever else lies at the point.
    if (!target.activeInHierarchy()) return who + " is not active";
    if (CanvasGroup::GetAlphaInHierarchy(target) <= 0) return who + " is not visible (alpha 0)";
    if (point.x < 0 || point.y < 0 || point.x > Screen::width() || point.y > Screen::height())
        return who + " is outside the screen (its centre is at " + FormatPoint(point) + ")";
    EventSystem* events = EventSystem::Current();
    if (!events) return std::string("no event system is running");
    GameObject* hit = events->RaycastTopmost(point);
    if (!hit) return "nothing takes a tap at " + FormatPoint(point) + " (" + who + " has no raycast target there)";
    // A hit on a descendant counts as reaching the target, such as the label inside a button.
    if (IsInside(*hit, target)) return std::nullopt;
    return who + " is covered at " + FormatPoint(point) + " by \"" + hit->Path() + "\"";
}

}  // namespace Engine
