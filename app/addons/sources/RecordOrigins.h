#pragma once
// Where each record of the merged list comes from: the name of its source, and the
// other sources that have the same add-on (the same file name). The list sets them
// each time it merges its sources; the add-on page reads them.
//
//   Addons::RecordOrigins::Set(merged, names);
//   if (const auto* origin = Addons::RecordOrigins::Of(record)) show(origin->source, origin->alsoIn);

#include <string>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/sources/CatalogueSources.h"

namespace Addons {

struct RecordOrigin {
    std::string source;
    std::vector<std::string> alsoIn;
};

class RecordOrigins {
public:
    RecordOrigins() = delete;

    // The merged records and the names of the sources they index.
    static void Set(const std::vector<CatalogueSources::Merged>& merged, const std::vector<std::string>& names);
    static void Clear();
    // Nullptr for a record that is not in the merged list.
    static const RecordOrigin* Of(const AddonPageData& record);
    // The name of the application's own source: the Name of its catalogue, or "Main"
    // (which links name it by).
    static std::string MainSourceName();
    // How a source's name is shown in each language: the application's own source
    // without a Name of its catalogue in the words of each, any other as it is.
    static std::vector<Localization::LocalizedString> Label(const std::string& name);
};

}  // namespace Addons
