#pragma once
// Lets a component field hold the ad settings: in a scene file the field is the
// asset's path in the assets folder, and the asset is loaded once and shared by
// every field that names it.
//
//   "components": [{"type": "AdsController", "_adSettings": "ads/GeneralAdSettings.json"}]
//
// A bad settings file is refused through the scene loader, with the field's place
// in the scene file in front of the settings file's own message.

#include <memory>

#include "app/ads/settings/GeneralAdSettings.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

template <>
struct FieldTraits<std::shared_ptr<const Ads::GeneralAdSettings>> {
    static void Copy(const std::shared_ptr<const Ads::GeneralAdSettings>& source,
                     std::shared_ptr<const Ads::GeneralAdSettings>& target, const CloneMap&) {
        target = source;
    }
    static void Load(const nlohmann::json& value, std::shared_ptr<const Ads::GeneralAdSettings>& target,
                     LoadContext& context);
};

}  // namespace Engine
