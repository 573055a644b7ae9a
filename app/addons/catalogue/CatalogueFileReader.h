#pragma once
// The fast path of reading a catalogue file: the file is read a block at a time, each
// record of its "addons" list is parsed by simdjson on its own and read straight into
// an AddonPageData, and what is around the list (the object, its Version) is read by
// the scene loader's JSON reader. Memory stays at a block, one record's parse and the
// records themselves, however long the list is.
//
// It refuses nothing itself: a file it does not plainly accept (a syntax error, a
// record that breaks a rule, a key given twice, a record over kMostRecordBytes, a form
// it leaves to the general reader such as a sprite object in place of a picture path
// or a key written with escapes) gives nullopt, and the caller reads the file with the
// general reader, whose refusals say what is wrong and where. What it accepts, the
// general reader accepts too, as the same records.
//
//   if (auto contents = Addons::ReadCatalogueFile(file, context)) ... ;  // else the general reader

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/addons/catalogue/AddonPageData.h"
#include "engine/core/LoadContext.h"

namespace Addons {

// The largest record the fast path reads; a larger one goes to the general reader.
inline constexpr std::size_t kMostRecordBytes = 1024 * 1024;

struct CatalogueFileContents {
    // In order (none when a sink took them).
    std::vector<AddonPageDataPtr> records;
    // The top object with its "addons" list empty, for the caller's checks.
    nlohmann::json top;
};

// Takes each record as soon as it is read, while it is still in the cache (the caller
// may look at it there rather than again after the whole file); the records it takes
// are not in CatalogueFileContents::records. When the reading gives nullopt, what it
// took is not the file's.
using CatalogueRecordSink = std::function<void(AddonPageDataPtr record)>;

// The file's records, or nullopt when the general reader must read it. Pictures load
// through the context.
std::optional<CatalogueFileContents> ReadCatalogueFile(const std::filesystem::path& file, Engine::LoadContext& context,
                                                       const CatalogueRecordSink& sink = {});

}  // namespace Addons
