/*
 * Turns the path in a scene field into a shared settings object through the context's asset store,
 * with an AdSettingsLoader made inside the load callback.
 */
#include "app/ads/settings/AdSettingsFieldTraits.h"

#include "app/ads/settings/AdSettingsException.h"
#include "app/ads/settings/AdSettingsLoader.h"

namespace Engine {

void FieldTraits<std::shared_ptr<const Ads::GeneralAdSettings>>::Load(
    const nlohmann::json& value, std::shared_ptr<const Ads::GeneralAdSettings>& target, LoadContext& context) {
    if (value.is_null()) {
        target = nullptr;
        return;
    }
    if (!value.is_string()) context.Fail("the path of a GeneralAdSettings asset");
    const std::string assetPath = value.get<std::string>();
    try {
        // The prefix keeps this type's entries apart from others with the same path, which the
        // unchecked cast below relies on.
        auto asset = context.GetOrLoadAsset("GeneralAdSettings:" + assetPath, [&]() -> std::shared_ptr<void> {
            Ads::AdSettingsLoader loader(
                [&context](const std::string& path) { return std::filesystem::path(context.AssetFile(path)); });
            // A shared_ptr<void> cannot take a pointer to const, so const is removed here and
            // restored below.
            return std::const_pointer_cast<Ads::GeneralAdSettings>(loader.LoadGeneralAdSettings(assetPath));
        });
        target = std::static_pointer_cast<const Ads::GeneralAdSettings>(asset);
    } catch (const Ads::AdSettingsException& e) {
        context.FailAt(context.CurrentPath(), e.what());
    }
}

}  // namespace Engine
