#include "app/ads/RegisterAdsComponents.h"

#include "app/ads/AdsController.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "engine/core/TypeBuilder.h"

namespace App {

void RegisterAdsComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Ads::AdsController>();
    registry.Register<Ads::ConsentFormRequester>();
}

}  // namespace App
