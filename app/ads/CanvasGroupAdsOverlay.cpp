/*
 * Switches a canvas group's raycast blocking on and off, and passes presses to a replaceable
 * handler through a listener component that the constructor adds to the group's object.
 */
#include "app/ads/CanvasGroupAdsOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"

namespace Ads {

ENGINE_DEFINE_COMPONENT(AdsOverlayTapListener)

void AdsOverlayTapListener::Describe(Engine::TypeBuilder<AdsOverlayTapListener>&) {}

void AdsOverlayTapListener::OnPointerDown(Engine::PointerEventData&) {
    // A copy: the handler may end the show, which may set another handler.
    if (auto onTap = _onTap) onTap();
}

CanvasGroupAdsOverlay::CanvasGroupAdsOverlay(Engine::Ref<Engine::CanvasGroup> group) : _group(std::move(group)) {
    // Without a group there is no listener either, and the other methods then do nothing.
    if (_group) _listener = &_group->gameObject().AddComponent<AdsOverlayTapListener>();
}

CanvasGroupAdsOverlay::~CanvasGroupAdsOverlay() {
    // The listener is not removed from the group's object, so it is emptied here to stop later
    // presses calling the old handler.
    if (_listener) _listener->SetHandler({});
}

void CanvasGroupAdsOverlay::Show() {
    if (_group) _group->SetBlocksRaycasts(true);
}

void CanvasGroupAdsOverlay::Hide() {
    if (_group) _group->SetBlocksRaycasts(false);
}

void CanvasGroupAdsOverlay::SetTapHandler(std::function<void()> onTap) {
    if (_listener) _listener->SetHandler(std::move(onTap));
}

}  // namespace Ads
