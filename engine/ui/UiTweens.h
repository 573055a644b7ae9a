#pragma once
// Ready-made tweens of interface values, each bound to its target (killed with
// it) and registered with the running TweenManager:
//
//   auto x = Engine::UiTweens::AnchorPosX(rect, 0.0f, 0.4f);
//   x->SetEase(curve);
//   sequence->Append(x);
//   auto fade = Engine::UiTweens::Fade(group, 1.0f, 0.25f);
//   auto bar = Engine::UiTweens::Value(slider, 0.7f, 1.0f);
//
// Start values are read when each tween first plays. No snapping.

#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Slider;

namespace UiTweens {

std::shared_ptr<Tweener<float>> AnchorPosX(RectTransform& rect, float endValue, float duration);
std::shared_ptr<Tweener<float>> AnchorPosY(RectTransform& rect, float endValue, float duration);
std::shared_ptr<Tweener<Vector2>> AnchorPos(RectTransform& rect, Vector2 endValue, float duration);
std::shared_ptr<Tweener<float>> Fade(CanvasGroup& group, float endValue, float duration);
std::shared_ptr<Tweener<Engine::Color>> ColorTo(Graphic& graphic, Engine::Color endValue, float duration);
std::shared_ptr<Tweener<float>> Value(Slider& slider, float endValue, float duration);

}  // namespace UiTweens
}  // namespace Engine
