// A 1 GiB add-on downloaded from addon-serve on the loopback interface, through the
// AddonLoader and its main loop (frames every millisecond, as a fast display would),
// against `curl -s -o` from the same server in the same run, followed by `sync` of
// curl's file: the loader puts its file on the device before it names it, so the
// comparison is with a copy that is as safe. Each iteration times both; the figures
// are medians over the iterations:
//   curl_MBps, loader_MBps, ratio (curl's time / the loader's; the target is at least 1.5),
//   peak_MB (the peak resident memory of this process during the loader's download;
//   the target is at most 64), frames and progress_events (one per frame while the
//   transfer runs is the target).
// The file is made once in the system's temporary folder and removed at exit.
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
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/addons/AddonLoader.h"
#include "engine/platform/Process.h"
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
        WriteRandomFile(_root / "served" / "castle.mcaddon", FileSize);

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
    std::string _url;
    pid_t _server = -1;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_DownloadVersusCurl(benchmark::State& state) {
    ServedAddon& addon = ServedAddon::Get();
    std::vector<double> curlSeconds;
    std::vector<double> loaderSeconds;
    std::vector<double> ratios;
    double peak = 0;
    double frames = 0;
    double events = 0;
    for (auto _ : state) {
        const fs::path curlCopy = addon.Scratch() / "curl.mcaddon";
        const auto curlStart = std::chrono::steady_clock::now();
        const Engine::ProcessResult curl = Engine::RunProcess({"curl", "-s", "-o", curlCopy.string(), addon.Url()});
        const Engine::ProcessResult synced = Engine::RunProcess({"sync", curlCopy.string()});
        curlSeconds.push_back(Seconds(std::chrono::steady_clock::now() - curlStart));
        if (!curl.started || curl.exitStatus != 0 || synced.exitStatus != 0 || fs::file_size(curlCopy) != FileSize) {
            state.SkipWithError("curl failed");
            return;
        }
        fs::remove(curlCopy);

        Testing::TestHost host;
        auto& loader = host.scene().CreateObject("AddonLoader").AddComponent<AddonLoader>();
        host.RunFrames(1);
        std::optional<LoadResult> result;
        long long eventCount = 0;
        long long frameCount = 0;
        loader.OnModProgressUpdate.Subscribe([&](float) { ++eventCount; });
        loader.OnModLoadEnd.Subscribe([&](LoadResult r) { result = r; });
        loader.IsLoadFromServer = true;
        loader.ServerPathToMod = addon.Url();

        ResetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        loader.AddonLoad();
        while (!result) {
            host.RunFrames(1);
            ++frameCount;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        loaderSeconds.push_back(Seconds(std::chrono::steady_clock::now() - start));
        ratios.push_back(curlSeconds.back() / loaderSeconds.back());
        peak = std::max(peak, static_cast<double>(PeakResident()));
        const fs::path stored = host.host().paths().persistentDataPath / "castle.mcaddon";
        if (*result != LoadResult::Success || fs::file_size(stored) != FileSize) {
            state.SkipWithError("the loader's download failed");
            return;
        }
        fs::remove(stored);
        frames += static_cast<double>(frameCount);
        events += static_cast<double>(eventCount);
    }
    // Medians: the machine may be shared, and one disturbed run should not decide.
    const double iterations = static_cast<double>(state.iterations());
    const double megabytes = static_cast<double>(FileSize) / 1e6;
    state.counters["curl_MBps"] = megabytes / Median(curlSeconds);
    state.counters["loader_MBps"] = megabytes / Median(loaderSeconds);
    state.counters["ratio"] = Median(ratios);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["frames"] = frames / iterations;
    state.counters["progress_events"] = events / iterations;
}
BENCHMARK(BM_DownloadVersusCurl)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
