#pragma once
// Copies one file as fast as the file system allows: a copy-on-write clone where the
// file system has them, else a copy inside the kernel, else large buffered reads and
// writes. The copy keeps the source's modification time. The target must not exist;
// a failed copy removes what it wrote.
//
//   std::atomic<std::uint64_t> copied{0};
//   Assets::Scripts::EditorScripts::FileCopier::Copy("a.mcpack", "work/a.mcpack", &copied);

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace Assets::Scripts::EditorScripts {

class FileCopier {
public:
    // Raises the I/O family (Engine::ThrowForErrno) naming the file that failed.
    // `bytesCopied`, when given, grows as the copy goes, so another thread can show progress.
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::atomic<std::uint64_t>* bytesCopied = nullptr);
};

}  // namespace Assets::Scripts::EditorScripts
