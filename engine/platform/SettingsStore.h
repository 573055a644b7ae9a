#pragma once
// The key-value settings store: integer values under text keys. Every write is on
// disk before it returns (FileSettingsStore) or in memory (MemorySettingsStore,
// for tests).
//
//   store.SetInt("Language", 30);
//   int language = store.GetInt("Language", 10);

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/DiskAccess.h"

namespace Engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<int> Find(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;

    int GetInt(const std::string& key, int defaultValue = 0) const { return Find(key).value_or(defaultValue); }
    bool HasKey(const std::string& key) const { return Find(key).has_value(); }
};

class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<int> Find(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override { _values[key] = value; }
    void DeleteKey(const std::string& key) override { _values.erase(key); }

private:
    std::map<std::string, int> _values;
};

// Keeps the values in one JSON file ({"Language": 30, "IsMute": 0}). A write goes
// to a temporary file that is flushed and renamed over the old one, and the folder
// is flushed, so a crash leaves the old or the new file, never a mix; a write that
// fails throws the I/O family and leaves the values as they were. Opening removes
// the temporaries of writers that died (their process id is in the name).
//
// A file whose contents are bad (not JSON, or a value that is not an integer in
// the int range) is moved aside with a warning and the store starts empty. A file
// that exists but cannot be read (EACCES, EIO, ...) is a different case: its values
// may be good, so the store logs an error, runs on the defaults and keeps changes
// in memory for this session without ever writing over the file.
class FileSettingsStore final : public SettingsStore {
public:
    // `disk` is the file system seam; none means the real one.
    explicit FileSettingsStore(std::filesystem::path file, std::shared_ptr<DiskAccess> disk = nullptr);

    std::optional<int> Find(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    void DeleteKey(const std::string& key) override;

    const std::filesystem::path& file() const { return _file; }
    // False when the file could not be read and changes stay in memory.
    bool IsPersistent() const { return _persistent; }

    // Parses the file's text; throws FormatException naming what is wrong.
    static std::map<std::string, int> Parse(const std::string& text);

private:
    void Save() const;
    void MoveAside(const std::exception& reason);

    std::filesystem::path _file;
    std::shared_ptr<DiskAccess> _disk;
    std::map<std::string, int> _values;
    bool _persistent = true;
};

}  // namespace Engine
