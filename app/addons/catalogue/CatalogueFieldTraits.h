#pragma once
// How scene files configure catalogue records:
//   "AddonsPageData": "catalogue.json"          a catalogue file of the assets folder
//   "AddonsPageData": [RECORD, ...]             records written in place
//   "addonPageData": RECORD                     one record (the preview components)
// Records are shared, never changed, so copies of a component share them too.

#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

template <>
struct FieldTraits<Addons::AddonPageDataPtr> {
    static void Copy(const Addons::AddonPageDataPtr& s, Addons::AddonPageDataPtr& d, const CloneMap&) { d = s; }
    static void Load(const nlohmann::json& value, Addons::AddonPageDataPtr& target, LoadContext& context);
};

template <>
struct FieldTraits<std::vector<Addons::AddonPageDataPtr>> {
    static void Copy(const std::vector<Addons::AddonPageDataPtr>& s, std::vector<Addons::AddonPageDataPtr>& d,
                     const CloneMap&) {
        d = s;
    }
    static void Load(const nlohmann::json& value, std::vector<Addons::AddonPageDataPtr>& target, LoadContext& context);
};

}  // namespace Engine
