#include "app/authoring/McaddonCreator.h"

#include <sys/stat.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "app/authoring/FileTools.h"
#include "app/authoring/StoredZipWriter.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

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

}  // namespace

std::optional<fs::path> McaddonCreator::PileUpAddonsInOneAddon(const fs::path& path, const Progress& onProgress) {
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
