#pragma once
// Questions the script driver (and tests) ask of what is on screen: which texts
// are visible, which control shows a text, where to tap an object and what a tap
// there would reach. Visible means active in the hierarchy, not faded out (alpha
// above 0 through every CanvasGroup) and inside the screen; the walk is the
// renderer's own (UiDrawList), so what counts as shown is what is drawn.
//
//   auto texts = Engine::SceneQuery::VisibleTexts();          // top canvas first
//   Engine::TapTarget target = Engine::SceneQuery::ControlWithText("Play");
//   if (auto why = Engine::SceneQuery::WhyNotTappable(*target.object, target.point)) ...

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;
class Text;

struct VisibleText {
    const Text* text = nullptr;
    std::string shown;  // without markup
};

struct TapTarget {
    GameObject* object = nullptr;  // the control (or object) to tap
    Vector2 point;                 // its centre, canvas units
    std::string failure;           // why there is none, when object is nullptr
};

class SceneQuery {
public:
    // Visible texts, topmost canvas first, each canvas in drawing order.
    static std::vector<VisibleText> VisibleTexts();
    static bool AnyVisibleTextContains(const std::string& part);

    // The topmost visible control (the nearest object at or above the text that
    // handles pointer events) whose text contains `part`.
    static TapTarget ControlWithText(const std::string& part);
    // The active object named `name` that is drawn topmost (the first active one
    // when none of them is drawn).
    static TapTarget ActiveObjectNamed(const std::string& name);

    // Why a tap at `point` would not reach `target` (covered, off screen, faded
    // out, nothing there), or nullopt when it would.
    static std::optional<std::string> WhyNotTappable(const GameObject& target, Vector2 point);

    // "x, y" with at most one decimal, for messages.
    static std::string FormatPoint(Vector2 point);
};

}  // namespace Engine
