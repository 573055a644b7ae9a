#include "app/addons/list/AddonsListPage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/localization/NowLanguage.h"
#include "app/screens/ScrollContentReset.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonsListPage)

void AddonsListPage::Describe(Engine::TypeBuilder<AddonsListPage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &AddonsListPage::backButton);
    type.Field("addonsScrollRect", &AddonsListPage::addonsScrollRect);
    type.Field("cardTemplate", &AddonsListPage::cardTemplate);
    type.Field("searchField", &AddonsListPage::searchField);
    type.Field("addonChip", &AddonsListPage::addonChip);
    type.Field("resourcePackChip", &AddonsListPage::resourcePackChip);
    type.Field("worldChip", &AddonsListPage::worldChip);
    type.Field("skinChip", &AddonsListPage::skinChip);
    type.Field("noAddonsFoundText", &AddonsListPage::noAddonsFoundText);
    type.Field("nativeAdCardTemplate", &AddonsListPage::nativeAdCardTemplate);
    type.Field("firstNativeAdCardAfter", &AddonsListPage::firstNativeAdCardAfter);
    type.Field("nativeAdCardEvery", &AddonsListPage::nativeAdCardEvery);
}

void AddonsListPage::WireButtons() {
    _index.Follow(_records);
    WireCloseButton(backButton, OnBackButtonClick);
    // The page lives as long as its controls (they are its children), and the
    // subscriptions end with the page.
    if (searchField)
        _searchSubscriptions.push_back(
            searchField->onValueChanged.Listen([this](const std::string&) { ApplySearch(); }));
    for (Engine::Toggle* chip : {addonChip.Get(), resourcePackChip.Get(), worldChip.Get(), skinChip.Get()}) {
        if (chip) _searchSubscriptions.push_back(chip->onValueChanged.Listen([this](bool) { ApplySearch(); }));
    }
    if (addonsScrollRect)
        _searchSubscriptions.push_back(
            addonsScrollRect->onValueChanged.Listen([this](Engine::Vector2) { RefreshWindow(); }));
    _searchSubscriptions.push_back(
        Language::NowLanguage::Instance().ListenOnLanguageChange([this](Localization::LanguageCode) {
            if (_filtered) ApplySearch();
        }));
    ShowNoAddonsFound(false);
}

void AddonsListPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(addonsScrollRect.Get());
    ClearAddonDataCards();
    // The next filling starts without a search.
    if (Engine::InputField* field = searchField.Get()) {
        field->DeactivateInputField();
        field->SetTextWithoutNotify({});
    }
    for (Engine::Toggle* chip : {addonChip.Get(), resourcePackChip.Get(), worldChip.Get(), skinChip.Get()}) {
        if (chip) chip->SetIsOnWithoutNotify(false);
    }
    _filtered = false;
    ShowNoAddonsFound(false);
}

std::string AddonsListPage::Query() const { return searchField ? searchField->text() : std::string(); }

AddonSearchIndex::KindSet AddonsListPage::SelectedKinds() const {
    AddonSearchIndex::KindSet kinds;
    auto on = [](const Engine::Ref<Engine::Toggle>& chip) { return chip && chip->isOn(); };
    kinds.set(static_cast<std::size_t>(AddonKind::Addon), on(addonChip));
    kinds.set(static_cast<std::size_t>(AddonKind::ResourcePack), on(resourcePackChip));
    kinds.set(static_cast<std::size_t>(AddonKind::World), on(worldChip));
    kinds.set(static_cast<std::size_t>(AddonKind::Skin), on(skinChip));
    return kinds;
}

bool AddonsListPage::IsSearchInUse() const {
    return SelectedKinds().any() || Query().find_first_not_of(" \t") != std::string::npos;
}

void AddonsListPage::ApplySearch() {
    const bool inUse = IsSearchInUse();
    // Without a search the list is what the filler made; nothing to redo.
    if (!inUse && !_filtered) return;
    if (inUse) {
        _shownIndices = _index.Matches(Query(), SelectedKinds(), Language::NowLanguage::Instance().GetLanguage());
    } else {
        _shownIndices.clear();
    }
    _showAll = !inUse;
    _filtered = inUse;
    ShowFromTop();
    ShowNoAddonsFound(inUse && ShownCount() == 0);
}

void AddonsListPage::ShowNoAddonsFound(bool shown) {
    if (Engine::GameObject* text = noAddonsFoundText.Get(); text && text->activeSelf() != shown) text->SetActive(shown);
}

void AddonsListPage::ClearEvents() { OnBackButtonClick.Clear(); }

Engine::GameObject& AddonsListPage::Content() const {
    if (!addonsScrollRect || !addonsScrollRect->content) {
        throw Engine::InvalidOperationException("add-on list \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field addonsScrollRect)");
    }
    return addonsScrollRect->content->gameObject();
}

AddonsListPage::Metrics AddonsListPage::Measure() const {
    Metrics m;
    if (auto* group = Content().GetComponent<Engine::VerticalLayoutGroup>()) {
        m.spacing = group->spacing();
        m.paddingTop = group->padding().top;
    }
    float cardHeight = 0;
    if (cardTemplate) {
        if (auto* element = cardTemplate->GetComponent<Engine::LayoutElement>();
            element && element->preferredHeight() > 0)
            cardHeight = element->preferredHeight();
        else if (auto* rect = dynamic_cast<Engine::RectTransform*>(&cardTemplate->transform()))
            cardHeight = rect->rect().height;
    }
    m.pitch = std::max(1.0f, cardHeight + m.spacing);
    float view = 0;
    if (Engine::RectTransform* viewport = addonsScrollRect->viewRect()) view = viewport->rect().height;
    // Before the first layout the viewport may have no size yet: a tall screen's worth.
    if (view <= 0) view = 2400;
    m.window = static_cast<std::size_t>(std::ceil(view / m.pitch)) + 1;
    // Native cards change the heights between the cards: every record has its card.
    if (nativeAdCardTemplate) m.window = std::numeric_limits<std::size_t>::max();
    return m;
}

AddonsListCardData& AddonsListPage::TakeCard() {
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
        card = &Engine::Host::Current().scene().Instantiate(cardTemplate, &Content());
    }
    card->gameObject().SetActive(true);
    card->transform().SetParent(&Content().transform(), false);
    return *card;
}

void AddonsListPage::ParkCards() {
    for (const auto& card : _cardsInUse) {
        if (!card) continue;
        card->gameObject().SetActive(false);
        _freeCards.push_back(card);
    }
    _cardsInUse.clear();
}

bool AddonsListPage::NativeCardFollows(std::size_t shown) const {
    const auto count = static_cast<long long>(shown);
    const long long first = firstNativeAdCardAfter;
    const long long every = nativeAdCardEvery;
    return nativeAdCardTemplate && first > 0 && count >= first &&
           (count == first || (every > 0 && (count - first) % every == 0));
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

void AddonsListPage::HideNativeCards() {
    // A filled native card hides with the list; one still waiting is hidden already
    // or hides itself on its first frame, and must stay free to do so.
    for (std::size_t i = 0; i < _nativeCardsInUse && i < _nativeCards.size(); ++i) {
        if (_nativeCards[i] && _nativeCards[i]->IsFilled()) _nativeCards[i]->gameObject().SetActive(false);
    }
    _nativeCardsInUse = 0;
}

std::vector<Ads::NativeComponentsContainer*> AddonsListPage::NativeCardsInUse() const {
    std::vector<Ads::NativeComponentsContainer*> cards;
    for (std::size_t i = 0; i < _nativeCardsInUse && i < _nativeCards.size(); ++i)
        if (_nativeCards[i]) cards.push_back(_nativeCards[i].Get());
    return cards;
}

void AddonsListPage::SetSpacer(Engine::Ref<Engine::GameObject>& spacer, const char* name, std::size_t records,
                               bool top) {
    if (!spacer) {
        Engine::GameObject& made =
            Engine::Host::Current().scene().CreateObject<Engine::RectTransform>(name, &Content());
        made.AddComponent<Engine::LayoutElement>();
        spacer = &made;
    }
    // With the spacing on either side of it, a spacer stands for `records` cards.
    const float height = records == 0 ? 0 : static_cast<float>(records) * _metrics.pitch - _metrics.spacing;
    spacer->GetComponent<Engine::LayoutElement>()->SetPreferredHeight(height);
    if (spacer->activeSelf() != (records > 0)) spacer->SetActive(records > 0);
    if (top) {
        if (spacer->transform().GetSiblingIndex() != 0) spacer->transform().SetAsFirstSibling();
    } else {
        spacer->transform().SetAsLastSibling();
    }
}

void AddonsListPage::PlaceWindow(std::size_t first, bool reassign) {
    if (_metrics.window == 0) _metrics = Measure();
    const std::size_t shown = ShownCount();
    const std::size_t count = std::min(shown, _metrics.window);
    first = std::min(first, shown - count);
    if (!reassign && first == _first && _cardsInUse.size() == count) return;

    // Cards whose record stays in the window keep it; the others take the records
    // that came into view.
    std::vector<Engine::Ref<AddonsListCardData>> window(count);
    std::vector<Engine::Ref<AddonsListCardData>> spare;
    for (std::size_t i = 0; i < _cardsInUse.size(); ++i) {
        const std::size_t record = _first + i;
        if (!reassign && _cardsInUse[i] && record >= first && record < first + count)
            window[record - first] = _cardsInUse[i];
        else if (_cardsInUse[i])
            spare.push_back(_cardsInUse[i]);
    }
    std::reverse(spare.begin(), spare.end());
    for (std::size_t j = 0; j < count; ++j) {
        if (window[j]) continue;
        AddonsListCardData* card = nullptr;
        if (!spare.empty()) {
            card = spare.back().Get();
            spare.pop_back();
        } else {
            card = &TakeCard();
        }
        card->SetAddonPageData(ShownRecord(first + j));
        window[j] = card;
    }
    std::reverse(spare.begin(), spare.end());
    _cardsInUse = std::move(spare);
    ParkCards();
    _cardsInUse = std::move(window);
    _first = first;

    SetSpacer(_topSpacer, "topSpacer", first, true);
    // The content's layout places the cards in child order, after the top spacer,
    // each native card after the card it follows (they come only with every card shown).
    HideNativeCards();
    for (std::size_t j = 0; j < _cardsInUse.size(); ++j) {
        _cardsInUse[j]->transform().SetAsLastSibling();
        if (NativeCardFollows(first + j + 1)) PlaceNativeCard(_nativeCardsInUse++, Content());
    }
    SetSpacer(_bottomSpacer, "bottomSpacer", shown - first - count, false);
}

void AddonsListPage::RefreshWindow() {
    if (!addonsScrollRect || !addonsScrollRect->content) return;
    _metrics = Measure();
    const float offset = addonsScrollRect->content->anchoredPosition().y - _metrics.paddingTop;
    // A card's top edge at the viewport's top counts as in view, whatever the rounding.
    const double cards = offset > 0 ? static_cast<double>(offset) / _metrics.pitch + 1e-4 : 0;
    PlaceWindow(static_cast<std::size_t>(cards), false);
}

void AddonsListPage::LateUpdate() {
    // A viewport that changed its size (a turned screen, the first layout) changes
    // how many cards the window needs.
    if (_metrics.window != 0 && addonsScrollRect && Measure().window != _metrics.window) RefreshWindow();
    // The search's share of folding for this frame, so that a keystroke only scans.
    if (searchField) {
        const Localization::LanguageCode language = Language::NowLanguage::Instance().GetLanguage();
        if (!_index.IsPrepared(language)) _index.Prepare(language, kRecordsFoldedPerFrame);
    }
}

void AddonsListPage::ShowFromTop() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(addonsScrollRect.Get());
    _metrics = Measure();
    PlaceWindow(0, true);
}

void AddonsListPage::AddCardData(AddonPageDataPtr addonPageData) {
    _records.push_back(std::move(addonPageData));
    if (_filtered) {
        // A record added while a search is in use shows only when it matches.
        ApplySearch();
        return;
    }
    if (_metrics.window == 0) _metrics = Measure();
    const std::size_t shown = ShownCount();
    if (_cardsInUse.size() < _metrics.window && _first + _cardsInUse.size() + 1 == shown) {
        // The window has room: the new record gets its card at once.
        AddonsListCardData& card = TakeCard();
        card.SetAddonPageData(_records.back());
        card.transform().SetAsLastSibling();
        _cardsInUse.emplace_back(&card);
        if (NativeCardFollows(_first + _cardsInUse.size())) PlaceNativeCard(_nativeCardsInUse++, Content());
    }
    SetSpacer(_bottomSpacer, "bottomSpacer", shown - _first - _cardsInUse.size(), false);
}

void AddonsListPage::ClearAddonDataCards() {
    ParkCards();
    HideNativeCards();
    _records.clear();
    _shownIndices.clear();
    _showAll = true;
    _first = 0;
    _index.Follow(_records);
    if (_topSpacer) SetSpacer(_topSpacer, "topSpacer", 0, true);
    if (_bottomSpacer) SetSpacer(_bottomSpacer, "bottomSpacer", 0, false);
}

}  // namespace Addons
