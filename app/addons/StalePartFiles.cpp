/*
 * Cleans the data folder of unfinished transfers in two passes. The first walks the folder,
 * removes the parts that are orphaned or too old and only collects the resume records; the second
 * removes the collected records whose part no longer exists. Both add to the one count that is
 * returned, and a file that cannot be removed is logged and left out of it.
 */
#include "app/addons/StalePartFiles.h"

#include <vector>

#include "engine/core/Log.h"

int StalePartFiles::Remove(const std::filesystem::path& folder, const std::set<std::string>& storedNames,
                           std::filesystem::file_time_type now) {
    constexpr std::string_view suffix = ".part";
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;                                 // no data folder yet: nothing was ever fetched
    constexpr std::string_view sidecarSuffix = ".json";  // the resume record beside a part
    std::vector<std::filesystem::path> sidecars;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".part.json") && name.size() > suffix.size() + sidecarSuffix.size() &&
            !storedNames.contains(name)) {
            // Decided after the walk, because a folder lists its entries in no fixed order and the
            // part may not have been judged yet.
            sidecars.push_back(entry.path());
            continue;
        }
        if (name.size() <= suffix.size() || !name.ends_with(suffix) || storedNames.contains(name)) continue;
        if (!entry.is_regular_file(error)) continue;
        // "castle.mcaddon.part" gives "castle.mcaddon", the name to look for among the records.
        const std::string target = name.substr(0, name.size() - suffix.size());
        const auto modified = entry.last_write_time(error);
        const bool ofARecord = storedNames.contains(target);
        // An unreadable time counts as not old, so a part that belongs to a record is then kept. A
        // part of no record goes whatever its age.
        const bool old = !error && now - modified > MaxAge;
        if (ofARecord && !old) continue;
        if (std::filesystem::remove(entry.path(), error)) {
            ++removed;
            Engine::Log::Info("removed {} ({})", entry.path().string(),
                              ofARecord ? "unfinished for over a week" : "of no record of the catalogue");
        } else if (error) {
            Engine::Log::Warning("cannot remove {}: {}", entry.path().string(), error.message());
        }
    }
    // A record is kept while its part is: the others, those of the parts just removed
    // and those whose part is gone, are of no use to any fetch.
    for (const auto& sidecar : sidecars) {
        std::filesystem::path part = sidecar;
        // Drops only the last extension: "castle.mcaddon.part.json" becomes "castle.mcaddon.part".
        part.replace_extension();
        if (std::filesystem::exists(std::filesystem::symlink_status(part, error))) continue;
        if (std::filesystem::remove(sidecar, error)) {
            ++removed;
            Engine::Log::Info("removed {} (the resume record of no unfinished fetch)", sidecar.string());
        } else if (error) {
            Engine::Log::Warning("cannot remove {}: {}", sidecar.string(), error.message());
        }
    }
    return removed;
}
