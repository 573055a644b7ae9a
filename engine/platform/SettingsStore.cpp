#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileDescriptor.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/RegularFile.h"

namespace Engine {

std::optional<int> MemorySettingsStore::Find(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

namespace {

// The whole file; nullopt when it does not exist. Throws the I/O family when it
// exists and cannot be read.
std::optional<std::string> ReadWhole(const std::filesystem::path& file, DiskAccess& disk) {
    FileDescriptor fd(disk.OpenForReading(file));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        ThrowForErrno(error, "cannot open " + file.string());
    }
    // A folder in the file's place is left to the caller as unreadable; a FIFO, a device
    // or a file far too large holds no settings and reads as a bad file.
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        try {
            CheckRegularFile(fd.get(), file, FileCaps::Settings);
        } catch (const IOException& e) {
            throw FormatException(e.what());
        }
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const long long read = disk.Read(fd.get(), buffer, sizeof buffer);
        if (read < 0) {
            const int error = errno;
            ThrowForErrno(error, "cannot read " + file.string());
        }
        if (read == 0) return text;
        text.append(buffer, static_cast<std::size_t>(read));
        if (text.size() > FileCaps::Settings) throw FormatException(TooLarge(file, FileCaps::Settings).what());
    }
}

}  // namespace

std::map<std::string, int> FileSettingsStore::Parse(const std::string& text) {
    nlohmann::json json;
    try {
        json = ParseCheckedJson(text, "settings");
    } catch (const JsonFormatException& e) {
        // A syntax error, a number too large for a double ("1e400") or a key given twice.
        throw FormatException(std::string("not a JSON object: ") + e.what());
    }
    if (!json.is_object()) throw FormatException("not a JSON object");
    std::map<std::string, int> values;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_number_integer()) throw FormatException("value of \"" + key + "\" is not an integer");
        // Large positive numbers are unsigned to the parser; read as signed they wrap.
        const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <=
                                                           static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                                     : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                           value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) throw FormatException("value of \"" + key + "\" does not fit an integer");
        values[key] = static_cast<int>(value.get<std::int64_t>());
    }
    return values;
}

FileSettingsStore::FileSettingsStore(std::filesystem::path file, std::shared_ptr<DiskAccess> disk)
    : _file(std::move(file)), _disk(std::move(disk)) {
    if (!_disk) _disk = DiskAccess::System();
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    AtomicFile::RemoveStaleTemporaries(_file, *_disk);
    try {
        const std::optional<std::string> text = ReadWhole(_file, *_disk);
        if (!text) return;  // no settings yet
        _values = Parse(*text);
    } catch (const FormatException& e) {
        // Not JSON, or not a regular file of a sensible size (a FIFO, a device).
        MoveAside(e);
    } catch (const Exception& e) {
        // The file is there but cannot be read now (permissions, an I/O error, a
        // folder in its place). Its values may be good, so it is neither treated as
        // empty nor replaced: this session runs on the defaults and keeps changes in
        // memory only.
        _persistent = false;
        Log::Error(
            "settings file {} cannot be read ({}); using the defaults, changes are kept for this session "
            "only and the file is left as it is",
            _file.string(), e.what());
    }
}

void FileSettingsStore::MoveAside(const std::exception& reason) {
    const auto aside = _file.string() + ".corrupt-" + UniqueFileSuffix();
    const int renamed = _disk->Rename(_file, aside);
    const int error = errno;
    if (renamed == 0) {
        Log::Warning("settings file {} cannot be read ({}); moved aside to {} and starting empty", _file.string(),
                     reason.what(), aside);
    } else {
        Log::Warning(
            "settings file {} cannot be read ({}) and cannot be moved aside ({}); starting empty, and "
            "the next change replaces it",
            _file.string(), reason.what(), std::strerror(error));
    }
    _values.clear();
}

std::optional<int> FileSettingsStore::Find(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void FileSettingsStore::SetInt(const std::string& key, int value) {
    // What memory holds is what the file holds: the same value again writes nothing
    // (each write waits for the device).
    if (auto it = _values.find(key); it != _values.end() && it->second == value) return;
    auto previous = _values;
    _values[key] = value;
    try {
        Save();
    } catch (...) {
        _values = std::move(previous);  // what is in memory matches what is on disk
        throw;
    }
}

void FileSettingsStore::DeleteKey(const std::string& key) {
    // An absent key leaves the file untouched.
    if (!_values.contains(key)) return;
    auto previous = _values;
    _values.erase(key);
    try {
        Save();
    } catch (...) {
        _values = std::move(previous);
        throw;
    }
}

void FileSettingsStore::Save() const {
    if (!_persistent) return;  // the file could not be read and is left as it is
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : _values) json[key] = value;
    WriteFileAtomically(_file, json.dump(2) + "\n", *_disk);
}

}  // namespace Engine
