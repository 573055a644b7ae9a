#include "app/authoring/McaddonCreator.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <system_error>
#include <thread>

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

std::uint64_t SizeOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) Engine::ThrowForErrno(errno, file.string());
    return static_cast<std::uint64_t>(info.st_size);
}

// Copies the gathered files into the working folder on a few threads, in list order,
// while the archive is written from the copies that are done. Destroying it cancels
// the copies not yet started and waits for the running ones.
class WorkingFolderCopies {
public:
    WorkingFolderCopies(const std::vector<fs::path>& files, const fs::path& workingFolder) : _done(files.size()) {
        for (auto& promise : _done) _ready.push_back(promise.get_future().share());
        const std::size_t threads = std::min<std::size_t>(files.size(), 4);
        for (std::size_t t = 0; t < threads; ++t) {
            _threads.emplace_back([this, &files, workingFolder] {
                for (std::size_t i = _next++; i < files.size(); i = _next++) {
                    try {
                        if (_cancelled) throw Engine::InvalidOperationException("packing was stopped");
                        FileTools::Copy(files[i], workingFolder / files[i].filename(), &_bytesCopied);
                        _done[i].set_value();
                    } catch (...) {
                        _done[i].set_exception(std::current_exception());
                    }
                }
            });
        }
    }
    WorkingFolderCopies(const WorkingFolderCopies&) = delete;
    WorkingFolderCopies& operator=(const WorkingFolderCopies&) = delete;
    ~WorkingFolderCopies() { Finish(); }

    // Blocks until file `index` is copied, calling `onWait` now and then; raises the
    // copy's failure.
    template <class OnWait>
    void WaitFor(std::size_t index, OnWait&& onWait) {
        while (_ready[index].wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) onWait();
        _ready[index].get();
    }

    std::uint64_t BytesCopied() const { return _bytesCopied.load(std::memory_order_relaxed); }

    void Finish() {
        _cancelled = true;
        _threads.clear();  // Joins.
    }

private:
    std::vector<std::promise<void>> _done;
    std::vector<std::shared_future<void>> _ready;
    std::atomic<std::size_t> _next{0};
    std::atomic<bool> _cancelled{false};
    std::atomic<std::uint64_t> _bytesCopied{0};
    std::vector<std::jthread> _threads;
};

}  // namespace

std::optional<fs::path> McaddonCreator::PileUpAddonsInOneAddon(const fs::path& path, const Progress& onProgress) {
    const std::vector<fs::path> files = GetAddonsPathes(path);
    if (files.empty()) {
        Engine::Log::Error("None addon is exist in folder {}", path.string());
        return std::nullopt;
    }
    std::uint64_t totalBytes = 0;
    for (const auto& file : files) totalBytes += SizeOf(file);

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
        if (error) Engine::Log::Warning("Could not remove the working folder {}: {}", workingFolder.string(), error.message());
    };

    try {
        WorkingFolderCopies copies(files, workingFolder);
        std::uint64_t archived = 0;
        const auto report = [&] {
            if (onProgress) onProgress(copies.BytesCopied() + archived, 2 * totalBytes);
        };

        std::vector<StoredZipWriter::Entry> entries;
        entries.reserve(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const fs::path name = files[i].filename();
            entries.push_back({name.string(), workingFolder / name, [&copies, &report, i] { copies.WaitFor(i, report); }});
        }
        StoredZipWriter::Write(archive, entries, [&](std::uint64_t written) {
            archived = written;
            report();
        });
        copies.Finish();
        report();
    } catch (...) {
        // The copies are stopped and joined by now; nothing of this run stays behind.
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
