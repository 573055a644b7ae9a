#pragma once
// The list of add-ons: one card per catalogue record, in catalogue order, in a
// vertical scroll view. Cards are made from the card template only when no parked
// card is free, and parked (inactive) when the page goes back to its pool, so their
// number grows to the largest catalogue shown and stays there; a refill hands the same
// card objects out in the same order.
//
//   AddonsListPage& page = filler.GetFreeWithFillData();   // AddCardData per record
//   page.ShowWithPagesController();

#include <deque>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonsListCardData.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace Addons {

class AddonsListPage : public UI::PooledPage<AddonsListPage, UI::UISimplePage> {
    ENGINE_COMPONENT(AddonsListPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::ScrollRect> addonsScrollRect;
    Engine::Ref<AddonsListCardData> cardTemplate;

    Engine::Event<> OnBackButtonClick;

    // Appends one card for the record, after the cards already shown.
    void AddCardData(AddonPageDataPtr addonPageData);
    // Parks every card in use, keeping their order for the next filling.
    void ClearAddonDataCards();

    const std::vector<Engine::Ref<AddonsListCardData>>& CardsInUse() const { return _cardsInUse; }
    // Every card object the page has made, in use or parked.
    std::size_t CardObjectCount() const { return _cardsInUse.size() + _freeCards.size(); }

    static void Describe(Engine::TypeBuilder<AddonsListPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;

private:
    std::deque<Engine::Ref<AddonsListCardData>> _freeCards;
    std::vector<Engine::Ref<AddonsListCardData>> _cardsInUse;
};

}  // namespace Addons
