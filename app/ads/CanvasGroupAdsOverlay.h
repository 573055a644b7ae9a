#pragma once
// The blocking overlay of the scene: a canvas group (on a full-screen, invisible
// raycast target above every page) whose raycast blocking is switched on while a
// full-screen ad shows. Its alpha is never touched, so how it looks stays what
// the scene says. A press on it, which only happens while it blocks, goes to the
// tap handler through a listener component put on the group's object.

#include <functional>

#include "app/ads/IAdsOverlay.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {
class CanvasGroup;
}

namespace Ads {

// What the overlay puts on the group's object to hear presses on it.
class AdsOverlayTapListener final : public Engine::Component, public Engine::IPointerDownHandler {
    ENGINE_COMPONENT(AdsOverlayTapListener)
public:
    void OnPointerDown(Engine::PointerEventData& data) override;
    void SetHandler(std::function<void()> onTap) { _onTap = std::move(onTap); }

    static void Describe(Engine::TypeBuilder<AdsOverlayTapListener>& type);

private:
    std::function<void()> _onTap;
};

class CanvasGroupAdsOverlay final : public IAdsOverlay {
public:
    explicit CanvasGroupAdsOverlay(Engine::Ref<Engine::CanvasGroup> group);
    ~CanvasGroupAdsOverlay() override;
    CanvasGroupAdsOverlay(const CanvasGroupAdsOverlay&) = delete;
    CanvasGroupAdsOverlay& operator=(const CanvasGroupAdsOverlay&) = delete;

    // Do nothing once the group has been destroyed.
    void Show() override;
    void Hide() override;
    void SetTapHandler(std::function<void()> onTap) override;

private:
    Engine::Ref<Engine::CanvasGroup> _group;
    Engine::Ref<AdsOverlayTapListener> _listener;
};

}  // namespace Ads
