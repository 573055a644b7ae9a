/*
 * Builds the settings object so that its network getters have an asset to dereference even where
 * none was given.
 */
#include "app/ads/settings/GeneralAdSettings.h"

namespace Ads {

// Delegates with nulls, so the empty assets are made in one place.
GeneralAdSettings::GeneralAdSettings() : GeneralAdSettings(false, kDefaultAdCoolDown, nullptr, nullptr, nullptr) {}

// Each pointer is tested before it is moved. adCoolDown is stored unchecked: AdSettingsLoader
// brings it into range, and other callers must do so themselves.
GeneralAdSettings::GeneralAdSettings(bool isTestAds, float adCoolDown,
                                     std::shared_ptr<const ApplovinParameters> applovinSettings,
                                     std::shared_ptr<const AdmobParameters> admobSettings,
                                     std::shared_ptr<const VantorAdsParameters> vantorAdsSettings)
    : _isTestAds(isTestAds),
      _adCoolDown(adCoolDown),
      _applovinSettings(applovinSettings ? std::move(applovinSettings) : std::make_shared<const ApplovinParameters>()),
      _admobSettings(admobSettings ? std::move(admobSettings) : std::make_shared<const AdmobParameters>()),
      _vantorAdsSettings(vantorAdsSettings ? std::move(vantorAdsSettings)
                                           : std::make_shared<const VantorAdsParameters>()) {}

}  // namespace Ads
