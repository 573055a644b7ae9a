#pragma once
// The add-on list's search over the records' own data: each record's name and
// description in one language, folded once (case folded, accents removed, with ICU)
// so that a keystroke only folds the query and scans. A query matches a record
// when every word of it occurs in the record's folded name or description; an
// empty query matches every record. A set of kinds narrows the result further;
// an empty set keeps every kind. Results keep catalogue order.
//
//   Addons::AddonSearchIndex index;
//   index.SetRecords(records);
//   auto shown = index.Matches("pacote", {}, LanguageCode::Portuguese);   // indices into records
//
// Texts of a language the record lacks fall back to English, as the cards show them.

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonKind.h"
#include "app/localization/LanguageCode.h"

namespace Addons {

class AddonSearchIndex {
public:
    using KindSet = std::bitset<4>;

    void SetRecords(std::vector<AddonPageDataPtr> records);
    const std::vector<AddonPageDataPtr>& Records() const { return _records; }

    // Indices of the matching records, in order.
    std::vector<std::size_t> Matches(std::string_view query, KindSet kinds, Localization::LanguageCode language);

    // The text in the form the search compares: NFD, marks removed, case folded.
    static std::string Fold(std::string_view utf8);

private:
    void Build(Localization::LanguageCode language);

    std::vector<AddonPageDataPtr> _records;
    std::vector<AddonKind> _kinds;
    std::vector<std::string> _folded;
    bool _built = false;
    Localization::LanguageCode _language{};
};

}  // namespace Addons
