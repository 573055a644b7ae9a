/*
 * Keeps a lookup from each merged record's address to the names of its sources, replaced whole by
 * Set and read through Of. The key is the object's address and not its content, so an equal copy
 * of a record has no entry. Label and MainSourceName keep no state of their own: they go by the
 * served catalogue's name, with "Main" standing in while it is empty.
 */
#include "app/addons/sources/RecordOrigins.h"

#include <unordered_map>

#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/sources/SourceTexts.h"
#include "app/localization/NowLanguage.h"

namespace Addons {
namespace {

struct Kept {
    AddonPageDataPtr record;  // keeps the key's record alive
    RecordOrigin origin;
};

std::unordered_map<const AddonPageData*, Kept>& Origins() {
    // Main thread only, like the list.
    static std::unordered_map<const AddonPageData*, Kept> origins;
    return origins;
}

}  // namespace

void RecordOrigins::Set(const std::vector<CatalogueSources::Merged>& merged, const std::vector<std::string>& names) {
    auto& origins = Origins();
    // Pointers that Of gave out earlier dangle from here on, so none may be held across a merge.
    origins.clear();
    origins.reserve(merged.size());
    // An index past the names gives an empty name instead of a read beyond them: with 2 names,
    // source 2 gives "".
    auto nameOf = [&](std::size_t source) { return source < names.size() ? names[source] : std::string(); };
    for (const CatalogueSources::Merged& item : merged) {
        Kept kept{item.record, {nameOf(item.source), {}}};
        for (const std::size_t other : item.alsoIn) kept.origin.alsoIn.push_back(nameOf(other));
        origins.emplace(item.record.get(), std::move(kept));
    }
}

void RecordOrigins::Clear() { Origins().clear(); }

const RecordOrigin* RecordOrigins::Of(const AddonPageData& record) {
    auto it = Origins().find(&record);
    return it == Origins().end() ? nullptr : &it->second.origin;
}

std::vector<Localization::LocalizedString> RecordOrigins::Label(const std::string& name) {
    if (name == "Main" && ServedCatalogue::Main().name().empty()) return SourceTexts::All(SourceText::MainSource);
    std::vector<Localization::LocalizedString> same;
    for (const auto language : Language::NowLanguage::Instance().PossibleLanguages()) same.push_back({language, name});
    return same;
}

std::string RecordOrigins::MainSourceName() {
    const std::string& name = ServedCatalogue::Main().name();
    return name.empty() ? std::string("Main") : name;
}

}  // namespace Addons
