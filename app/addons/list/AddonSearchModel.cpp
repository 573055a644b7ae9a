/*
 * Joins the search field, the kind and source chips and the two pickers into the rows the list
 * shows. A change in one of these controls leads to Apply, which takes matches from the index,
 * cuts them by source and lets the discovery apply version and order. FoldShare does part of the
 * index's work ahead of time, so that Apply has less to fold. When the records are reset,
 * SourceChanged drops what was derived from them.
 */
#include "app/addons/list/AddonSearchModel.h"

#include "app/localization/NowLanguage.h"

namespace Addons {

// The base is built before the members, so it gets a copy of the pointer and only _cards may move
// it.
AddonSearchModel::AddonSearchModel(std::shared_ptr<AddonCardsModel> cards)
    : FilterListModel(cards), _cards(std::move(cards)) {
    _index.Follow(_cards->Records());
}

void AddonSearchModel::Watch(Controls controls) {
    _controls = std::move(controls);
    _subscriptions.clear();
    // The subscriptions end with the model.
    if (Engine::InputField* field = _controls.field.Get())
        _subscriptions.push_back(field->onValueChanged.Listen([this](const std::string&) { Apply(); }));
    for (const auto& chip : _controls.chips) {
        if (chip) _subscriptions.push_back(chip->onValueChanged.Listen([this](bool) { Apply(); }));
    }
    _subscriptions.push_back(
        Language::NowLanguage::Instance().ListenOnLanguageChange([this](Localization::LanguageCode) {
            // Words and the name order are read in the current language, so a narrowed list is
            // worked out again.
            if (!ShowsAll()) Apply();
        }));
    // The discovery loads the kept version and order here, before the Apply below, so the first
    // rows already follow them.
    _discovery.Watch(_controls.versionPicker, _controls.sortPicker, [this] { Apply(); });
    ShowNothingFound(false);
    Apply();
}

std::string AddonSearchModel::Query() const { return _controls.field ? _controls.field->text() : std::string(); }

// A chip's position is its AddonKind value, so chip 1 is ResourcePack; a missing chip counts as
// off. The set holds four kinds, and a position beyond them makes set throw.
AddonSearchIndex::KindSet AddonSearchModel::SelectedKinds() const {
    AddonSearchIndex::KindSet kinds;
    for (std::size_t kind = 0; kind < _controls.chips.size(); ++kind)
        kinds.set(kind, _controls.chips[kind] && _controls.chips[kind]->isOn());
    return kinds;
}

void AddonSearchModel::SetSources(std::vector<Engine::Ref<Engine::Toggle>> chips,
                                  std::vector<std::uint16_t> sourceOfRow) {
    _sourceSubscriptions.clear();
    _sourceChips = std::move(chips);
    _sourceOfRow = std::move(sourceOfRow);
    // The subscriptions end with the model.
    for (const auto& chip : _sourceChips) {
        if (chip) _sourceSubscriptions.push_back(chip->onValueChanged.Listen([this](bool) { Apply(); }));
    }
    Apply();
}

bool AddonSearchModel::SourcesNarrow(std::vector<bool>& selected) const {
    bool any = false;
    selected.assign(_sourceChips.size(), false);
    for (std::size_t source = 0; source < _sourceChips.size(); ++source) {
        // A chip hidden in the hierarchy counts as off even when its toggle is on, so it cannot
        // narrow the list unseen.
        const bool on = _sourceChips[source] && _sourceChips[source]->isOn() &&
                        _sourceChips[source]->gameObject().activeInHierarchy();
        selected[source] = on;
        any = any || on;
    }
    return any;
}

bool AddonSearchModel::IsInUse() const {
    std::vector<bool> sources;
    return SelectedKinds().any() || Query().find_first_not_of(" \t") != std::string::npos || SourcesNarrow(sources);
}

void AddonSearchModel::Apply() {
    const bool searched = IsInUse();
    const bool narrowed = _discovery.Discovery().IsInUse();
    // Without a search the list is what the filler made; nothing to redo.
    if (!searched && !narrowed && ShowsAll()) return;
    const Localization::LanguageCode language = Language::NowLanguage::Instance().GetLanguage();
    std::vector<bool> sources;
    const bool sourced = SourcesNarrow(sources);
    std::vector<std::size_t> matches;
    if (searched) {
        const bool worded = Query().find_first_not_of(" \t") != std::string::npos;
        if (worded || SelectedKinds().any()) {
            matches = _index.Matches(Query(), SelectedKinds(), language);
        } else {
            // With only source chips on, every row is a candidate, and the index is spared folding
            // and scanning.
            matches.resize(_cards->Count());
            for (std::size_t row = 0; row < matches.size(); ++row) matches[row] = row;
        }
        if (sourced) {
            std::erase_if(matches, [&](std::size_t row) {
                // A row beyond the map counts as source 0. With the map {0, 1} and only chip 1 on,
                // row 1 stays while rows 0 and 2 go.
                const std::size_t source = row < _sourceOfRow.size() ? _sourceOfRow[row] : 0;
                return source >= sources.size() || !sources[source];
            });
        }
    }
    if (narrowed) {
        // Null means every row, so a search that found nothing must pass its empty list instead.
        SetOrderedRows(_discovery.Discovery().Narrow(_cards->Records(), searched ? &matches : nullptr, language));
    } else if (searched) {
        SetRows(std::move(matches));
    } else {
        // Nothing narrows the list any more, but it still shows the rows of an earlier search.
        ShowAll();
    }
    // A catalogue without records says so whatever the search (the page's own message).
    ShowNothingFound((searched || narrowed) && Count() == 0 && _cards->Count() > 0);
}

// The controls are cleared without notifying, or each one would run Apply on a half-cleared
// search; the one Apply at the end covers them all.
void AddonSearchModel::Forget() {
    if (Engine::InputField* field = _controls.field.Get()) {
        field->DeactivateInputField();
        field->SetTextWithoutNotify({});
    }
    for (const auto& chip : _controls.chips) {
        if (chip) chip->SetIsOnWithoutNotify(false);
    }
    for (const auto& chip : _sourceChips) {
        if (chip) chip->SetIsOnWithoutNotify(false);
    }
    ShowAll();
    ShowNothingFound(false);
    // The version and the order stay as the user chose them.
    Apply();
}

void AddonSearchModel::FoldShare() {
    // This comes before the field check because the version picker works without a search field.
    _discovery.Refresh(_cards->Records());
    if (!_controls.field) return;
    const Localization::LanguageCode language = Language::NowLanguage::Instance().GetLanguage();
    if (!_index.IsPrepared(language)) _index.Prepare(language, kRecordsFoldedPerFrame);
}

void AddonSearchModel::SourceChanged(const Engine::ListChange& change) {
    // Records emptied or rewritten are folded anew.
    if (change.kind == Engine::ListChange::Kind::Reset) {
        // The index and the discovery drop their old work before the base handles the change, so
        // rows worked out from then on use the new records.
        _index.Follow(_cards->Records());
        _discovery.Forget();
    }
    FilterListModel::SourceChanged(change);
}

void AddonSearchModel::ShowNothingFound(bool shown) {
    if (Engine::GameObject* text = _controls.nothingFound.Get(); text && text->activeSelf() != shown)
        text->SetActive(shown);
}

}  // namespace Addons
