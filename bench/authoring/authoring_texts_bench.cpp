// LocalizedTextsFromFile::GetByLanguage on a 20 MB texts file: nine language blocks of
// long multi-paragraph texts in Latin and Cyrillic script, CR LF line ends. Reports
// bytes per second (the target is at least 500 MB/s) and, in BM_GetByLanguagePeakMemory,
// the memory the read takes at its peak over what the process held before, against the
// file's size (peak_per_file_size; the target is at most 2).
//
//   cmake --build build/default --target authoring_texts_bench
//   build/default/bench/authoring_texts_bench

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/authoring/LocalizedTextsFromFile.h"

namespace {

namespace fs = std::filesystem;
using EditorScripts::AddonPageScripts::LocalizedTextsFromFile;

constexpr std::size_t targetSize = 20 * 1000 * 1000;

std::string MakeTexts(bool crlf) {
    const char* codes[] = {"en", "ru", "id", "pt", "es", "de", "fr", "it", "pl"};
    const std::string latin = "A castle with towers, a moat and a drawbridge that opens at dawn.";
    const std::string cyrillic = "Замок с башнями, рвом и подъёмным мостом, который опускается на рассвете.";
    const std::string eol = crlf ? "\r\n" : "\n";
    const std::size_t perBlock = targetSize / 9;
    std::string text;
    text.reserve(targetSize + 4096);
    for (int block = 0; block < 9; ++block) {
        if (block > 0) text += eol + "---" + eol;
        text += codes[block] + eol + eol + eol + "Castle pack " + std::to_string(block) + eol + eol + eol;
        const std::string& line = (block == 1) ? cyrillic : latin;
        const std::size_t end = text.size() + perBlock;
        for (int n = 0; text.size() < end; ++n) {
            text += line + eol;
            if (n % 7 == 6) text += eol;                  // A paragraph break stays inside the text.
            if (n % 997 == 996) text += eol + eol + eol;  // A piece between name and description.
        }
    }
    return text;
}

class TextsFile {
public:
    TextsFile() : _path(fs::temp_directory_path() / ("authoring_texts_bench." + std::to_string(::getpid()) + ".txt")) {
        std::ofstream(_path, std::ios::binary) << MakeTexts(true);
    }
    ~TextsFile() {
        std::error_code ignored;
        fs::remove(_path, ignored);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

void BM_GetByLanguage(benchmark::State& state) {
    static TextsFile file;
    const auto size = static_cast<std::int64_t>(fs::file_size(file.Path()));
    for (auto _ : state) {
        auto texts = LocalizedTextsFromFile::GetByLanguage(file.Path());
        benchmark::DoNotOptimize(texts);
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_GetByLanguage)->Unit(benchmark::kMillisecond);

// The process's resident memory in KiB: VmRSS now, or VmHWM, the peak since the last
// reset (writing 5 to clear_refs resets it).
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            std::istringstream values(line.substr(std::string(field).size() + 1));
            long kib = 0;
            values >> kib;
            return kib;
        }
    }
    return -1;
}

void BM_GetByLanguagePeakMemory(benchmark::State& state) {
    static TextsFile file;
    const auto size = static_cast<double>(fs::file_size(file.Path()));
    double worst = 0;
    for (auto _ : state) {
        // Memory freed by earlier runs goes back first: reused, it would not show as growth.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS:");
        {
            auto texts = LocalizedTextsFromFile::GetByLanguage(file.Path());
            benchmark::DoNotOptimize(texts);
        }
        const long peak = StatusKiB("VmHWM:");
        if (before < 0 || peak < 0) {
            state.SkipWithError("no /proc/self/status");
            return;
        }
        worst = std::max(worst, static_cast<double>(peak - before) * 1024.0);
    }
    state.counters["peak_MiB"] = worst / (1024.0 * 1024.0);
    state.counters["file_MiB"] = size / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = worst / size;
}
BENCHMARK(BM_GetByLanguagePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parser alone, on LF text already in memory.
void BM_ParseTexts(benchmark::State& state) {
    static const std::string text = MakeTexts(false);
    for (auto _ : state) {
        auto texts = LocalizedTextsFromFile::ParseTexts(text);
        benchmark::DoNotOptimize(texts);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTexts)->Unit(benchmark::kMillisecond);

}  // namespace
