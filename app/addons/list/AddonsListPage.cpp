/*
 * Fills the list page with one card per record and takes the cards back for reuse. AddCardData
 * moves a card from the free queue, or a new copy of the template, into the list of cards in use.
 * ResetPage sends those cards back through ClearAddonDataCards. Cards leave the queue at the front
 * and return at the back, which keeps their order from one filling to the next.
 */
#include "app/addons/list/AddonsListPage.h"

#include "app/screens/ScrollContentReset.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Host.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonsListPage)

void AddonsListPage::Describe(Engine::TypeBuilder<AddonsListPage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &AddonsListPage::backButton);
    type.Field("addonsScrollRect", &AddonsListPage::addonsScrollRect);
    type.Field("cardTemplate", &AddonsListPage::cardTemplate);
}

void AddonsListPage::WireButtons() { WireCloseButton(backButton, OnBackButtonClick); }

void AddonsListPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(addonsScrollRect.Get());
    ClearAddonDataCards();
}

void AddonsListPage::ClearEvents() { OnBackButtonClick.Clear(); }

void AddonsListPage::AddCardData(AddonPageDataPtr addonPageData) {
    // Checked before a card is taken, so a failure here leaves both card lists as they were.
    if (!addonsScrollRect || !addonsScrollRect->content) {
        throw Engine::InvalidOperationException("add-on list \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field addonsScrollRect)");
    }
    Engine::GameObject& content = addonsScrollRect->content->gameObject();
    AddonsListCardData* card = nullptr;
    // With cards A and B parked, the first record takes A, the second takes B, and a third finds
    // the queue empty and makes a new card.
    while (!card && !_freeCards.empty()) {
        card = _freeCards.front().Get();  // a card destroyed meanwhile is dropped
        _freeCards.pop_front();
    }
    if (!card) {
        if (!cardTemplate) {
            throw Engine::InvalidOperationException("add-on list \"" + gameObject().Path() +
                                                    "\" has no card template (field cardTemplate)");
        }
        card = &Engine::Host::Current().scene().Instantiate(cardTemplate, &content);
    }
    card->gameObject().SetActive(true);
    // Last among the content's children, with its own layout values, so the content's
    // layout places it after the cards already there.
    card->transform().SetParent(&content.transform(), false);
    card->transform().SetAsLastSibling();
    card->SetAddonPageData(std::move(addonPageData));
    _cardsInUse.emplace_back(card);
}

void AddonsListPage::ClearAddonDataCards() {
    // Cards destroyed while in use are skipped, so the queue receives living ones in display
    // order.
    for (const auto& card : _cardsInUse) {
        if (!card) continue;
        card->gameObject().SetActive(false);
        _freeCards.push_back(card);
    }
    _cardsInUse.clear();
}

}  // namespace Addons
