#pragma once
// The search above the add-on list, as a filter of its records: the search
// field's words and the kind chips that are on (AddonSearchIndex: case- and
// accent-insensitive over the name and description in the current language) leave
// the records that match, in catalogue order; "No add-ons found" shows when they
// leave none. Until the field or a chip is used the filter shows every record,
// exactly as without it. A record added meanwhile shows only when it matches, and
// a language change searches again.
//
//   auto search = std::make_shared<Addons::AddonSearchModel>(cards);
//   search->Watch({searchField, {addonChip, resourcePackChip, worldChip, skinChip}, noAddonsFoundText});
//   search->FoldShare();   // once a frame while the list shows

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/addons/list/AddonCardsModel.h"
#include "app/addons/list/AddonDiscoveryPickers.h"
#include "app/addons/list/AddonSearchIndex.h"
#include "engine/core/Event.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FilterListModel.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace Addons {

class AddonSearchModel final : public Engine::FilterListModel {
public:
    struct Controls {
        Engine::Ref<Engine::InputField> field;
        // By AddonKind: add-ons, resource packs, worlds, skins.
        std::array<Engine::Ref<Engine::Toggle>, 4> chips;
        Engine::Ref<Engine::GameObject> nothingFound;
        // The game version and the order (AddonDiscoveryPickers; optional).
        Engine::Ref<Engine::Dropdown> versionPicker;
        Engine::Ref<Engine::Dropdown> sortPicker;
    };

    explicit AddonSearchModel(std::shared_ptr<AddonCardsModel> cards);

    // Searches as the controls change (all optional), for as long as the model lives.
    void Watch(Controls controls);
    // The source chips (one per source, in the sources' order) and the source of each
    // record by its row (rows past the end are of the first source). With any chip
    // on, only the records of the sources whose chips are on show.
    void SetSources(std::vector<Engine::Ref<Engine::Toggle>> chips, std::vector<std::uint16_t> sourceOfRow);
    // Shows the records that the field and the chips leave.
    void Apply();
    bool IsInUse() const;
    // The version filter and the order, which outlast Forget.
    AddonDiscoveryPickers& Discovery() { return _discovery; }
    // Empties the field and turns the chips off, without searching.
    void Forget();
    // Folds a share of the records for the language shown, so that a keystroke only scans.
    void FoldShare();

protected:
    void SourceChanged(const Engine::ListChange& change) override;
    void Refilter() override { Apply(); }

private:
    std::string Query() const;
    AddonSearchIndex::KindSet SelectedKinds() const;
    // Whether a source chip is on, and which are.
    bool SourcesNarrow(std::vector<bool>& selected) const;
    void ShowNothingFound(bool shown);

    static constexpr std::size_t kRecordsFoldedPerFrame = 400;
    std::shared_ptr<AddonCardsModel> _cards;
    AddonSearchIndex _index;
    AddonDiscoveryPickers _discovery;
    Controls _controls;
    std::vector<Engine::Subscription> _subscriptions;
    std::vector<Engine::Ref<Engine::Toggle>> _sourceChips;
    std::vector<std::uint16_t> _sourceOfRow;
    std::vector<Engine::Subscription> _sourceSubscriptions;
};

}  // namespace Addons
