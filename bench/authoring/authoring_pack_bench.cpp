// Packing ten add-on files of 100 MiB each with McaddonCreator, against `zip -0 -j` on
// the same files (stored entries, no folders), in one run. BM_PackVersusZip times both
// in each iteration and reports pack_s, zip_s and their ratio (the target is at most
// 0.7). The files are made once in the system's temporary folder and removed at exit.
//
//   cmake --build build/default --target authoring_pack_bench
//   build/default/bench/authoring_pack_bench

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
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
    const fs::path& ZipOutput() const { return _zipOutput; }
    const std::vector<std::string>& Files() const { return _files; }

    ~PackFixture() {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

private:
    PackFixture() {
        _root = fs::temp_directory_path() / ("authoring_pack_bench." + std::to_string(::getpid()));
        _sources = _root / "addons";
        _zipOutput = _root / "zip";
        fs::create_directories(_sources);
        fs::create_directories(_zipOutput);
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

    fs::path _root, _sources, _zipOutput;
    std::vector<std::string> _files;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double TimePack() {
    auto& fixture = PackFixture::Get();
    const auto start = std::chrono::steady_clock::now();
    const auto archive = McaddonCreator::PileUpAddonsInOneAddon(fixture.Sources());
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (!archive) throw std::runtime_error("nothing packed");
    fs::remove(*archive);  // Else the next run would pack it too.
    return seconds;
}

double TimeZip() {
    auto& fixture = PackFixture::Get();
    const std::string output = (fixture.ZipOutput() / "out.zip").string();
    std::vector<std::string> arguments{"zip", "-q", "-0", "-j", output};
    arguments.insert(arguments.end(), fixture.Files().begin(), fixture.Files().end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawnp(&child, "zip", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start zip");
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("zip failed");
    fs::remove(output);
    return seconds;
}

// Between measured runs the written data is flushed, so no run pays for the one before.
void Settle(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

void BM_PileUpAddonsInOneAddon(benchmark::State& state) {
    PackFixture::Get();
    for (auto _ : state) {
        state.SetIterationTime(TimePack());
        Settle(state);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileCount * fileSize));
}
BENCHMARK(BM_PileUpAddonsInOneAddon)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ZipStoreJunkPaths(benchmark::State& state) {
    PackFixture::Get();
    for (auto _ : state) {
        state.SetIterationTime(TimeZip());
        Settle(state);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileCount * fileSize));
}
BENCHMARK(BM_ZipStoreJunkPaths)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_PackVersusZip(benchmark::State& state) {
    PackFixture::Get();
    double pack = 0, zip = 0;
    for (auto _ : state) {
        // Alternate the order so neither always runs on a cache the other warmed.
        const bool packFirst = state.iterations() % 2 == 0;
        double thisPack = 0, thisZip = 0;
        if (packFirst) thisPack = TimePack();
        Settle(state);
        thisZip = TimeZip();
        Settle(state);
        if (!packFirst) thisPack = TimePack();
        Settle(state);
        pack += thisPack;
        zip += thisZip;
        state.SetIterationTime(thisPack);
    }
    state.counters["pack_s"] = pack / static_cast<double>(state.iterations());
    state.counters["zip_s"] = zip / static_cast<double>(state.iterations());
    state.counters["ratio"] = pack / zip;
}
BENCHMARK(BM_PackVersusZip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
