#pragma once
// Reads a whole input file of the programs (a catalogue, a scene, the settings, a
// script, a texts file, a picture) with the same two guarantees: it is a regular file,
// and it is no larger than the cap of its kind. A FIFO, a device or a folder given in
// place of a file, or a file that grows past its cap while it is read, is one clear
// error instead of a hang or a memory exhaustion.
//
//   const std::string text = Engine::ReadRegularFile(file, Engine::FileCaps::Scene);
//
// Errors: FileNotFoundException (no such file), UnauthorizedAccessException (refused),
// IOException (not a regular file, too large, or a read error); each message starts with
// the file's path.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

// The largest file of each kind the engine reads. Every reader passes its own cap;
// the application keeps the caps of its own files beside their readers.
struct FileCaps {
    static constexpr std::uintmax_t MiB = 1024 * 1024;
    static constexpr std::uintmax_t Scene = 16 * MiB;
    static constexpr std::uintmax_t Settings = 1 * MiB;
    static constexpr std::uintmax_t Script = 4 * MiB;
    static constexpr std::uintmax_t Picture = 32 * MiB;
};

// The text's buffer holds at least kReadAhead bytes past its end (its capacity), which
// a parser may read without copying the text first.
inline constexpr std::size_t kReadAhead = 64;
std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t cap);

// The checks of ReadRegularFile on a file opened by other means: throws IOException if
// `fd` is not a regular file or is larger than `cap`, and returns its size otherwise.
std::uintmax_t CheckRegularFile(int fd, const std::filesystem::path& file, std::uintmax_t cap);

// The IOException of a file found larger than `cap` while it is read.
IOException TooLarge(const std::filesystem::path& file, std::uintmax_t cap);

// The reason of an error of ReadRegularFile without the path it starts with, for
// messages that name the file their own way ("No such file or directory").
std::string ReasonOfReadError(const std::exception& error, const std::filesystem::path& file);

// "16 MiB", "512 KiB", "100 bytes": a cap as messages show it.
std::string DescribeSize(std::uintmax_t bytes);

}  // namespace Engine
