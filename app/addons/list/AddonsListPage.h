#pragma once
// The list of add-ons: one card per catalogue record, in catalogue order, in a
// vertical scroll view. Cards are made from the card template only when no parked
// card is free, and parked (inactive) when the page goes back to its pool, so their
// number grows to the largest catalogue shown and stays there; a refill hands the same
// card objects out in the same order.
//
//   AddonsListPage& page = filler.GetFreeWithFillData();   // AddCardData per record
//   page.ShowWithPagesController();
//
// With a nativeAdCardTemplate, a native-ad card follows the add-on card number
// firstNativeAdCardAfter (3) and every nativeAdCardEvery (8) cards after that. A
// native card keeps the ad it was given for its whole life, so native cards are
// made once per slot and kept beside the list: each filling puts the same ones in
// the same places, and parking hides the filled ones. A card still waiting for its
// ad hides itself (its loading option), which leaves the list as it would be
// without it.

#include <deque>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonsListCardData.h"
#include "app/ads/native/NativeComponentsContainer.h"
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
    Engine::Ref<Ads::NativeComponentsContainer> nativeAdCardTemplate;
    int firstNativeAdCardAfter = 3;
    int nativeAdCardEvery = 8;

    Engine::Event<> OnBackButtonClick;

    // Appends one card for the record, after the cards already shown.
    void AddCardData(AddonPageDataPtr addonPageData);
    // Parks every card in use, keeping their order for the next filling.
    void ClearAddonDataCards();

    const std::vector<Engine::Ref<AddonsListCardData>>& CardsInUse() const { return _cardsInUse; }
    // Every card object the page has made, in use or parked.
    std::size_t CardObjectCount() const { return _cardsInUse.size() + _freeCards.size(); }
    // The native-ad cards placed in the list now, in list order.
    std::vector<Ads::NativeComponentsContainer*> NativeCardsInUse() const;

    static void Describe(Engine::TypeBuilder<AddonsListPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;

private:
    void PlaceNativeCard(std::size_t slot, Engine::GameObject& content);

    std::deque<Engine::Ref<AddonsListCardData>> _freeCards;
    std::vector<Engine::Ref<AddonsListCardData>> _cardsInUse;
    // One per slot ever used, kept for the page's life.
    std::vector<Engine::Ref<Ads::NativeComponentsContainer>> _nativeCards;
    std::size_t _nativeCardsInUse = 0;
};

}  // namespace Addons
