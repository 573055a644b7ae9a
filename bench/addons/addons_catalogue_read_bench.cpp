// Reading a catalogue file of full-size records (the bundled catalogue's records,
// repeated with names and file names of their own: 1.7 KB a record as the file
// writes them) at 10, 10,000 and 100,000 records, each size in a process of its own:
//   read_us_per_record  CPU time of Catalogue::ReadFile, per record (target: 2 µs)
//   peak_MiB            the most resident memory while it read (the peak is reset first)
//   steady_MiB          resident memory after, with the records held
//   peak_over_steady    their ratio (target: 1.3)
//   fast_path           1 when the file was read by the fast path, which it should be
//   file_MiB            the file's size
// The whole-process figure, start-up to the main menu with 100,000 records against 10,
// is bench/catalogue_startup.sh's.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueFileReader.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "support/ChildFigures.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(AC_SOURCE_DIR) / "assets";

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return static_cast<double>(std::stoull(line.substr(6))) / 1024.0;
    return 0;
}

// "castle.mcaddon" -> "castle-17.mcaddon"
std::string Numbered(const std::string& name, std::size_t i) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + "-" + std::to_string(i)
                                    : name.substr(0, dot) + "-" + std::to_string(i) + name.substr(dot);
}

fs::path WriteCatalogue(const fs::path& folder, std::size_t count) {
    std::ifstream in(kAssets / "catalogue.json");
    const json bundled = json::parse(in)["addons"];
    fs::path file = folder / ("catalogue-" + std::to_string(count) + ".json");
    std::ofstream out(file);
    out << "{\"Version\": 1, \"addons\": [";
    for (std::size_t i = 0; i < count; ++i) {
        json record = bundled[i % bundled.size()];
        for (auto& name : record["AddonName"]) name["Item"] = name["Item"].get<std::string>() + " " + std::to_string(i);
        if (record["IsLoadFromServer"].get<bool>()) {
            std::string address = record["ServerPathToMod"];
            const std::size_t slash = address.rfind('/');
            record["ServerPathToMod"] = address.substr(0, slash + 1) + Numbered(address.substr(slash + 1), i);
        } else {
            record["ModFileName"] = Numbered(record["ModFileName"], i);
        }
        // Written as the bundled file is, with what is not ASCII escaped.
        out << (i > 0 ? ",\n" : "") << record.dump(-1, ' ', true);
    }
    out << "]}";
    return file;
}

using Bench::Figures;
using Bench::InChild;

Figures MeasureReading(const fs::path& file, std::size_t count) {
    Testing::TestHost host;
    Figures figures;
    {
        Addons::CatalogueLoadContext context("catalogue.json", kAssets);
        figures["fast_path"] = Addons::ReadCatalogueFile(file, context) ? 1 : 0;
    }
    // The peak from here on is the reading's.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double start = CpuMs();
    const auto records = Addons::Catalogue::ReadFile(file, "catalogue.json", kAssets);
    figures["read_us_per_record"] = (CpuMs() - start) * 1000.0 / static_cast<double>(count);
    figures["peak_MiB"] = StatusMiB("VmHWM:");
    figures["steady_MiB"] = StatusMiB("VmRSS:");
    figures["peak_over_steady"] = figures["peak_MiB"] / figures["steady_MiB"];
    figures["records_read"] = static_cast<double>(records.size());
    return figures;
}

void BM_CatalogueRead(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Testing::TemporaryFolder folder;
    const fs::path file = WriteCatalogue(folder.path(), count);
    for (auto _ : state) {
        Figures figures = InChild([&] { return MeasureReading(file, count); });
        if (figures["records_read"] != static_cast<double>(count)) state.SkipWithError("the records were not read");
        figures["file_MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_CatalogueRead)->Arg(10)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
