/*
 * Loads the record fields of components from scene JSON. A record written in place is read by
 * AddonPageDataReader in the caller's context, so refusals carry the caller's path; a string given
 * for a list goes to Catalogue::ReadForScene instead.
 */
#include "app/addons/catalogue/CatalogueFieldTraits.h"

#include "app/addons/catalogue/AddonPageDataReader.h"
#include "app/addons/catalogue/Catalogue.h"

namespace Engine {

void FieldTraits<Addons::AddonPageDataPtr>::Load(const nlohmann::json& value, Addons::AddonPageDataPtr& target,
                                                 LoadContext& context) {
    if (value.is_null()) {
        target = nullptr;
        return;
    }
    target = Addons::AddonPageDataReader::Read(value, context);
}

void FieldTraits<std::vector<Addons::AddonPageDataPtr>>::Load(const nlohmann::json& value,
                                                              std::vector<Addons::AddonPageDataPtr>& target,
                                                              LoadContext& context) {
    if (value.is_string()) {
        target = Addons::Catalogue::ReadForScene(value.get<std::string>(), context);
        return;
    }
    if (!value.is_array()) context.Fail("the path of a catalogue file or a list of records");
    // Drops what the list held before. Entries go straight to Read, so a null entry is refused as
    // not being an object, whereas a null single field means no record.
    target.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        LoadContext::PathScope scope(context, std::to_string(i));
        target.push_back(Addons::AddonPageDataReader::Read(value[i], context));
    }
}

}  // namespace Engine
