#pragma once
// The ".part" files of fetches that ended with the program (a crash, a kill, a lost
// power) wait in the persistent-data folder for a later fetch of the same name to
// resume or replace them. At start the ones that no fetch will come for are removed:
// those of no record of the catalogue, and those untouched for a week, with their
// resume records (".part.json"); a resume record whose part is gone goes too.
//
//   StalePartFiles::Remove(persistentDataPath, {"castle.mcaddon", "city.mcworld"});

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

class StalePartFiles {
public:
    static constexpr std::chrono::hours MaxAge{24 * 7};

    // `storedNames` are the names the records store their files under. A file whose
    // own name is one of them is a record's file and is kept whatever it is called.
    // Returns how many files (parts and records) were removed.
    static int Remove(const std::filesystem::path& folder, const std::set<std::string>& storedNames,
                      std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());
};
