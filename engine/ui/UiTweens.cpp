/*
 * Turns a getter and setter pair on an interface object into a running tween. Each public function
 * supplies the pair for one property, and Make wraps it, binds the target and hands the tween to
 * the current TweenManager, so one must be in place before any call here.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace Engine::UiTweens {
namespace {

// The lambdas hold raw pointers: the tween is bound to the same object, and a
// tween never calls its setter once its target has gone.
template <class T, class Target, class Get, class Set>
std::shared_ptr<Tweener<T>> Make(Target& target, Get get, Set set, T endValue, float duration) {
    // Captured by value in both lambdas, since the reference parameter ends with this call while
    // the tween lives on.
    Target* p = &target;
    auto tween =
        std::make_shared<Tweener<T>>([p, get] { return get(*p); }, [p, set](T v) { set(*p, v); }, endValue, duration);
    // Bound before Add, so the manager never holds a tween without its target.
    tween->SetTarget(Ref<Object>(p));
    TweenManager::Current().Add(tween);
    return tween;
}

}  // namespace

std::shared_ptr<Tweener<float>> AnchorPosX(RectTransform& rect, float endValue, float duration) {
    return Make<float>(
        rect, [](RectTransform& r) { return r.anchoredPosition().x; },
        [](RectTransform& r, float v) {
            // Reads y afresh at each step, so a tween of the other axis can run alongside. From
            // (10, 20), a step to 4 writes (4, 20).
            r.SetAnchoredPosition({v, r.anchoredPosition().y});
        },
        endValue, duration);
}

std::shared_ptr<Tweener<float>> AnchorPosY(RectTransform& rect, float endValue, float duration) {
    return Make<float>(
        rect, [](RectTransform& r) { return r.anchoredPosition().y; },
        [](RectTransform& r, float v) {
            r.SetAnchoredPosition({r.anchoredPosition().x, v});
        },
        endValue, duration);
}

// Writes both axes at each step, so it overrides an AnchorPosX or AnchorPosY running on the same
// rect instead of combining with it.
std::shared_ptr<Tweener<Vector2>> AnchorPos(RectTransform& rect, Vector2 endValue, float duration) {
    return Make<Vector2>(
        rect, [](RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); }, endValue, duration);
}

std::shared_ptr<Tweener<float>> Fade(CanvasGroup& group, float endValue, float duration) {
    return Make<float>(
        group, [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float v) { g.SetAlpha(v); }, endValue,
        duration);
}

std::shared_ptr<Tweener<Engine::Color>> ColorTo(Graphic& graphic, Engine::Color endValue, float duration) {
    return Make<Engine::Color>(
        graphic, [](Graphic& g) { return g.color(); }, [](Graphic& g, Engine::Color v) { g.SetColor(v); }, endValue,
        duration);
}

// Each step goes through SetValue, the slider's ordinary setter, so whatever that does on a change
// happens during the tween as well.
std::shared_ptr<Tweener<float>> Value(Slider& slider, float endValue, float duration) {
    return Make<float>(
        slider, [](Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); }, endValue, duration);
}

}  // namespace Engine::UiTweens
