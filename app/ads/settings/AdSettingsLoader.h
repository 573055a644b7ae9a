#pragma once
// Loads the ad settings assets from their JSON files. Assets are named by their
// path in the assets folder ("ads/GeneralAdSettings.json"); the general settings
// name the three network assets the same way, and each file is read once per
// loader, so two references to one file share one asset.
//
//   Ads::AdSettingsLoader loader(host.paths().packagedAssetsPath);
//   auto settings = loader.LoadGeneralAdSettings("ads/GeneralAdSettings.json");
//
// A bad file is refused with an AdSettingsException naming the file, the JSON
// path of the bad value and what was expected; a file named from another one is
// reported under the name of the value that names it:
//
//   ads/GeneralAdSettings.json: /AdmobSettings: ads/AdmobParameters.json: /NativePoolSize:
//       expected an integer from 0 to 2147483647
//
// An AdCoolDown below 0, or too long for 32-bit milliseconds, is brought into
// range with a warning instead: an author's slip there should not stop the
// application.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/ads/settings/AdmobParameters.h"
#include "app/ads/settings/ApplovinParameters.h"
#include "app/ads/settings/GeneralAdSettings.h"
#include "app/ads/settings/VantorAdsParameters.h"

namespace Ads {

class AdAssetReader;

class AdSettingsLoader {
public:
    // Where the file of an asset path is.
    using ResolveFile = std::function<std::filesystem::path(const std::string& assetPath)>;

    // Files under an assets folder.
    explicit AdSettingsLoader(std::filesystem::path assetsFolder);
    explicit AdSettingsLoader(ResolveFile resolve);

    std::shared_ptr<const GeneralAdSettings> LoadGeneralAdSettings(const std::string& assetPath);
    std::shared_ptr<const AdmobParameters> LoadAdmobParameters(const std::string& assetPath);
    std::shared_ptr<const VantorAdsParameters> LoadVantorAdsParameters(const std::string& assetPath);
    std::shared_ptr<const ApplovinParameters> LoadApplovinParameters(const std::string& assetPath);

    // The same, from a document already read; the reader names it in messages.
    std::shared_ptr<const GeneralAdSettings> ReadGeneralAdSettings(const AdAssetReader& reader);
    static std::shared_ptr<const AdmobParameters> ReadAdmobParameters(const AdAssetReader& reader);
    static std::shared_ptr<const VantorAdsParameters> ReadVantorAdsParameters(const AdAssetReader& reader);
    static std::shared_ptr<const ApplovinParameters> ReadApplovinParameters(const AdAssetReader& reader);

private:
    template <class T, class Read>
    std::shared_ptr<const T> Load(const std::string& assetPath, Read read);
    // A network asset named by a member of the general settings: absent or null
    // gives an empty asset.
    template <class T, class LoadFn>
    std::shared_ptr<const T> LoadNamed(const AdAssetReader& reader, const char* key, LoadFn load);

    ResolveFile _resolve;
    std::unordered_map<std::string, std::shared_ptr<const void>> _loaded;
};

}  // namespace Ads
