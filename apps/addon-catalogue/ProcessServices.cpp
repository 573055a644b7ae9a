#include "ProcessServices.h"

#include <system_error>
#include <utility>

#include "app/addons/android/DesktopSubstitutes.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/localization/TextBlanks.h"
#include "app/ui_utils/InAppReview.h"
#include "engine/core/Product.h"
#include "engine/scene/AppConfig.h"
#include "sdk/standin/AdsProfile.h"

void ProcessServices::SetProduct() { Engine::SetProduct({"addon-catalogue", "Addon Catalogue", "AddonCatalogue/1"}); }

ProcessServices ProcessServices::Wire(const ProcessChoices& choices) {
    if (!choices.catalogue.empty()) Addons::Catalogue::SetCatalogueFile(choices.catalogue);
    // The served catalogue's two keys of app.json belong to the application.
    Engine::AppConfig::AllowApplicationKey("CatalogueUrl");
    Engine::AppConfig::AllowApplicationKey("CataloguePublicKey");
    const auto served = Addons::ServedCatalogue::ReadAppJson(choices.assets);
    Addons::ServedCatalogue::Configure(
        choices.catalogueUrl.empty() ? served.url : choices.catalogueUrl,
        choices.cataloguePublicKey.empty() ? served.publicKey : choices.cataloguePublicKey);
    // So are the blanks of configured texts (the privacy policy's publisher).
    for (const auto& [blank, key] : Localization::TextBlanks::KeysOfBlanks())
        Engine::AppConfig::AllowApplicationKey(key);
    Localization::TextBlanks::Set(Localization::TextBlanks::ReadAppJson(choices.assets));
    if (!choices.storeHost.empty()) InAppReview::SetStoreHost(choices.storeHost);

    // The desktop has no ad or consent SDK: their stand-ins follow this profile.
    const std::filesystem::path bundledProfile = choices.assets / "ads" / "profile.json";
    std::error_code ec;
    if (!choices.adsProfile.empty()) {
        StandIns::AdsProfile::SetCurrent(StandIns::AdsProfile::Load(choices.adsProfile));
    } else if (std::filesystem::is_regular_file(bundledProfile, ec)) {
        StandIns::AdsProfile::SetCurrent(StandIns::AdsProfile::Load(bundledProfile));
    }
    // Network A's stand-in draws its native ads with the pictures of the assets.
    StandIns::AdsProfile profile = StandIns::AdsProfile::Current();
    profile.networkA.nativePictures = choices.assets / "ads" / "native";
    StandIns::AdsProfile::SetCurrent(std::move(profile));

    // The desktop has no Java side: files go to the desktop's opener, native alerts
    // to the application's alert overlay and the log.
    ProcessServices services;
    services._alert = DesktopSubstitutes::Install(choices.opener);
    return services;
}
