// The add-on list of three sources of 10,000 records each (the catalogue and two
// sources the user added, kept in the data folder as a fetch leaves them, a tenth of
// each added source's file names shared with the catalogue), on the bundled scene and
// the manual clock, in a process of its own. Prints, as counters:
//   sources_read_ms     the two added sources' kept catalogues read and checked (at start)
//   built_ms            "Add-ons" tapped: the three merged, the list filled and pushed,
//                       one frame run
//   shown               the records the merged list shows
//   keystroke_ms        the slowest of the keystrokes of "record 7" typed one by one with
//                       the second source's chip on (the cards of the matches placed)
//   chip_ms             a source chip switched on
// Targets: built within the list's budget (50 ms, bench/addons/addons_list_bench.cpp),
// each keystroke under 1 ms.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/page/AddonScene.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "engine/platform/Sha256.h"
#include "support/ChildFigures.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

double SourcesCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

json SourceRecords(const std::string& prefix, std::size_t count, bool servedPictures) {
    json addons = json::array();
    for (std::size_t i = 0; i < count; ++i) {
        // A tenth of an added source's add-ons are the catalogue's too.
        const std::string file = (i % 10 == 0 ? std::string("r") : prefix) + std::to_string(i) + ".mcaddon";
        json record = AddonPagesTesting::Record(prefix + " record " + std::to_string(i), 3, 0, "1.20", file);
        if (servedPictures) {
            record["ModMainImage"] = "pictures/main.png";
            record["Images"] = {"pictures/main.png"};
        }
        addons.push_back(std::move(record));
    }
    return addons;
}

// A source as a first fetch leaves it: DATA/sources/FOLDER/current with the signed
// catalogue and its picture.
Addons::CatalogueSource KeepSource(const fs::path& data, const std::string& name, std::size_t count,
                                   const Addons::CatalogueSignature::KeyPair& keys) {
    Addons::CatalogueSource source{"https://" + name + ".example/catalogue.json", keys.publicKey, name, true};
    const fs::path current = Addons::CatalogueSources::Folder(data) / source.FolderName() / "current";
    fs::create_directories(current / "pictures");
    const std::string picture = FileBytes(AddonPagesTesting::kAssets / "addons/castle/1.png");
    std::ofstream(current / "pictures/main.png", std::ios::binary) << picture;
    Engine::Sha256 digest;
    digest.Update(picture.data(), picture.size());
    const json catalogue = {{"Name", name},
                            {"Version", 1},
                            {"addons", SourceRecords(name, count, true)},
                            {"PictureSha256", {{"pictures/main.png", digest.FinishHex()}}}};
    const std::string bytes = catalogue.dump();
    std::ofstream(current / "catalogue.json", std::ios::binary) << bytes;
    std::ofstream(current / "catalogue.json.sig") << Addons::CatalogueSignature::Sign(bytes, keys.privateKeyPem);
    std::ofstream(current / "etag") << "\"1\"";
    return source;
}

using Bench::Figures;
using Bench::InChild;

Figures MeasureSources(const fs::path& catalogue, std::size_t count) {
    Figures figures;
    Addons::Catalogue::SetCatalogueFile(catalogue);
    auto scene = std::make_unique<AddonPagesTesting::AddonScene>();
    scene->host.scene().FindTemplate("AddonsListPage")->GetComponent<Addons::AddonsListPage>()->nativeAdCardTemplate =
        {};
    const fs::path data = scene->host.host().paths().persistentDataPath;
    const auto keys = Addons::CatalogueSignature::GenerateKeyPair();
    Addons::CatalogueSources::Write(data,
                                    {KeepSource(data, "Second", count, keys), KeepSource(data, "Third", count, keys)});
    Addons::CatalogueSourceSet::ForgetAll();
    double start = SourcesCpuMs();
    const auto sources = Addons::CatalogueSourceSet::ForFolder(data);
    figures["sources_read_ms"] = SourcesCpuMs() - start;
    auto& filler = *scene->host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>();

    start = SourcesCpuMs();
    filler.ShowFilledPage();
    scene->host.RunFrames(1);
    figures["built_ms"] = SourcesCpuMs() - start;
    auto& page = scene->Top<Addons::AddonsListPage>();
    figures["shown"] = static_cast<double>(page.ShownCount());
    // The search folds its records a share a frame while the list shows.
    scene->host.RunFrames(120);

    const auto chips = page.SourceChips();
    if (chips.size() != 3) return figures;
    start = SourcesCpuMs();
    chips[1]->SetIsOn(true);
    scene->host.RunFrames(1);
    figures["chip_ms"] = SourcesCpuMs() - start;
    const std::string query = "record 7";
    double slowest = 0;
    for (std::size_t typed = 1; typed <= query.size(); ++typed) {
        start = SourcesCpuMs();
        page.searchField->SetText(query.substr(0, typed));
        scene->host.RunFrames(1);
        slowest = std::max(slowest, SourcesCpuMs() - start);
        figures["keystroke_" + std::to_string(typed) + "_ms"] = SourcesCpuMs() - start;
    }
    figures["keystroke_ms"] = slowest;
    figures["shown_after_keystrokes"] = static_cast<double>(page.ShownCount());
    return figures;
}

void BM_AddonListOfThreeSources(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Testing::TemporaryFolder folder;
    const fs::path catalogue = folder.path() / "catalogue.json";
    std::ofstream(catalogue) << json{{"addons", SourceRecords("r", count, false)}}.dump();
    for (auto _ : state) {
        const Figures figures = InChild([&] { return MeasureSources(catalogue, count); });
        if (figures.count("keystroke_ms") == 0) state.SkipWithError("the measuring process failed");
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_AddonListOfThreeSources)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
