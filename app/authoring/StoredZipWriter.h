#pragma once
// Writes a zip archive whose entries are stored uncompressed at its root, through
// libzip. The archive appears under its final name only when it is complete: it is
// written to a temporary file beside it and moved into place without replacing an
// existing file, and any failure removes the temporary file.
//
//   std::vector<StoredZipWriter::Entry> entries{{"castle.mcpack", "work/castle.mcpack", {}}};
//   StoredZipWriter::Write("out/k2v9q0wx.m3d.mcaddon", entries, [](std::uint64_t bytes) { ... });
//
// Each entry may name a hook that blocks until its file is ready (the packer copies the
// next files while the archive is written) and raises when the file could not be made.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace Assets::Scripts::EditorScripts {

class StoredZipWriter {
public:
    struct Entry {
        std::string name;  // UTF-8 entry name at the archive root.
        std::filesystem::path file;
        std::function<void()> waitUntilReady;  // May be empty.
    };

    // Called on the calling thread with the number of entry bytes written so far.
    using Progress = std::function<void(std::uint64_t bytesWritten)>;

    // Raises the I/O family naming the file that failed; an existing `archive` is
    // never replaced (IOException).
    static void Write(const std::filesystem::path& archive, std::span<const Entry> entries,
                      const Progress& onProgress = {});
};

}  // namespace Assets::Scripts::EditorScripts
