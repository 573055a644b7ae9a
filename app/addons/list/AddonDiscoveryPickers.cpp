/*
 * Fills two dropdowns, one with the versions the records name and one with the fixed orders, and
 * carries each pick into the discovery, the settings and the caller's callback. Watch comes first:
 * it loads the kept choices and hooks the events. Refresh then rebuilds the version rows as the
 * records grow. Both Show methods redraw from _choices and _discovery without raising a change
 * event, so a redraw never counts as a pick.
 */
#include "app/addons/list/AddonDiscoveryPickers.h"

#include <algorithm>

#include "app/localization/NowLanguage.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/ui/RectTransform.h"

namespace Addons {
namespace {

using Localization::LanguageCode;

// The most versions the picker offers; older ones are rarely played.
constexpr std::size_t kMostVersionChoices = 8;

struct PickerTexts {
    const char* english;
    const char* russian;
    const char* indonesian;
    const char* portuguese;
    const char* spanish;
};

// A language without a column of its own gets the English text.
std::string In(const PickerTexts& texts, LanguageCode language) {
    switch (language) {
        case LanguageCode::Russian:
            return texts.russian;
        case LanguageCode::Indonesian:
            return texts.indonesian;
        case LanguageCode::Portuguese:
            return texts.portuguese;
        case LanguageCode::Spanish:
            return texts.spanish;
        default:
            return texts.english;
    }
}

LanguageCode Now() { return Language::NowLanguage::Instance().GetLanguage(); }

void Keep(const char* key, int value) {
    try {
        Engine::Host::Current().settings().SetInt(key, value);
    } catch (const Engine::Exception& e) {
        // A read-only or full data folder: the choice holds for this run.
        Engine::Log::Warning("the list's {} cannot be saved, it holds for this run only: {}", key, e.what());
    }
}

}  // namespace

std::string AddonDiscoveryPickers::AllVersionsText(LanguageCode language) {
    return In({"All versions", "Все версии", "Semua versi", "Todas as versões", "Todas las versiones"}, language);
}

std::string AddonDiscoveryPickers::SortText(AddonSort sort, LanguageCode language) {
    // The rows stand in the order of AddonSort's values, because the value is the index. A new
    // order needs its row at the same position and a higher kAddonSortCount.
    static constexpr PickerTexts kSorts[kAddonSortCount] = {
        {"Catalogue order", "Как в каталоге", "Urutan katalog", "Ordem do catálogo", "Orden del catálogo"},
        {"Name", "По названию", "Nama", "Nome", "Nombre"},
        {"Newest", "Сначала новые", "Terbaru", "Mais recentes", "Más recientes"},
        {"Smallest", "Сначала малые", "Terkecil", "Menores", "Más pequeños"},
    };
    return In(kSorts[static_cast<int>(sort)], language);
}

void AddonDiscoveryPickers::Watch(Engine::Ref<Engine::Dropdown> versions, Engine::Ref<Engine::Dropdown> sort,
                                  std::function<void()> changed) {
    _versions = std::move(versions);
    _sort = std::move(sort);
    _changed = std::move(changed);
    // Dropping the earlier subscriptions keeps a second Watch from handling each pick twice.
    _subscriptions.clear();
    const Engine::SettingsStore& settings = Engine::Host::Current().settings();
    // Without a version picker the kept version is left out, or the list would be narrowed with no
    // control to widen it again.
    _discovery.SetVersion(_versions ? GameVersion::FromPacked(settings.GetInt(kVersionKey, 0)) : std::nullopt);
    // A stored number outside 0 to 3 becomes the catalogue order, so SortText is never asked for a
    // row it lacks.
    const int kept = settings.GetInt(kSortKey, 0);
    _discovery.SetSort(_sort && kept >= 0 && kept < kAddonSortCount ? static_cast<AddonSort>(kept)
                                                                    : AddonSort::Catalogue);
    // The subscriptions end with this object, which the search model owns.
    if (Engine::Dropdown* picker = _versions.Get())
        _subscriptions.push_back(picker->onValueChanged.Listen([this](int index) { VersionPicked(index); }));
    if (Engine::Dropdown* picker = _sort.Get())
        _subscriptions.push_back(picker->onValueChanged.Listen([this](int index) { SortPicked(index); }));
    _subscriptions.push_back(Language::NowLanguage::Instance().ListenOnLanguageChange([this](LanguageCode) {
        ShowVersions();
        ShowSorts();
    }));
    // No list has this size, so the next Refresh reads the records even when there are none, and
    // adds the kept version to the choices.
    _recordsSeen = static_cast<std::size_t>(-1);
    ShowVersions();
    ShowSorts();
}

void AddonDiscoveryPickers::Refresh(const std::vector<AddonPageDataPtr>& records) {
    // Only the count tells that something is new. Records rewritten at the same length go
    // unnoticed unless Forget runs first.
    if (!_versions || records.size() == _recordsSeen) return;
    _recordsSeen = records.size();
    std::vector<GameVersion> named = _discovery.NamedVersions(records);
    // The versions come newest first, so the cut drops the oldest.
    if (named.size() > kMostVersionChoices) named.resize(kMostVersionChoices);
    // A kept version that the cut dropped, or that no record names, is added back as a possible
    // ninth choice. Sorting through reverse iterators restores newest first: 1.21, 1.20 and a kept
    // 1.16 stay in that order.
    if (const auto& kept = _discovery.Version(); kept && std::find(named.begin(), named.end(), *kept) == named.end()) {
        named.push_back(*kept);
        std::sort(named.rbegin(), named.rend());
    }
    if (named == _choices) return;
    _choices = std::move(named);
    ShowVersions();
}

void AddonDiscoveryPickers::Forget() {
    _discovery.Forget();
    _recordsSeen = static_cast<std::size_t>(-1);
}

void AddonDiscoveryPickers::ShowVersions() {
    Engine::Dropdown* picker = _versions.Get();
    if (!picker) return;
    std::vector<Engine::Dropdown::OptionData> options;
    options.reserve(_choices.size() + 1);
    options.push_back({AllVersionsText(Now()), nullptr});
    int selected = 0;
    for (std::size_t i = 0; i < _choices.size(); ++i) {
        options.push_back({_choices[i].ToString(), nullptr});
        // Row 0 is "All versions", so choice i is row i + 1: _choices[2] is row 3.
        if (_discovery.Version() && *_discovery.Version() == _choices[i]) selected = static_cast<int>(i) + 1;
    }
    FitList(*picker, options.size());
    picker->SetOptions(std::move(options));
    // The index counts rows of the new options, so it is set after them. Notifying here would run
    // VersionPicked, which saves and calls back.
    picker->SetValueWithoutNotify(selected);
    picker->RefreshShownValue();
}

void AddonDiscoveryPickers::ShowSorts() {
    Engine::Dropdown* picker = _sort.Get();
    if (!picker) return;
    std::vector<Engine::Dropdown::OptionData> options;
    options.reserve(kAddonSortCount);
    for (int sort = 0; sort < kAddonSortCount; ++sort)
        options.push_back({SortText(static_cast<AddonSort>(sort), Now()), nullptr});
    FitList(*picker, options.size());
    picker->SetOptions(std::move(options));
    picker->SetValueWithoutNotify(static_cast<int>(_discovery.Sort()));
    picker->RefreshShownValue();
}

void AddonDiscoveryPickers::FitList(Engine::Dropdown& picker, std::size_t options) {
    // The open list is as tall as its rows.
    Engine::RectTransform* list = picker.listTemplate.Get();
    Engine::RectTransform* row = picker.itemTemplate.Get();
    if (!list || !row) return;
    // Four rows of height 30 give a list 120 high; the width stays as it was.
    list->SetSizeDelta({list->sizeDelta().x, row->sizeDelta().y * static_cast<float>(options)});
}

void AddonDiscoveryPickers::VersionPicked(int index) {
    std::optional<GameVersion> version;
    // Row 3 gives _choices[2]. Row 0 or an index outside the choices leaves the version empty,
    // which shows every version.
    if (index > 0 && static_cast<std::size_t>(index) <= _choices.size())
        version = _choices[static_cast<std::size_t>(index) - 1];
    _discovery.SetVersion(version);
    Keep(kVersionKey, version ? version->Packed() : 0);
    // The callback comes last, so it already finds the new choice in the discovery.
    if (_changed) _changed();
}

void AddonDiscoveryPickers::SortPicked(int index) {
    const AddonSort sort = index >= 0 && index < kAddonSortCount ? static_cast<AddonSort>(index) : AddonSort::Catalogue;
    _discovery.SetSort(sort);
    Keep(kSortKey, static_cast<int>(sort));
    if (_changed) _changed();
}

}  // namespace Addons
