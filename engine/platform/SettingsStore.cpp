#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"

namespace Engine {

std::optional<int> MemorySettingsStore::Find(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

// A name no other writer uses: the process id keeps forked processes apart (they
// inherit the generator's state), the counter keeps the writes of one process apart.
std::string RandomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(generator() % 1000000);
}

// Temporary files of writers that died before their rename.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = "." + file.filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp")) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& file, const std::string& contents) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::filesystem::path temporary = folder / ("." + file.filename().string() + "." + RandomSuffix() + ".tmp");
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) ThrowForErrno(errno, "cannot create " + temporary.string());
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::unlink(temporary.c_str());
            ThrowForErrno(error, "cannot write " + temporary.string());
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd.get()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowForErrno(error, "cannot flush " + temporary.string());
    }
    ::close(fd.release());
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowForErrno(error, "cannot replace " + file.string());
    }
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

std::map<std::string, int> FileSettingsStore::Parse(const std::string& text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number too large for a double ("1e400", out_of_range).
        throw FormatException(std::string("not a JSON object: ") + e.what());
    }
    if (!json.is_object()) throw FormatException("not a JSON object");
    std::map<std::string, int> values;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_number_integer()) throw FormatException("value of \"" + key + "\" is not an integer");
        const auto v = value.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw FormatException("value of \"" + key + "\" does not fit an integer");
        values[key] = static_cast<int>(v);
    }
    return values;
}

FileSettingsStore::FileSettingsStore(std::filesystem::path file) : _file(std::move(file)) {
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    RemoveStaleTemporaries(_file);
    try {
        _values = Parse(ReadRegularFile(_file, FileCaps::Settings));
    } catch (const FileNotFoundException&) {
        return;  // no settings yet
    } catch (const UnauthorizedAccessException&) {
        return;
    } catch (const Exception& e) {
        // Not JSON, or not a regular file of a sensible size (a FIFO, a device, a folder).
        const auto aside = _file.string() + ".corrupt-" + RandomSuffix();
        std::filesystem::rename(_file, aside, ec);
        Log::Warning("settings file {} cannot be read ({}); moved aside to {} and starting empty", _file.string(),
                     e.what(), aside);
        _values.clear();
    }
}

std::optional<int> FileSettingsStore::Find(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void FileSettingsStore::SetInt(const std::string& key, int value) {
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
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : _values) json[key] = value;
    WriteFileAtomically(_file, json.dump(2) + "\n");
}

}  // namespace Engine
