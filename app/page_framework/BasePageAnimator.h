#pragma once
// Plays a page's show and hide animations and announces their start and end. The
// animator also switches the page on and off: active and touchable when a show
// starts, touches pass through when a hide starts, inactive when a hide ends.
//
// The end events hang on the sequence's kill, so they come both when an animation
// runs to its end and when a later Show or Hide cuts it short: a hide cut short
// by a show still raises OnHideAnimationEnd before OnShowAnimationStart.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"

namespace UI {

class BasePageAnimator : public Engine::Component {
    ENGINE_COMPONENT(BasePageAnimator)
public:
    Engine::Event<> OnShowAnimationStart;
    Engine::Event<> OnShowAnimationEnd;
    Engine::Event<> OnHideAnimationStart;
    Engine::Event<> OnHideAnimationEnd;

    virtual void Initialize();
    virtual void Show();
    virtual void Hide();
    bool IsNowPlayingAnyAnimation() const { return _nowAnimation && _nowAnimation->IsPlaying(); }
    // True while the running animation is a hide.
    bool IsNowHiding() const { return _isHiding && IsNowPlayingAnyAnimation(); }

protected:
    Engine::CanvasGroup* canvasGroup() const { return _canvasGroup.Get(); }
    Engine::Sequence& nowAnimation() { return *_nowAnimation; }

private:
    void Begin(Engine::Event<>& start, Engine::Event<>& end, bool hiding);

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    std::shared_ptr<Engine::Sequence> _nowAnimation;
    bool _isHiding = false;
};

}  // namespace UI
