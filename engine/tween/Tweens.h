#pragma once
// Makes tweens and registers them with the running TweenManager.
//
//   auto t = Engine::Tweens::To<Vector2>([&] { return rt.anchoredPosition(); },
//                                        [&](Vector2 v) { rt.SetAnchoredPosition(v); },
//                                        Vector2{0, 0}, 0.3f);
//   t->SetTarget(&rt);
//
// engine/ui/UiTweens.h has ready-made tweens of anchored positions, canvas-group
// alpha and slider values, already bound to their targets.

#include <functional>
#include <memory>

#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace Engine::Tweens {

template <class T>
std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T endValue,
                               float duration) {
    auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration);
    TweenManager::Current().Add(tween);
    return tween;
}

// Calls a function once after a delay (scaled time), as a tween with no value.
TweenPtr DelayedCall(float delay, std::function<void()> callback);

}  // namespace Engine::Tweens
