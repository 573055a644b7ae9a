#pragma once
// The blocking overlay of the scene: a canvas group (on a full-screen, invisible
// raycast target above every page) whose raycast blocking is switched on while a
// full-screen ad shows. Its alpha is never touched, so how it looks stays what
// the scene says.

#include "app/ads/IAdsOverlay.h"
#include "engine/core/Ref.h"

namespace Engine {
class CanvasGroup;
}

namespace Ads {

class CanvasGroupAdsOverlay final : public IAdsOverlay {
public:
    explicit CanvasGroupAdsOverlay(Engine::Ref<Engine::CanvasGroup> group) : _group(std::move(group)) {}

    // Do nothing once the group has been destroyed.
    void Show() override;
    void Hide() override;

private:
    Engine::Ref<Engine::CanvasGroup> _group;
};

}  // namespace Ads
