#pragma once
// What "My add-ons" lists: every add-on file the data folder's manifest knows (those
// dropped as deleted or changed outside the application included), newest first, each
// with the catalogue record it belongs to (null when the catalogue has none any more),
// its size on disk and its state.
//
//   std::vector<MyAddonEntry> entries = MyAddonEntries(*manifest, records, dataFolder);
//   MyAddonsSummary summary = Summarize(entries);   // count, bytes, updates
//
// States: UpToDate (a copy of the record's address with its digest), UpdateAvailable
// (the record now gives another digest), Damaged (the file's size is no longer the one
// stored, so its digest cannot match; the page finds a changed digest of the right size
// by reading the file) and Missing (the file is gone).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/addons/AddonManifest.h"
#include "app/addons/catalogue/AddonPageData.h"
#include "app/localization/LanguageCode.h"

namespace Addons {

enum class MyAddonState { UpToDate, UpdateAvailable, Damaged, Missing };

struct MyAddonEntry {
    std::string fileName;
    AddonPageDataPtr record;  // null when the catalogue no longer has it
    std::uint64_t sizeOnDisk = 0;
    std::int64_t fetchedAt = 0;
    MyAddonState state = MyAddonState::UpToDate;

    // Whether Update or Fetch again can run for it (it needs its record).
    bool CanFetch() const { return record != nullptr; }
};

struct MyAddonsSummary {
    std::size_t count = 0;
    std::uint64_t bytes = 0;
    std::size_t updates = 0;
};

std::vector<MyAddonEntry> MyAddonEntries(const AddonManifest& manifest, const std::vector<AddonPageDataPtr>& records,
                                         const std::filesystem::path& dataFolder);
MyAddonsSummary Summarize(const std::vector<MyAddonEntry>& entries);

// "48.2 MB", "512 KB", "0 KB".
std::string ShownBytes(std::uint64_t bytes);

}  // namespace Addons
