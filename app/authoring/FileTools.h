#pragma once
// File steps of the authoring tools that must never damage an existing file.
//
// Copy copies one file as fast as the file system allows: a copy-on-write clone where
// the file system has them, else a copy inside the kernel, else large buffered reads and
// writes. The copy keeps the source's modification time. The target must not exist; a
// failed copy removes what it wrote.
//
// MoveWithoutReplacing renames a file, or copies and removes it across file systems,
// and fails with an IOException when the target name is taken.
//
//   std::atomic<std::uint64_t> copied{0};
//   Assets::Scripts::EditorScripts::FileTools::Copy("a.mcpack", "work/a.mcpack", &copied);
//   Assets::Scripts::EditorScripts::FileTools::MoveWithoutReplacing("a.mcpack.zip", "a.mcpack");

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace Assets::Scripts::EditorScripts {

class FileTools {
public:
    // Raises the I/O family (Engine::ThrowForErrno) naming the file that failed.
    // `bytesCopied`, when given, grows as the copy goes, so another thread can show progress.
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::atomic<std::uint64_t>* bytesCopied = nullptr);

    // Raises IOException "<to>: a file of that name already exists" when `to` exists,
    // and the I/O family for other failures; `from` is kept then.
    static void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace Assets::Scripts::EditorScripts
