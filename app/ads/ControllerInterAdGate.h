#pragma once
// The page stack's InterAdGate over the scene's AdsController: the interstitial the
// controller shows (or refuses, in its cool-down or with none loaded), then the step.
// A scene without a controller shows none.
//
//   UI::InterAdGate::Install(std::make_shared<Ads::ControllerInterAdGate>());

#include <functional>

#include "app/page_framework/InterAdGate.h"

namespace Ads {

class ControllerInterAdGate final : public UI::InterAdGate {
public:
    void ShowInterAd(std::function<void()> done) override;
};

}  // namespace Ads
