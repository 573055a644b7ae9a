/*
 * Joins the manifest's stored files with the catalogue records and the files on disk into one
 * sorted list, and derives totals and size texts from it. MyAddonEntries reads the disk afresh on
 * each call and keeps nothing between calls, so a caller must call it again to see changes.
 * Summarize works on the finished entries and does not touch the disk.
 */
#include "app/addons/myaddons/MyAddonsEntries.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <unordered_map>

namespace Addons {

std::vector<MyAddonEntry> MyAddonEntries(const AddonManifest& manifest, const std::vector<AddonPageDataPtr>& records,
                                         const std::filesystem::path& dataFolder) {
    // The record of each stored name; a later record of the same name does not replace the first.
    std::unordered_map<std::string, AddonPageDataPtr> byName;
    byName.reserve(records.size());
    for (const AddonPageDataPtr& record : records) {
        if (record) byName.emplace(AddonManifest::StoredNameOf(*record), record);
    }
    std::vector<MyAddonEntry> entries;
    entries.reserve(manifest.Entries().size() + manifest.Lost().size());
    auto add = [&](const AddonManifest::Entry& stored, bool lost) {
        MyAddonEntry entry;
        entry.fileName = stored.FileName;
        entry.fetchedAt = stored.FetchedAt;
        if (const auto it = byName.find(stored.FileName); it != byName.end()) {
            // A file of that name from another address belongs to no record of the catalogue.
            if (AddonManifest::SourceOf(*it->second) == stored.ServerPathToMod) entry.record = it->second;
        }
        std::error_code error;
        const std::filesystem::path file = dataFolder / stored.FileName;
        // The error_code overloads keep a disk failure from throwing. Anything but a regular file,
        // such as a folder of that name, counts as missing.
        const bool exists = std::filesystem::is_regular_file(file, error);
        const std::uintmax_t size = exists ? std::filesystem::file_size(file, error) : 0;
        // When file_size fails it returns the largest value, which must not reach the totals, so
        // the entry reports 0 bytes.
        entry.sizeOnDisk = exists && !error ? size : 0;
        // The order matters: a damaged file is reported as damaged even when the catalogue has an
        // update. An entry that passes every test keeps the default UpToDate, also when it has no
        // record.
        if (!exists) {
            entry.state = MyAddonState::Missing;
        } else if (lost || size != stored.Size) {
            entry.state = MyAddonState::Damaged;
        } else if (entry.record && manifest.BadgeFor(*entry.record) == AddonManifest::Badge::Update) {
            entry.state = MyAddonState::UpdateAvailable;
        }
        entries.push_back(std::move(entry));
    };
    for (const auto& [name, stored] : manifest.Entries()) add(stored, false);
    for (const auto& [name, stored] : manifest.Lost()) {
        // A name that is in both lists is added once, from the current entries.
        if (!manifest.Find(name)) add(stored, true);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const MyAddonEntry& a, const MyAddonEntry& b) {
        // Files fetched at the same time are ordered by name, so cards don't swap places between
        // reloads.
        return a.fetchedAt != b.fetchedAt ? a.fetchedAt > b.fetchedAt : a.fileName < b.fileName;
    });
    return entries;
}

MyAddonsSummary Summarize(const std::vector<MyAddonEntry>& entries) {
    MyAddonsSummary summary;
    summary.count = entries.size();
    for (const MyAddonEntry& entry : entries) {
        summary.bytes += entry.sizeOnDisk;
        if (entry.state == MyAddonState::UpdateAvailable && entry.CanFetch()) ++summary.updates;
    }
    return summary;
}

std::string ShownBytes(std::uint64_t bytes) {
    char text[32];
    if (bytes >= 1000 * 1000) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    } else {
        // Rounded up, so a file of 1 byte shows "1 KB" and only an empty one "0 KB"; 999001 bytes
        // give "1000 KB", and from 1000000 on the text is "1.0 MB".
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 999) / 1000));
    }
    return text;
}

}  // namespace Addons
