#pragma once
// The add-on list's search over the records' own data: each record's name and
// description in one language, folded once (case folded, accents removed, with ICU)
// so that a keystroke only folds the query and scans. A query matches a record
// when every word of it occurs in the record's folded name or description; an
// empty query matches every record. A set of kinds narrows the result further;
// an empty set keeps every kind. Results keep catalogue order.
//
//   Addons::AddonSearchIndex index;
//   index.SetRecords(records);                 // or Follow(list), a list that only grows
//   index.Prepare(LanguageCode::Portuguese, 300);   // a frame's share of the folding
//   auto shown = index.Matches("pacote", {}, LanguageCode::Portuguese);   // indices into records
//
// Folding costs a few microseconds a record, so a list folds its records a share
// per frame while it is shown (Prepare), and a keystroke then costs only the scan;
// Matches folds whatever is left first. Records appended to a followed list are
// folded in turn; the folded ones stay. Texts of a language the record lacks fall
// back to English, as the cards show them.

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
    // Searches `records` itself, which must outlive the index (or the next Follow or
    // SetRecords) and may only grow meanwhile; a list emptied or rewritten is
    // followed anew.
    void Follow(const std::vector<AddonPageDataPtr>& records);
    const std::vector<AddonPageDataPtr>& Records() const { return *_source; }

    // Folds up to `count` more records in the language; true when all are folded.
    bool Prepare(Localization::LanguageCode language, std::size_t count);
    bool IsPrepared(Localization::LanguageCode language) const {
        return _language == language && _folded.size() == _source->size();
    }

    // Indices of the matching records, in order.
    std::vector<std::size_t> Matches(std::string_view query, KindSet kinds, Localization::LanguageCode language);

    // The text in the form the search compares: NFD, marks removed, case folded.
    static std::string Fold(std::string_view utf8);

private:
    std::vector<AddonPageDataPtr> _owned;
    const std::vector<AddonPageDataPtr>* _source = &_owned;
    // _kinds and _folded cover the first records of _source, in _language.
    std::vector<AddonKind> _kinds;
    std::vector<std::string> _folded;
    Localization::LanguageCode _language{};
};

}  // namespace Addons
