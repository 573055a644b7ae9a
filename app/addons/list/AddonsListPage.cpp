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
    type.Field("nativeAdCardTemplate", &AddonsListPage::nativeAdCardTemplate);
    type.Field("firstNativeAdCardAfter", &AddonsListPage::firstNativeAdCardAfter);
    type.Field("nativeAdCardEvery", &AddonsListPage::nativeAdCardEvery);
}

void AddonsListPage::WireButtons() { WireCloseButton(backButton, OnBackButtonClick); }

void AddonsListPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(addonsScrollRect.Get());
    ClearAddonDataCards();
}

void AddonsListPage::ClearEvents() { OnBackButtonClick.Clear(); }

void AddonsListPage::AddCardData(AddonPageDataPtr addonPageData) {
    if (!addonsScrollRect || !addonsScrollRect->content) {
        throw Engine::InvalidOperationException("add-on list \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field addonsScrollRect)");
    }
    Engine::GameObject& content = addonsScrollRect->content->gameObject();
    AddonsListCardData* card = nullptr;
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

    const auto shown = static_cast<long long>(_cardsInUse.size());
    const long long first = firstNativeAdCardAfter;
    const long long every = nativeAdCardEvery;
    if (nativeAdCardTemplate && first > 0 && shown >= first &&
        (shown == first || (every > 0 && (shown - first) % every == 0)))
        PlaceNativeCard(_nativeCardsInUse++, content);
}

void AddonsListPage::PlaceNativeCard(std::size_t slot, Engine::GameObject& content) {
    if (_nativeCards.size() <= slot) _nativeCards.resize(slot + 1);
    Engine::Ref<Ads::NativeComponentsContainer>& native = _nativeCards[slot];
    // Made only for a slot that has none (or lost its card): a new card waits for an
    // ad of its own, hidden, and shows itself when it has one.
    if (!native) native = &Engine::Host::Current().scene().Instantiate(nativeAdCardTemplate, &content);
    native->transform().SetParent(&content.transform(), false);
    native->transform().SetAsLastSibling();
    if (native->IsFilled()) native->gameObject().SetActive(true);
}

std::vector<Ads::NativeComponentsContainer*> AddonsListPage::NativeCardsInUse() const {
    std::vector<Ads::NativeComponentsContainer*> cards;
    for (std::size_t i = 0; i < _nativeCardsInUse && i < _nativeCards.size(); ++i)
        if (_nativeCards[i]) cards.push_back(_nativeCards[i].Get());
    return cards;
}

void AddonsListPage::ClearAddonDataCards() {
    for (const auto& card : _cardsInUse) {
        if (!card) continue;
        card->gameObject().SetActive(false);
        _freeCards.push_back(card);
    }
    _cardsInUse.clear();
    // A filled native card hides with the list; one still waiting is hidden already
    // or hides itself on its first frame, and must stay free to do so.
    for (std::size_t i = 0; i < _nativeCardsInUse && i < _nativeCards.size(); ++i) {
        if (_nativeCards[i] && _nativeCards[i]->IsFilled()) _nativeCards[i]->gameObject().SetActive(false);
    }
    _nativeCardsInUse = 0;
}

}  // namespace Addons
