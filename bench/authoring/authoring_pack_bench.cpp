// Packing ten add-on files of 100 MiB each with `addon-author pack`, against `zip -0 -j`
// and `7z a -tzip -mx0` on the same files (stored entries, no folders), in one run. Every
// tool runs as its own process, so each is timed with its start and its exit, and the
// packer's peak memory is its process's. BM_PackVersusArchivers reports pack_s, zip_s,
// 7z_s, the ratios pack/zip and pack/7z (targets: at most 0.35 and 0.7) and pack_MiB, the
// packer's peak resident memory (target: at most 16 MiB), and cat_s, pack/cat: `cat` of
// the same files into one file, the time the bytes alone take to be read and written
// on this machine (the floor under every archiver). A tool that is not installed
// is left out of the comparison with a message; scripts/setup installs both.
// BM_PileUpAddonsInOneAddon times the library call alone, in this process. The files go
// to a folder under TMPDIR (2 GiB free needed, checked first) that is removed at the end.
//
//   bench/run authoring_pack        # builds both, prints the figures and the machine load
//   TMPDIR=/big/disk build/default/bench/authoring_pack_bench

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/authoring/McaddonCreator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::EditorScripts::McaddonCreator;

constexpr int fileCount = 10;
constexpr std::uint64_t fileSize = 100ull * 1024 * 1024;

// The ten source files, made once: pseudo-random bytes, so nothing on the way can
// shortcut repeated content.
class PackFixture {
public:
    static PackFixture& Get() {
        static PackFixture fixture;
        return fixture;
    }
    const fs::path& Sources() const { return _sources; }
    const fs::path& Output() const { return _output; }
    const std::vector<std::string>& Files() const { return _files; }

    ~PackFixture() {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

private:
    PackFixture() {
        // The sources and one archive at a time: checked first, so a full disk does not
        // pass for a slow tool. TMPDIR chooses the disk.
        const fs::space_info space = fs::space(fs::temp_directory_path());
        const std::uint64_t needed = 2 * fileCount * fileSize + (64ull << 20);
        if (space.available < needed)
            throw std::runtime_error(fs::temp_directory_path().string() + " has " +
                                     std::to_string(space.available >> 20) + " MiB free; the comparison needs " +
                                     std::to_string(needed >> 20) + " MiB (set TMPDIR to a larger disk)");
        _root = fs::temp_directory_path() / ("authoring_pack_bench." + std::to_string(::getpid()));
        _sources = _root / "addons";
        _output = _root / "out";
        fs::create_directories(_sources);
        fs::create_directories(_output);
        std::vector<std::uint64_t> block(1024 * 1024 / sizeof(std::uint64_t));
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < fileCount; ++i) {
            const fs::path file = _sources / ("pack" + std::to_string(i) + ".mcpack");
            std::ofstream out(file, std::ios::binary);
            for (std::uint64_t written = 0; written < fileSize; written += block.size() * sizeof(std::uint64_t)) {
                for (auto& word : block) {
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    word = state;
                }
                out.write(reinterpret_cast<const char*>(block.data()),
                          static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
            }
            if (!out) throw std::runtime_error("cannot write " + file.string());
            _files.push_back(file.string());
        }
        ::sync();
    }

    fs::path _root, _sources, _output;
    std::vector<std::string> _files;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The first of `names` found on PATH, or none.
std::optional<std::string> FindTool(std::initializer_list<const char*> names) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (const char* name : names) {
        std::size_t start = 0;
        while (start <= folders.size()) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            start = end + 1;
        }
    }
    return std::nullopt;
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs a program with its output thrown away; its time from start to exit and its peak
// resident memory.
Run RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run run{Seconds(std::chrono::steady_clock::now() - start), static_cast<double>(usage.ru_maxrss) / 1024.0};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
    return run;
}

// Archives left in the source folder by the packer; the next run would pack them too.
void RemoveArchives() {
    for (const auto& entry : fs::directory_iterator(PackFixture::Get().Sources()))
        if (entry.path().extension() == ".mcaddon") fs::remove(entry.path());
}

Run TimeAuthorPack() {
    const std::string author = (ProgramFolder().parent_path() / "bin" / "addon-author").string();
    if (!fs::exists(author)) throw std::runtime_error(author + " is missing: build the addon-author target");
    const Run run = RunProgram({author, "pack", PackFixture::Get().Sources().string()});
    RemoveArchives();
    return run;
}

Run TimeTool(const std::string& tool, std::vector<std::string> options) {
    auto& fixture = PackFixture::Get();
    const std::string output = (fixture.Output() / "out.zip").string();
    std::vector<std::string> arguments{tool};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(output);
    arguments.insert(arguments.end(), fixture.Files().begin(), fixture.Files().end());
    const Run run = RunProgram(arguments);
    fs::remove(output);
    return run;
}

// The floor: the same files copied one after the other into one file by cat, which
// reads and writes the bytes and does nothing else.
Run TimeCat() {
    auto& fixture = PackFixture::Get();
    const std::string output = (fixture.Output() / "out.bin").string();
    std::vector<std::string> arguments{"/bin/sh", "-c", "exec cat \"$@\" > \"$0\"", output};
    arguments.insert(arguments.end(), fixture.Files().begin(), fixture.Files().end());
    const Run run = RunProgram(arguments);
    fs::remove(output);
    return run;
}

// Between measured runs the written data is flushed, so no run pays for the one before.
void Settle() { ::sync(); }

void BM_PileUpAddonsInOneAddon(benchmark::State& state) {
    PackFixture::Get();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto archive = McaddonCreator::PileUpAddonsInOneAddon(PackFixture::Get().Sources());
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        if (!archive) throw std::runtime_error("nothing packed");
        fs::remove(*archive);
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) * fileCount * fileSize));
}
BENCHMARK(BM_PileUpAddonsInOneAddon)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_PackVersusArchivers(benchmark::State& state) {
    PackFixture::Get();
    const auto zip = FindTool({"zip"});
    const auto sevenZip = FindTool({"7z", "7za", "7zz"});
    static bool told = false;
    if (!told) {
        if (!zip) std::fprintf(stderr, "zip is not installed: the comparison with zip -0 -j is left out\n");
        if (!sevenZip) std::fprintf(stderr, "7z is not installed: the comparison with 7z a -tzip -mx0 is left out\n");
        told = true;
    }

    double pack = 0, zipTime = 0, sevenZipTime = 0, catTime = 0, peak = 0;
    int round = 0;
    for (auto _ : state) {
        // The tools take turns at going first, so none always runs on a cache another warmed.
        std::vector<int> order{0, 1, 2, 3};
        std::rotate(order.begin(), order.begin() + (round++ % 4), order.end());
        double thisPack = 0;
        for (int tool : order) {
            if (tool == 0) {
                const Run run = TimeAuthorPack();
                thisPack = run.seconds;
                peak = std::max(peak, run.peakMiB);
            } else if (tool == 1 && zip) {
                zipTime += TimeTool(*zip, {"-q", "-0", "-j"}).seconds;
            } else if (tool == 2 && sevenZip) {
                sevenZipTime += TimeTool(*sevenZip, {"a", "-tzip", "-mx0", "-bso0", "-bsp0"}).seconds;
            } else if (tool == 3) {
                catTime += TimeCat().seconds;
            }
            Settle();
        }
        pack += thisPack;
        state.SetIterationTime(thisPack);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["pack_s"] = pack / runs;
    state.counters["pack_MiB"] = peak;
    state.counters["cat_s"] = catTime / runs;
    state.counters["pack/cat"] = pack / catTime;
    if (zip) {
        state.counters["zip_s"] = zipTime / runs;
        state.counters["pack/zip"] = pack / zipTime;
    }
    if (sevenZip) {
        state.counters["7z_s"] = sevenZipTime / runs;
        state.counters["pack/7z"] = pack / sevenZipTime;
    }
}
BENCHMARK(BM_PackVersusArchivers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
