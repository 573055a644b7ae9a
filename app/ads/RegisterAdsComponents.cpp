/*
 * Registers six component types with the registry it is given, one call each.
 * AdsOverlayTapListener is not among them, because CanvasGroupAdsOverlay adds it from code. A new
 * component that scene files should name needs its own line here.
 */
#include "app/ads/RegisterAdsComponents.h"

#include "app/ads/AdsController.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/native/BoxColliderSizeFitter.h"
#include "app/ads/native/BoxColliderSizeFitterToTransformSize.h"
#include "app/ads/native/NativeAdBoxColliderDisabler.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "engine/core/TypeBuilder.h"

namespace App {

void RegisterAdsComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Ads::AdsController>();
    registry.Register<Ads::ConsentFormRequester>();
    registry.Register<Ads::NativeComponentsContainer>();
    registry.Register<Ads::NativeAdBoxColliderDisabler>();
    registry.Register<Ads::BoxColliderSizeFitter>();
    registry.Register<Ads::BoxColliderSizeFitterToTransformSize>();
}

}  // namespace App
