#include "app/authoring/McaddonCreator.h"

#include <sys/stat.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/authoring/FileTools.h"
#include "app/authoring/StoredZipWriter.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace Assets::Scripts::EditorScripts {

namespace fs = std::filesystem;

namespace {

// Extensions are cut as the platform's path helpers cut them: from the last dot of the
// file name, so ".mcpack" alone has the extension ".mcpack" and "a." has none.
std::string_view ExtensionOf(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == fileName.size()) return {};
    return fileName.substr(dot);
}

std::string_view WithoutExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

// Eight and three lower-case letters or digits from the system's random source, so
// names made at the same moment by two runs do not collide.
std::string RandomFileName() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, 35);
    std::string name;
    for (int i = 0; i < 12; ++i) name += (i == 8) ? '.' : alphabet[pick(random)];
    return name;
}

// Whether `name` is one RandomFileName makes.
bool IsRandomFileName(std::string_view name) {
    if (name.size() != 12 || name[8] != '.') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 8 && !((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9'))) return false;
    }
    return true;
}

// A run killed while it packed (SIGKILL, a power cut) leaves its archive's temporary,
// as large as the whole archive, and its empty working folder. Those of runs that have
// ended are removed; a run still packing keeps its own.
void RemoveLeftoversOfEndedRuns(const fs::path& path) {
    constexpr std::string_view archiveSuffix = ".mcaddon.";
    std::error_code error;
    std::vector<fs::path> temporaries;
    for (const auto& entry : fs::directory_iterator(path, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 1 + 12 + archiveSuffix.size() && name.front() == '.' && name.ends_with(".tmp") &&
            IsRandomFileName(std::string_view(name).substr(1, 12)) &&
            std::string_view(name).substr(13, archiveSuffix.size()) == archiveSuffix) {
            temporaries.push_back(entry.path());
        }
    }
    for (const fs::path& temporary : temporaries) {
        const std::string base = temporary.filename().string().substr(1, 12);
        Engine::AtomicFile::RemoveStaleTemporaries(path / (base + ".mcaddon"));
        if (fs::exists(fs::symlink_status(temporary, error))) continue;  // its run is packing still
        Engine::Log::Info("removed {}, left by a pack that was stopped", temporary.string());
        if (const fs::path workingFolder = path / base; fs::is_directory(fs::symlink_status(workingFolder, error)))
            fs::remove(workingFolder, error);  // only when empty, as the run left it
    }
}

}  // namespace

std::optional<fs::path> McaddonCreator::PileUpAddonsInOneAddon(const fs::path& path, const Progress& onProgress) {
    RemoveLeftoversOfEndedRuns(path);
    const std::vector<fs::path> files = GetAddonsPathes(path);
    if (files.empty()) {
        Engine::Log::Error("None addon is exist in folder {}", path.string());
        return std::nullopt;
    }
    fs::path workingFolder;
    fs::path archive;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100) throw Engine::IOException(path.string() + ": no free name for a working folder");
        const std::string name = RandomFileName();
        workingFolder = path / name;
        archive = path / (name + ".mcaddon");
        struct stat existing {};
        if (::lstat(archive.c_str(), &existing) == 0) continue;
        if (::mkdir(workingFolder.c_str(), 0777) == 0) break;
        if (errno != EEXIST) Engine::ThrowForErrno(errno, workingFolder.string());
    }

    const auto removeWorkingFolder = [&] {
        std::error_code error;
        fs::remove_all(workingFolder, error);
        if (error)
            Engine::Log::Warning("Could not remove the working folder {}: {}", workingFolder.string(), error.message());
    };

    try {
        // The archive is written straight from the gathered files under the names the
        // working folder would give them, so every byte is written once; the working
        // folder only lends the archive its name.
        std::vector<StoredZipWriter::Entry> entries;
        entries.reserve(files.size());
        for (const auto& file : files) entries.push_back({file.filename().string(), file});
        StoredZipWriter::Write(archive, entries, onProgress);
    } catch (...) {
        removeWorkingFolder();
        throw;
    }
    removeWorkingFolder();
    return archive;
}

std::vector<fs::path> McaddonCreator::GetAddonsPathes(const fs::path& path) {
    // The listing is taken whole first: renaming while the folder is being read could
    // show a renamed file a second time.
    std::vector<fs::path> listed;
    std::error_code error;
    fs::directory_iterator it(path, error);
    if (error) Engine::ThrowForErrno(error.value(), path.string());
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) Engine::ThrowForErrno(error.value(), path.string());
        std::error_code typeError;
        if (it->is_regular_file(typeError)) listed.push_back(it->path());
    }
    if (error) Engine::ThrowForErrno(error.value(), path.string());

    std::vector<fs::path> addons;
    for (fs::path file : listed) {
        const std::string fileName = file.filename().string();
        std::string_view extension = ExtensionOf(fileName);
        if (extension == ".zip") {
            const std::string_view inner = WithoutExtension(fileName);
            if (IsExtensionIsMineAddon(ExtensionOf(inner))) {
                fs::path renamed = file.parent_path() / std::string(inner);
                FileTools::MoveWithoutReplacing(file, renamed);
                file = std::move(renamed);
                extension = ExtensionOf(inner);
            }
        }
        if (IsExtensionIsMineAddon(extension)) addons.push_back(std::move(file));
    }
    return addons;
}

bool McaddonCreator::IsExtensionIsMineAddon(std::string_view extension) {
    return extension == ".mcpack" || extension == ".mcaddon" || extension == ".mcworld";
}

}  // namespace Assets::Scripts::EditorScripts
