/*
 * Turns asset paths into shared, read-only settings objects. Each public Load method goes through
 * the Load template, which checks the path, looks in the cache, opens the file and passes it to
 * the matching Read method. Reading the general settings calls back into the same loader for each
 * network asset it names, so those files share the cache. A failure at any depth leaves as an
 * AdSettingsException, with the place of each reference put in front.
 */
#include "app/ads/settings/AdSettingsLoader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "app/ads/settings/AdAssetReader.h"
#include "app/ads/settings/AdSettingsException.h"
#include "engine/core/JsonLocation.h"
#include "engine/scene/AssetPath.h"

namespace Ads {

// Wraps the folder in a resolver, so both constructors leave Load a single way to find files.
AdSettingsLoader::AdSettingsLoader(std::filesystem::path assetsFolder)
    : _resolve([folder = std::move(assetsFolder)](const std::string& assetPath) { return folder / assetPath; }) {}

AdSettingsLoader::AdSettingsLoader(ResolveFile resolve) : _resolve(std::move(resolve)) {}

template <class T, class Read>
std::shared_ptr<const T> AdSettingsLoader::Load(const std::string& assetPath, Read read) {
    // A path from a file names a file inside the assets folder, never outside it.
    if (auto reason = Engine::CheckRelativePath(assetPath)) {
        throw AdSettingsException("asset path \"" + assetPath + "\": " + *reason);
    }
    // The key is the path text exactly as given. A hit skips both the file and the reader, so
    // later edits to the file are not seen by this loader.
    if (auto it = _loaded.find(assetPath); it != _loaded.end()) return std::static_pointer_cast<const T>(it->second);
    const AdAssetReader reader = AdAssetReader::Open(_resolve(assetPath), assetPath);
    std::shared_ptr<const T> asset = read(reader);
    // Stored only after the read succeeded: a refused file leaves no entry, and the next request
    // reads it again.
    _loaded[assetPath] = asset;
    return asset;
}

// Returns null for an absent or null member; the GeneralAdSettings constructor puts an empty asset
// in its place.
template <class T, class LoadFn>
std::shared_ptr<const T> AdSettingsLoader::LoadNamed(const AdAssetReader& reader, const char* key, LoadFn load) {
    const nlohmann::json* value = reader.Member(reader.Root(), key);
    const std::string pointer = Engine::JsonLocation::Join("", key);
    if (!value) return nullptr;
    if (!value->is_string()) reader.Fail(pointer, "expected the path of an asset file");
    // The load runs inside the try so that a refused path and a bad file both gain the name of the
    // member that led to them.
    try {
        return load(value->get<std::string>());
    } catch (const AdSettingsException& e) {
        throw AdSettingsException(reader.Describe(pointer, e.what()));
    }
}

std::shared_ptr<const GeneralAdSettings> AdSettingsLoader::LoadGeneralAdSettings(const std::string& assetPath) {
    // This reader needs the loader itself, because it loads further assets; the other three are
    // static and use only the document.
    return Load<GeneralAdSettings>(assetPath, [this](const AdAssetReader& r) { return ReadGeneralAdSettings(r); });
}

std::shared_ptr<const AdmobParameters> AdSettingsLoader::LoadAdmobParameters(const std::string& assetPath) {
    return Load<AdmobParameters>(assetPath, &ReadAdmobParameters);
}

std::shared_ptr<const VantorAdsParameters> AdSettingsLoader::LoadVantorAdsParameters(const std::string& assetPath) {
    return Load<VantorAdsParameters>(assetPath, &ReadVantorAdsParameters);
}

std::shared_ptr<const ApplovinParameters> AdSettingsLoader::LoadApplovinParameters(const std::string& assetPath) {
    return Load<ApplovinParameters>(assetPath, &ReadApplovinParameters);
}

std::shared_ptr<const GeneralAdSettings> AdSettingsLoader::ReadGeneralAdSettings(const AdAssetReader& reader) {
    const nlohmann::json& root = reader.Root();
    reader.ExpectObject(root, "",
                        {"IsTestAds", "AdCoolDown", "ApplovinSettings", "AdmobSettings", "VantorAdsSettings"});
    const bool isTestAds = reader.ReadBool(root, "", "IsTestAds", false);

    // The value stays a double until it is in range, so the later cast to float cannot overflow.
    // For example, -2 becomes 0 and 3000000 becomes 2147483.5.
    double coolDown = reader.ReadNumber(root, "", "AdCoolDown", GeneralAdSettings::kDefaultAdCoolDown);
    if (coolDown < 0) {
        reader.Warn("/AdCoolDown", fmt::format("{} s is below 0; using 0 s", coolDown));
        // The limit is 2147483500 ms. The next float, 2147483.75, would give 2147483750 ms, above
        // the 32-bit maximum of 2147483647. The negated comparison also catches NaN, which is
        // neither below 0 nor within the limit.
        coolDown = 0;
    } else if (!(coolDown <= GeneralAdSettings::kLongestAdCoolDown)) {
        reader.Warn("/AdCoolDown", fmt::format("{} s is longer than a cool-down can be; using {} s", coolDown,
                                               GeneralAdSettings::kLongestAdCoolDown));
        coolDown = GeneralAdSettings::kLongestAdCoolDown;
    }

    // The first bad network asset ends the read. The general settings are then not cached, but
    // network assets already loaded stay in the cache.
    auto applovin = LoadNamed<ApplovinParameters>(reader, "ApplovinSettings",
                                                  [this](const std::string& p) { return LoadApplovinParameters(p); });
    auto admob = LoadNamed<AdmobParameters>(reader, "AdmobSettings",
                                            [this](const std::string& p) { return LoadAdmobParameters(p); });
    auto vantor = LoadNamed<VantorAdsParameters>(reader, "VantorAdsSettings",
                                                 [this](const std::string& p) { return LoadVantorAdsParameters(p); });
    return std::make_shared<GeneralAdSettings>(isTestAds, static_cast<float>(coolDown), std::move(applovin),
                                               std::move(admob), std::move(vantor));
}

std::shared_ptr<const AdmobParameters> AdSettingsLoader::ReadAdmobParameters(const AdAssetReader& reader) {
    const nlohmann::json& root = reader.Root();
    reader.ExpectObject(root, "", {"Keys", "NativePoolSize", "NativeDisablerLayer"});
    // Without a Keys member, or with single identifiers left out, the strings stay empty.
    AdmobKeys keys;
    if (const nlohmann::json* k = reader.Member(root, "Keys")) {
        reader.ExpectObject(*k, "/Keys",
                            {"BannerAdId", "InterstitialAdId", "RewardedAdId", "NativeAdId", "AppOpenAdId"});
        keys.BannerAdId = reader.ReadString(*k, "/Keys", "BannerAdId");
        keys.InterstitialAdId = reader.ReadString(*k, "/Keys", "InterstitialAdId");
        keys.RewardedAdId = reader.ReadString(*k, "/Keys", "RewardedAdId");
        keys.NativeAdId = reader.ReadString(*k, "/Keys", "NativeAdId");
        keys.AppOpenAdId = reader.ReadString(*k, "/Keys", "AppOpenAdId");
    }
    // A negative pool size would mean "full" for ever; say so rather than guess.
    const auto poolSize =
        reader.ReadInteger(root, "", "NativePoolSize", 0, 0, std::numeric_limits<std::int32_t>::max());
    // The value is a bit mask: 32 is bit 5, so it selects layer 5 alone. The upper bound lets all
    // 32 bits be set, and -1 is refused instead of wrapping to every layer.
    const auto layers =
        reader.ReadInteger(root, "", "NativeDisablerLayer", 0, 0, std::numeric_limits<std::uint32_t>::max());
    // The bounds given to ReadInteger make both narrowing casts exact.
    return std::make_shared<const AdmobParameters>(std::move(keys), static_cast<std::int32_t>(poolSize),
                                                   static_cast<std::uint32_t>(layers));
}

std::shared_ptr<const VantorAdsParameters> AdSettingsLoader::ReadVantorAdsParameters(const AdAssetReader& reader) {
    const nlohmann::json& root = reader.Root();
    reader.ExpectObject(root, "", {"GameId"});
    // A missing GameId is accepted and gives an empty identifier.
    return std::make_shared<const VantorAdsParameters>(reader.ReadString(root, "", "GameId"));
}

std::shared_ptr<const ApplovinParameters> AdSettingsLoader::ReadApplovinParameters(const AdAssetReader& reader) {
    const nlohmann::json& root = reader.Root();
    reader.ExpectObject(root, "",
                        {"SdkKey", "BannerAdUnitId", "InterstitialAdUnitId", "RewardedAdUnitId", "AppOpenAdUnitId"});
    // All five arguments are strings, so the compiler would not notice a swap: their order must
    // match the constructor's.
    return std::make_shared<const ApplovinParameters>(
        reader.ReadString(root, "", "SdkKey"), reader.ReadString(root, "", "BannerAdUnitId"),
        reader.ReadString(root, "", "InterstitialAdUnitId"), reader.ReadString(root, "", "RewardedAdUnitId"),
        reader.ReadString(root, "", "AppOpenAdUnitId"));
}

}  // namespace Ads
