#pragma once
// The list of add-ons: the catalogue's records, in catalogue order, as cards in a
// vertical list (Engine::ListView) that has cards only for the records in view.
// What the list shows comes through three models: the records with their cards
// (AddonCardsModel), the search field and kind chips above the list that narrow
// them (AddonSearchModel; "No add-ons found" when they leave none of a catalogue
// that has records, emptyCatalogueText when it has none), and native-ad cards after the third card and every
// eighth after it (NativeSlotsModel). A tap on a card opens its record's add-on
// page (AddonsListCardData). A page that goes back to its pool parks its cards
// and forgets its search; the next filling hands the same cards out in the same
// order.
//
//   AddonsListPage& page = filler.GetFreeWithFillData();   // AddCardsData(records)
//   page.ShowWithPagesController();

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonCardsModel.h"
#include "app/addons/list/AddonSearchModel.h"
#include "app/addons/list/AddonsListCardData.h"
#include "app/addons/list/NativeSlotsModel.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace Addons {

class AddonsListPage : public UI::PooledPage<AddonsListPage, UI::UISimplePage> {
    ENGINE_COMPONENT(AddonsListPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::ScrollRect> addonsScrollRect;
    Engine::Ref<AddonsListCardData> cardTemplate;
    // The search above the list (all optional).
    Engine::Ref<Engine::InputField> searchField;
    Engine::Ref<Engine::Toggle> addonChip;
    Engine::Ref<Engine::Toggle> resourcePackChip;
    Engine::Ref<Engine::Toggle> worldChip;
    Engine::Ref<Engine::Toggle> skinChip;
    Engine::Ref<Engine::GameObject> noAddonsFoundText;
    // Optional: the row of source chips under the kind chips (a horizontal scroll view
    // and its content). Shown with two sources or more, it moves the pickers and the
    // list down by its height; without it the source chips join the kind chips' row.
    Engine::Ref<Engine::GameObject> sourceChipsRow;
    Engine::Ref<Engine::GameObject> sourceChipsContent;
    float sourceChipWidth = 260;
    // The game version filter and the order (AddonDiscoveryPickers; optional).
    Engine::Ref<Engine::Dropdown> versionPicker;
    Engine::Ref<Engine::Dropdown> sortPicker;
    // Shown while the page was given no record at all.
    Engine::Ref<Engine::GameObject> emptyCatalogueText;
    Engine::Ref<Ads::NativeComponentsContainer> nativeAdCardTemplate;
    int firstNativeAdCardAfter = 3;
    int nativeAdCardEvery = 8;

    Engine::Event<> OnBackButtonClick;

    // Appends the record after the ones already listed (while a search is in use,
    // it is shown only when it matches); it gets a card when it comes into view.
    void AddCardData(AddonPageDataPtr addonPageData);
    // The same for each of the records, in order, at the cost of one.
    void AddCardsData(const std::vector<AddonPageDataPtr>& records);
    // A chip per source beside the kind chips (made like addonChip, after it), named
    // as given, and the source of each record by its row; no chips for fewer than two
    // sources.
    void SetSources(const std::vector<std::string>& names, std::vector<std::uint16_t> sourceOfRow);
    // The source chips in use (tests, scripts).
    std::vector<Engine::Ref<Engine::Toggle>> SourceChips() const;
    // Forgets the records and parks every card in use, keeping their order for the
    // next filling.
    void ClearAddonDataCards();

    // The records the list shows (all, or those the search leaves).
    std::size_t ShownCount() const { return _search ? _search->Count() : 0; }
    // The cards in view, top to bottom: they show the shown records from FirstCardIndex() on.
    std::vector<Engine::Ref<AddonsListCardData>> CardsInUse() const;
    std::size_t FirstCardIndex() const;
    // Every card object the page has made, in use or parked.
    std::size_t CardObjectCount() const { return _list ? _list->SharedViewCount() : 0; }
    // Brings the cards in line with the scroll position (the scroll view's moves do).
    void RefreshWindow() {
        if (_list) _list->Refresh();
    }
    // The native-ad cards in view, and every one the page has made.
    std::vector<Ads::NativeComponentsContainer*> NativeCardsInUse() const;
    std::size_t NativeCardObjectCount() const { return _slots ? _slots->CardCount() : 0; }

    // Shows the cards of the records that match the search field and the chips.
    void ApplySearch() {
        if (_search) _search->Apply();
    }
    bool IsSearchInUse() const { return _search && _search->IsInUse(); }

    static void Describe(Engine::TypeBuilder<AddonsListPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;
    void LateUpdate() override;

private:
    // The list and its models, made on first use.
    void MakeList();
    void ShowEmptyCatalogue(bool shown);

    std::shared_ptr<AddonCardsModel> _cards;
    std::shared_ptr<AddonSearchModel> _search;
    std::shared_ptr<NativeSlotsModel> _slots;
    Engine::Ref<Engine::ListView> _list;
    // Every source chip made, in use or hidden.
    std::vector<Engine::Ref<Engine::Toggle>> _sourceChips;
    std::size_t _sourceChipsInUse = 0;
    // Where the controls under the source row stand while it is hidden.
    struct Placed {
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Vector2 position;
        Engine::Vector2 size;
    };
    std::vector<Placed> _underSourceRow;
    void ShowSourceRow(bool shown);
};

}  // namespace Addons
