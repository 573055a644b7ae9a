// The add-on list's search over 10,000 records: the CPU time of one keystroke (the
// query folded, every record's folded text scanned, the matches listed) as the user
// types "castle" letter by letter and erases it again, the cost of folding every
// record at once, and the share of it that the shown list does in a frame so that
// the first keystroke finds them folded. Target: a keystroke ≤ 5 ms CPU.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/addons/list/AddonDiscovery.h"
#include "app/addons/list/AddonSearchIndex.h"
#include "app/addons/sources/CatalogueSources.h"

namespace {

using Localization::LanguageCode;

// Records with names and descriptions in five languages, a few words each, Latin
// and Cyrillic with accents, of the four kinds.
std::vector<Addons::AddonPageDataPtr> Records(std::size_t count) {
    static const char* themes[] = {"Castle", "Forest", "Château", "Замок", "Dragão", "Village", "Ocean", "Sky"};
    static const char* kinds[] = {".mcaddon", ".mcpack", ".mcworld", "_skins.mcpack"};
    std::vector<Addons::AddonPageDataPtr> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto record = std::make_shared<Addons::AddonPageData>();
        const std::string theme = themes[i % 8];
        const std::string n = std::to_string(i);
        for (LanguageCode language : {LanguageCode::English, LanguageCode::Russian, LanguageCode::Portuguese,
                                      LanguageCode::Spanish, LanguageCode::Indonesian}) {
            record->AddonName.push_back({language, std::string(theme).append(" Pack ").append(n)});
            record->LocalizedDescriptions.push_back(
                {language, std::string("A ")
                               .append(theme)
                               .append(" with towers, bridges and a secret room number ")
                               .append(n)
                               .append(". Éclairé.")});
        }
        record->ModFileName = "addon" + n + kinds[i % 4];
        record->SupportedVersions = i % 5 == 0 ? "" : "1." + std::to_string(16 + i % 5) + " \xE2\x80\x93 1.21";
        record->FileSize = std::to_string(i % 97) + "." + std::to_string(i % 10);
        records.push_back(std::move(record));
    }
    return records;
}

void BM_SearchKeystroke(benchmark::State& state) {
    Addons::AddonSearchIndex index;
    index.SetRecords(Records(static_cast<std::size_t>(state.range(0))));
    index.Matches("", {}, LanguageCode::English);  // folded once, when the search is first used
    const std::vector<std::string> queries{"c", "ca", "cas", "cast", "castl", "castle", "castl", "cast", "cas", "ca"};
    std::size_t at = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = index.Matches(queries[at], {}, LanguageCode::English).size();
        benchmark::DoNotOptimize(shown);
        at = (at + 1) % queries.size();
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SearchKeystrokeWithKind(benchmark::State& state) {
    Addons::AddonSearchIndex index;
    index.SetRecords(Records(10000));
    Addons::AddonSearchIndex::KindSet worlds;
    worlds.set(static_cast<std::size_t>(Addons::AddonKind::World));
    index.Matches("", worlds, LanguageCode::Russian);
    for (auto _ : state) benchmark::DoNotOptimize(index.Matches("замок", worlds, LanguageCode::Russian).size());
}
BENCHMARK(BM_SearchKeystrokeWithKind)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A keystroke with a game version chosen and the list ordered by name: the search's
// scan, then one pass over the records in the order made once. Target: ≤ 1 ms CPU.
void BM_SearchKeystrokeWithVersionAndOrder(benchmark::State& state) {
    const auto records = Records(10000);
    Addons::AddonSearchIndex index;
    index.SetRecords(records);
    Addons::AddonDiscovery discovery;
    discovery.SetVersion(Addons::GameVersion::Parse("1.19"));
    discovery.SetSort(static_cast<Addons::AddonSort>(state.range(0)));
    {
        const auto first = index.Matches("", {}, LanguageCode::English);
        discovery.Narrow(records, &first, LanguageCode::English);  // the order and the mask, made once
    }
    const std::vector<std::string> queries{"c", "ca", "cas", "cast", "castl", "castle", "castl", "cast", "cas", "ca"};
    std::size_t at = 0;
    for (auto _ : state) {
        const auto matches = index.Matches(queries[at], {}, LanguageCode::English);
        benchmark::DoNotOptimize(discovery.Narrow(records, &matches, LanguageCode::English).size());
        at = (at + 1) % queries.size();
    }
}
BENCHMARK(BM_SearchKeystrokeWithVersionAndOrder)
    ->Arg(static_cast<int>(Addons::AddonSort::Catalogue))
    ->Arg(static_cast<int>(Addons::AddonSort::Name))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Making the order by name for 10,000 records (once a language, when it is chosen).
void BM_OrderByNameFirstUse(benchmark::State& state) {
    const auto records = Records(10000);
    for (auto _ : state) {
        Addons::AddonDiscovery discovery;
        discovery.SetSort(Addons::AddonSort::Name);
        benchmark::DoNotOptimize(discovery.Narrow(records, nullptr, LanguageCode::English).size());
    }
}
BENCHMARK(BM_OrderByNameFirstUse)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Three sources of 10,000 records each, a third of them files the first source has
// too, merged into one list (once a swap). Target: within the list's 50 ms build.
void BM_MergeThreeSources(benchmark::State& state) {
    const auto first = Records(10000);
    auto second = Records(10000);
    auto third = Records(10000);
    for (std::size_t i = 0; i < 10000; ++i) {
        if (i % 3 == 0) continue;
        auto renamed = std::make_shared<Addons::AddonPageData>(*second[i]);
        renamed->ModFileName = "b" + renamed->ModFileName;
        second[i] = renamed;
        auto other = std::make_shared<Addons::AddonPageData>(*third[i]);
        other->ModFileName = "c" + other->ModFileName;
        third[i] = other;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Addons::CatalogueSources::Merge({first, second, third}).size());
}
BENCHMARK(BM_MergeThreeSources)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SearchFirstUse(benchmark::State& state) {
    const auto records = Records(10000);
    for (auto _ : state) {
        Addons::AddonSearchIndex index;
        index.SetRecords(records);
        benchmark::DoNotOptimize(index.Matches("c", {}, LanguageCode::English).size());
    }
}
BENCHMARK(BM_SearchFirstUse)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The list's share of folding in one frame while it is shown (400 records).
void BM_SearchFoldShareOfAFrame(benchmark::State& state) {
    const auto records = Records(10000);
    Addons::AddonSearchIndex index;
    index.Follow(records);
    for (auto _ : state) {
        if (index.Prepare(LanguageCode::English, 400)) index.Follow(records);
    }
}
BENCHMARK(BM_SearchFoldShareOfAFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
