/*
 * Turns Show and Hide into the group's raycast-blocking flag, keeping no state here.
 */
#include "app/ads/CanvasGroupAdsOverlay.h"

#include "engine/ui/CanvasGroup.h"

namespace Ads {

void CanvasGroupAdsOverlay::Show() {
    if (_group) _group->SetBlocksRaycasts(true);
}

void CanvasGroupAdsOverlay::Hide() {
    if (_group) _group->SetBlocksRaycasts(false);
}

}  // namespace Ads
