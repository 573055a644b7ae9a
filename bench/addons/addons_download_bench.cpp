// A 1 GiB add-on downloaded from addon-serve on the loopback interface, through the
// AddonLoader and its main loop (frames every millisecond, as a fast display would; the
// loader resumes, so the ".part" sidecar is written), once for a record without a
// Sha256 (no digest is worked out) and once for one with it (the digest is worked out
// beside the writes and checked), against the physical limits measured in the same
// iteration:
//   transfer alone: `curl -s -o /dev/null` from the same server;
//   write alone:    `cp` of the served file (already in memory) into the same folder,
//                   and `cp` followed by `sync` of the copy, which puts it on the device
//                   as the loader does with its own file before it names it;
//   digest alone:   `openssl dgst -sha256` of the served file (in memory);
// and against `curl -s -o FILE` followed by `sync` of the file, a download as safe.
// Every step leaves nothing unwritten behind for the next one (the copies are synced
// before they are removed). The figures are medians over the iterations, of seconds
// and of the ratios taken within each iteration:
//   fetch_s, fetch_sha256_s, curl_null_s, curl_file_sync_s, cp_s, cp_sync_s, openssl_s;
//   vs_limit        = fetch / max(curl -o /dev/null, cp)
//   vs_durable_limit= fetch / max(curl -o /dev/null, cp + sync)  (the target is at most 1.15)
//   sha256_vs_limit = fetch_sha256 / max(curl -o /dev/null, cp + sync, openssl dgst)
//                                                                (the target is at most 1.05)
//   vs_transfer     = fetch / curl -o /dev/null
//   vs_curl_file    = (curl -o FILE + sync) / fetch             (the target is at least 1.5)
//   peak_MB (the peak resident memory of this process during the loader's download;
//   the target is at most 64), frames and progress_events (one per frame while the
//   transfer runs is the target).
// A plain summary of the same figures follows the table. The file is made once in the
// system's temporary folder ($TMPDIR; 3 GiB free are needed) and removed at exit.
// bench/download_compare.sh builds, runs it and states the machine's load.
//
//   cmake --build build/default --target addon-serve addons_download_bench
//   build/default/bench/addons_download_bench

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/addons/AddonLoader.h"
#include "engine/platform/Process.h"
#include "engine/platform/Sha256.h"
#include "support/TestHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t FileSize = 1ull << 30;

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The peak resident memory since the last reset, in bytes.
std::uint64_t PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void WriteRandomFile(const fs::path& path, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> block(1024 * 1024 / sizeof(std::uint64_t));
    for (std::uint64_t written = 0; written < size; written += block.size() * sizeof(std::uint64_t)) {
        for (auto& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
}

// The served file and a running addon-serve, made once.
class ServedAddon {
public:
    static ServedAddon& Get() {
        static ServedAddon addon;
        return addon;
    }
    const std::string& Url() const { return _url; }
    const fs::path& Scratch() const { return _scratch; }
    const fs::path& Served() const { return _served; }

    ~ServedAddon() {
        if (_server > 0) {
            ::kill(_server, SIGTERM);
            ::waitpid(_server, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

private:
    ServedAddon() {
        _root = fs::temp_directory_path() / ("addons_download_bench." + std::to_string(::getpid()));
        fs::create_directories(_root / "served");
        _scratch = _root / "scratch";
        fs::create_directories(_scratch);
        _served = _root / "served" / "castle.mcaddon";
        WriteRandomFile(_served, FileSize);
        // On the device before the first step, so that its writing disturbs none.
        Engine::RunProcess({"sync", _served.string()});

        const std::string program = (ProgramFolder().parent_path() / "bin" / "addon-serve").string();
        if (!fs::exists(program)) throw std::runtime_error(program + " is missing: build the addon-serve target");
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{program, (_root / "served").string(), "--port", "0"};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_server, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + program);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        _url = line.substr(line.find("http://")) + "castle.mcaddon";
    }

    fs::path _root;
    fs::path _scratch;
    fs::path _served;
    std::string _url;
    pid_t _server = -1;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The seconds an outside program takes; nullopt when it failed.
std::optional<double> TimeProgram(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const Engine::ProcessResult result = Engine::RunProcess(args);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (!result.started || result.exitStatus != 0) return std::nullopt;
    return seconds;
}

// The loader's download of the served file: seconds, or nullopt when it failed.
std::optional<double> TimeLoader(ServedAddon& addon, const std::string& sha256, double& peak, double& frames,
                                 double& events) {
    Testing::TestHost host;
    auto& loader = host.scene().CreateObject("AddonLoader").AddComponent<AddonLoader>();
    host.RunFrames(1);
    std::optional<LoadResult> result;
    long long eventCount = 0;
    long long frameCount = 0;
    loader.OnModProgressUpdate.SubscribeUnbound([&](float) { ++eventCount; });
    loader.OnModLoadEnd.SubscribeUnbound([&](LoadResult r) { result = r; });
    loader.IsLoadFromServer = true;
    loader.ServerPathToMod = addon.Url();
    loader.Sha256 = sha256;

    ResetPeakResident();
    const auto start = std::chrono::steady_clock::now();
    loader.AddonLoad();
    while (!result) {
        host.RunFrames(1);
        ++frameCount;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    peak = std::max(peak, static_cast<double>(PeakResident()));
    const fs::path stored = host.host().paths().persistentDataPath / "castle.mcaddon";
    std::error_code error;
    const bool good = *result == LoadResult::Success && fs::file_size(stored, error) == FileSize;
    fs::remove(stored, error);
    if (!good) return std::nullopt;
    frames += static_cast<double>(frameCount);
    events += static_cast<double>(eventCount);
    return seconds;
}

void BM_DownloadVersusLimits(benchmark::State& state) {
    ServedAddon& addon = ServedAddon::Get();
    std::vector<double> fetch, fetchSha256, curlNull, curlFileSync, cp, cpSync, openssl;
    std::vector<double> vsLimit, vsDurableLimit, vsTransfer, vsCurlFile, sha256VsLimit;
    static const std::string digest = *Engine::Sha256::OfFile(addon.Served());
    double peak = 0;
    double frames = 0;
    double events = 0;
    const fs::path copy = addon.Scratch() / "copy.mcaddon";
    for (auto _ : state) {
        const auto null = TimeProgram({"curl", "-s", "-o", "/dev/null", addon.Url()});
        const auto curlFile = TimeProgram({"curl", "-s", "-o", copy.string(), addon.Url()});
        const auto curlSync = TimeProgram({"sync", copy.string()});
        std::error_code error;
        const bool curlGood = curlFile && fs::file_size(copy, error) == FileSize;
        fs::remove(copy, error);
        const auto copied = TimeProgram({"cp", addon.Served().string(), copy.string()});
        const auto copySync = TimeProgram({"sync", copy.string()});
        fs::remove(copy, error);
        if (!null || !curlGood || !curlSync || !copied || !copySync) {
            state.SkipWithError("curl, cp or sync failed");
            return;
        }
        const auto hashed = TimeProgram({"openssl", "dgst", "-sha256", addon.Served().string()});
        if (!hashed) {
            state.SkipWithError("openssl dgst failed");
            return;
        }
        // The two take turns in going first: what the step before leaves unwritten
        // weighs on the first.
        std::optional<double> loaded;
        std::optional<double> checked;
        if (fetch.size() % 2 == 0) {
            loaded = TimeLoader(addon, {}, peak, frames, events);
            checked = TimeLoader(addon, digest, peak, frames, events);
        } else {
            checked = TimeLoader(addon, digest, peak, frames, events);
            loaded = TimeLoader(addon, {}, peak, frames, events);
        }
        if (!loaded || !checked) {
            state.SkipWithError("the loader's download failed");
            return;
        }
        fetchSha256.push_back(*checked);
        openssl.push_back(*hashed);
        sha256VsLimit.push_back(*checked / std::max({*null, *copied + *copySync, *hashed}));
        fetch.push_back(*loaded);
        curlNull.push_back(*null);
        curlFileSync.push_back(*curlFile + *curlSync);
        cp.push_back(*copied);
        cpSync.push_back(*copied + *copySync);
        vsLimit.push_back(*loaded / std::max(*null, *copied));
        vsDurableLimit.push_back(*loaded / std::max(*null, cpSync.back()));
        vsTransfer.push_back(*loaded / *null);
        vsCurlFile.push_back(curlFileSync.back() / *loaded);
    }
    // Medians: the machine may be shared, and one disturbed run should not decide.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["fetch_s"] = Median(fetch);
    state.counters["fetch_sha256_s"] = Median(fetchSha256);
    state.counters["openssl_s"] = Median(openssl);
    state.counters["sha256_vs_limit"] = Median(sha256VsLimit);
    state.counters["curl_null_s"] = Median(curlNull);
    state.counters["curl_file_sync_s"] = Median(curlFileSync);
    state.counters["cp_s"] = Median(cp);
    state.counters["cp_sync_s"] = Median(cpSync);
    state.counters["vs_limit"] = Median(vsLimit);
    state.counters["vs_durable_limit"] = Median(vsDurableLimit);
    state.counters["vs_transfer"] = Median(vsTransfer);
    state.counters["vs_curl_file"] = Median(vsCurlFile);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["frames"] = frames / iterations / 2;
    state.counters["progress_events"] = events / iterations / 2;

    std::string summary = "\n1 GiB over loopback, medians of " + std::to_string(fetch.size()) + " iterations:\n";
    auto line = [&](const char* what, double seconds) {
        summary += fmt::format("  {:<34} {:6.2f} s  {:7.0f} MB/s\n", what, seconds,
                               static_cast<double>(FileSize) / 1e6 / seconds);
    };
    line("fetch (loader, no Sha256, synced)", Median(fetch));
    line("fetch (loader, Sha256 checked)", Median(fetchSha256));
    line("openssl dgst -sha256 (digest alone)", Median(openssl));
    line("curl -o /dev/null (transfer alone)", Median(curlNull));
    line("cp (write alone)", Median(cp));
    line("cp + sync (write alone, durable)", Median(cpSync));
    line("curl -o FILE + sync", Median(curlFileSync));
    summary += fmt::format("  fetch / max(curl -o /dev/null, cp)        {:.2f}\n", Median(vsLimit));
    summary +=
        fmt::format("  fetch / max(curl -o /dev/null, cp + sync) {:.2f}  (target <= 1.15)\n", Median(vsDurableLimit));
    summary +=
        fmt::format("  fetch with Sha256 / max(curl -o /dev/null, cp + sync, openssl dgst) {:.2f}  (target <= 1.05)\n",
                    Median(sha256VsLimit));
    summary += fmt::format("  fetch / curl -o /dev/null                 {:.2f}\n", Median(vsTransfer));
    summary += fmt::format("  fetch / cp                                {:.2f}\n", Median(fetch) / Median(cp));
    summary += fmt::format("  (curl -o FILE + sync) / fetch             {:.2f}  (target >= 1.5)\n", Median(vsCurlFile));
    // The goals, as bench/run gathers them: figure, peer, ratio, bound, holds or not.
    const double durable = std::max(Median(curlNull), Median(cpSync));
    const double withDigest = std::max(durable, Median(openssl));
    auto goal = [&](const char* what, double figure, double peer, const char* peerName, double ratio, double bound) {
        summary += fmt::format("goal 4, {}: figure {:.2f} s, peer {:.2f} s ({}), ratio {:.2f}, bound {}: {}\n", what,
                               figure, peer, peerName, ratio, bound, ratio <= bound ? "holds" : "does not hold");
    };
    goal("a 1 GiB fetch without Sha256, in-process", Median(fetch), durable, "max of curl -o /dev/null, cp + sync",
         Median(vsDurableLimit), 1.15);
    goal("a 1 GiB fetch with Sha256, in-process", Median(fetchSha256), withDigest,
         "max of curl -o /dev/null, cp + sync, openssl dgst -sha256", Median(sha256VsLimit), 1.05);
    std::fputs(summary.c_str(), stderr);
}
BENCHMARK(BM_DownloadVersusLimits)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
