#pragma once
// The root of the ad settings (ads/GeneralAdSettings.json), given to the ads
// controller by the scene. It names the asset of each network by its path in
// the assets folder:
//
//   {
//     "IsTestAds": false,
//     "AdCoolDown": 5,
//     "ApplovinSettings": "ads/ApplovinParameters.json",
//     "AdmobSettings": "ads/AdmobParameters.json",
//     "VantorAdsSettings": "ads/VantorAdsParameters.json"
//   }
//
// Loaded through AdSettingsLoader; the values never change afterwards.

#include <memory>

#include "app/ads/settings/AdmobParameters.h"
#include "app/ads/settings/ApplovinParameters.h"
#include "app/ads/settings/VantorAdsParameters.h"

namespace Ads {

class GeneralAdSettings {
public:
    // Seconds of cool-down when the asset does not say.
    static constexpr float kDefaultAdCoolDown = 5.0f;
    // The longest cool-down whose milliseconds fit a 32-bit integer, as a float.
    static constexpr float kLongestAdCoolDown = 2147483.5f;

    // Defaults: no test ads, a 5 s cool-down, and empty network assets.
    GeneralAdSettings();
    // A missing (null) network asset stands for an empty one.
    GeneralAdSettings(bool isTestAds, float adCoolDown, std::shared_ptr<const ApplovinParameters> applovinSettings,
                      std::shared_ptr<const AdmobParameters> admobSettings,
                      std::shared_ptr<const VantorAdsParameters> vantorAdsSettings);

    // Network A uses its test identifiers, and network B starts in test mode.
    bool IsTestAds() const { return _isTestAds; }
    // Seconds during which full-screen requests are refused after an ad was watched.
    float AdCoolDown() const { return _adCoolDown; }
    const ApplovinParameters& ApplovinSettings() const { return *_applovinSettings; }
    const AdmobParameters& AdmobSettings() const { return *_admobSettings; }
    const VantorAdsParameters& VantorAdsSettings() const { return *_vantorAdsSettings; }
    // The shared assets themselves, for network controllers that keep them.
    const std::shared_ptr<const AdmobParameters>& AdmobSettingsAsset() const { return _admobSettings; }
    const std::shared_ptr<const VantorAdsParameters>& VantorAdsSettingsAsset() const { return _vantorAdsSettings; }

private:
    bool _isTestAds = false;
    float _adCoolDown = kDefaultAdCoolDown;
    std::shared_ptr<const ApplovinParameters> _applovinSettings;
    std::shared_ptr<const AdmobParameters> _admobSettings;
    std::shared_ptr<const VantorAdsParameters> _vantorAdsSettings;
};

}  // namespace Ads
