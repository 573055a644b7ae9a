#pragma once
// The outcome of one fetch of an add-on file. The values are part of the system's
// contract (pages and configuration name them by number) and must never change.
//
//   loader.OnModLoadEnd.Connect(*this, [](LoadResult result) { if (result == LoadResult::Success) ...; });

#include <cstdint>

enum class LoadResult : std::int32_t {
    Success = 0,     // the file is in the persistent-data folder (fetched now, or already there with the server's size)
    DiskIsFull = 1,  // an input/output failure while preparing or running the transfer
    UnknownError = 2,     // the server or source answered with an error, or an unexpected failure occurred
    NoAccess = 3,         // access to a file or folder was refused
    ConnectionError = 4,  // the transfer failed for lack of a connection (not by the user's abort)
    Abort = 5,            // the transfer was stopped by StopLoadingAddon
    FileDamaged = 6,      // the file arrived whole but not with the catalogue's SHA-256; it was not stored
};

// "Success", "DiskIsFull", ...; "LoadResult(?)" for a value outside the list.
const char* ToString(LoadResult result);
