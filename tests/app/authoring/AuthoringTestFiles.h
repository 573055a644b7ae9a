#pragma once
// Helpers for the authoring tests: files in and out, a zip reader written from the
// format's description (so archives are checked by something other than libzip), and
// a way to run a program with an argument vector and collect what it printed.
//
//   auto entries = AuthoringTests::ReadZipByHand(archive);
//   auto run = AuthoringTests::RunProgram({"/usr/bin/unzip", "-tq", archive.string()});

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace AuthoringTests {

inline void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pseudo-random bytes, so a copy that lost or moved a block shows.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// The names in a folder, sorted, so tests can compare whole listings.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::uint32_t Crc32(std::string_view data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

struct ZipEntry {
    std::string name;
    std::uint16_t flags = 0;   // General purpose bits; bit 11 marks a UTF-8 name.
    std::uint16_t method = 0;  // 0 is stored.
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::string data;  // The stored bytes, read through the local header.
};

// Reads the end record, the central directory and each entry's local header (which must
// agree with the directory) and data.
// Small archives only (no zip64), which is all the tests make.
inline std::vector<ZipEntry> ReadZipByHand(const std::filesystem::path& archive) {
    const std::string zip = ReadFile(archive);
    const auto u16 = [&](std::size_t at) {
        if (at + 2 > zip.size()) throw std::runtime_error("zip: read past the end");
        return static_cast<std::uint16_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1])
                                                                                    << 8);
    };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at) | std::uint32_t(u16(at + 2)) << 16);
    };

    if (zip.size() < 22) throw std::runtime_error("zip: too short");
    std::size_t end = zip.size() - 22;
    while (u32(end) != 0x06054b50u) {
        if (end == 0 || zip.size() - end > 22 + 65535) throw std::runtime_error("zip: no end record");
        --end;
    }
    const std::uint16_t count = u16(end + 10);
    std::size_t at = u32(end + 16);
    std::vector<ZipEntry> entries;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (u32(at) != 0x02014b50u) throw std::runtime_error("zip: bad central header");
        ZipEntry entry;
        entry.flags = u16(at + 8);
        entry.method = u16(at + 10);
        entry.crc = u32(at + 16);
        entry.compressedSize = u32(at + 20);
        entry.size = u32(at + 24);
        const std::uint16_t nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
        const std::uint32_t local = u32(at + 42);
        entry.name = zip.substr(at + 46, nameLength);
        if (u32(local) != 0x04034b50u) throw std::runtime_error("zip: bad local header");
        if (u16(local + 8) != entry.method || u32(local + 14) != entry.crc || u32(local + 18) != entry.compressedSize ||
            u32(local + 22) != entry.size || u16(local + 26) != nameLength)
            throw std::runtime_error("zip: local header of " + entry.name + " disagrees with the directory");
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        entry.data = zip.substr(data, entry.compressedSize);
        entries.push_back(std::move(entry));
        at += 46u + nameLength + extraLength + commentLength;
    }
    return entries;
}

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `arguments` (the first is the program's path) without a shell and collects its
// standard output and error through temporary files.
inline ProgramResult RunProgram(const std::vector<std::string>& arguments) {
    const auto base = std::filesystem::temp_directory_path() /
                      ("authoring-run-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    const std::string outPath = base.string() + ".out", errPath = base.string() + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace AuthoringTests
