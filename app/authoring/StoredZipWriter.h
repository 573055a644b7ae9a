#pragma once
// Writes a zip archive whose entries are stored uncompressed at its root, straight from
// the entries' files: each byte is read once and written once. The archive appears
// under its final name only when it is complete: it is written to a temporary file
// beside it and moved into place without replacing an existing file, and any failure
// removes the temporary file. As with other archivers, the archive is not flushed to
// the device before it is moved into place (it can be made again from its files, which
// stay): a power cut soon after may leave it short.
//
//   std::vector<StoredZipWriter::Entry> entries{{"castle.mcpack", "addons/castle.mcpack.zip"}};
//   StoredZipWriter::Write("out/k2v9q0wx.m3d.mcaddon", entries, [](std::uint64_t done, std::uint64_t total) { ... });
//
// Stored entries have sizes known beforehand, so every entry's place in the archive is
// known before a byte is read, and a few threads fill the archive at once, each with a
// small buffer (the memory in use stays near a megabyte a thread, whatever the sizes).
// Archives, entries or offsets past the classic format's 4 GiB and 65,535 entries get the
// format's 64-bit records.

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
    };

    // Called on the calling thread now and then with the number of entry bytes written
    // so far and the sum of the entries' sizes; the last call has them all.
    using Progress = std::function<void(std::uint64_t bytesWritten, std::uint64_t totalBytes)>;

    // Raises the I/O family naming the file that failed, IOException for a file that
    // changed size while it was read; an existing `archive` is never replaced
    // (IOException).
    static void Write(const std::filesystem::path& archive, std::span<const Entry> entries,
                      const Progress& onProgress = {});
};

}  // namespace Assets::Scripts::EditorScripts
