#pragma once
// The list of add-ons: one card per catalogue record, in catalogue order, in a
// vertical scroll view. Cards are made from the card template only when no parked
// card is free, and parked (inactive) when the page goes back to its pool, so their
// number grows to the largest catalogue shown and stays there; a refill hands the same
// card objects out in the same order.
//
// Above the list, an optional search field and kind chips narrow the cards: as the
// user types or flips a chip the page asks its AddonSearchIndex which records match
// (case- and accent-insensitive over the name and description in the current
// language) and shows their cards, in catalogue order, with the list back at its
// top; "No add-ons found" (noAddonsFoundText) is shown when a search or a chip
// leaves no card. Until either is used the page shows every record it was given,
// exactly as without them, and a page that goes back to its pool forgets both.
//
//   AddonsListPage& page = filler.GetFreeWithFillData();   // AddCardData per record
//   page.ShowWithPagesController();

#include <deque>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonSearchIndex.h"
#include "app/addons/list/AddonsListCardData.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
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

    Engine::Event<> OnBackButtonClick;

    // Appends one card for the record, after the cards already shown (while a search
    // is in use, only when the record matches it).
    void AddCardData(AddonPageDataPtr addonPageData);
    // Parks every card in use, keeping their order for the next filling.
    void ClearAddonDataCards();

    const std::vector<Engine::Ref<AddonsListCardData>>& CardsInUse() const { return _cardsInUse; }
    // Every card object the page has made, in use or parked.
    std::size_t CardObjectCount() const { return _cardsInUse.size() + _freeCards.size(); }

    // Shows the cards of the records that match the search field and the chips.
    void ApplySearch();
    bool IsSearchInUse() const;

    static void Describe(Engine::TypeBuilder<AddonsListPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;

private:
    void PlaceCard(AddonPageDataPtr addonPageData);
    AddonSearchIndex::KindSet SelectedKinds() const;
    std::string Query() const;
    void ShowNoAddonsFound(bool shown);

    // Every record the page was given, for the search; the cards show the matching ones.
    std::vector<AddonPageDataPtr> _records;
    AddonSearchIndex _index;
    bool _indexStale = true;
    bool _filtered = false;
    std::vector<Engine::Subscription> _searchSubscriptions;
    std::deque<Engine::Ref<AddonsListCardData>> _freeCards;
    std::vector<Engine::Ref<AddonsListCardData>> _cardsInUse;
};

}  // namespace Addons
