#include "app/addons/list/AddonsListPage.h"

#include <algorithm>
#include <cmath>

#include "app/localization/NowLanguage.h"
#include "app/screens/ScrollContentReset.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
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
    type.Field("emptyCatalogueText", &AddonsListPage::emptyCatalogueText);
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
    ShowEmptyCatalogue(true);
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
    // An empty catalogue says so whatever the search.
    ShowNoAddonsFound(inUse && ShownCount() == 0 && !_records.empty());
}

void AddonsListPage::ShowNoAddonsFound(bool shown) {
    if (Engine::GameObject* text = noAddonsFoundText.Get(); text && text->activeSelf() != shown) text->SetActive(shown);
}

void AddonsListPage::ShowEmptyCatalogue(bool shown) {
    if (Engine::GameObject* text = emptyCatalogueText.Get(); text && text->activeSelf() != shown)
        text->SetActive(shown);
}

void AddonsListPage::ClearEvents() { OnBackButtonClick.Clear(); }

Engine::GameObject& AddonsListPage::Content() const {
    if (!addonsScrollRect || !addonsScrollRect->content) {
        throw Engine::InvalidOperationException("add-on list \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field addonsScrollRect)");
    }
    return addonsScrollRect->content->gameObject();
}

namespace {

// The height a template's copies take in the list (templates are inactive, so their
// layout element is read as it is).
float TemplateHeight(const Engine::Component& cardTemplate) {
    if (auto* element = cardTemplate.GetComponent<Engine::LayoutElement>(); element && element->preferredHeight() > 0)
        return element->preferredHeight();
    if (auto* rect = dynamic_cast<const Engine::RectTransform*>(&cardTemplate.transform())) return rect->rect().height;
    return 0;
}

}  // namespace

AddonsListPage::Metrics AddonsListPage::Measure() const {
    Metrics m;
    if (auto* group = Content().GetComponent<Engine::VerticalLayoutGroup>()) {
        m.spacing = group->spacing();
        m.paddingTop = group->padding().top;
    }
    const float cardHeight = cardTemplate ? TemplateHeight(*cardTemplate) : 0;
    m.pitch = std::max(1.0f, cardHeight + m.spacing);
    // A native card waits for its ad hidden, or transparent in its place.
    if (nativeAdCardTemplate && nativeAdCardTemplate->LoadingOption() == Ads::NativeAdLoadingOption::SetVisibility)
        m.nativeSpan = TemplateHeight(*nativeAdCardTemplate) + m.spacing;
    float view = 0;
    if (Engine::RectTransform* viewport = addonsScrollRect->viewRect()) view = viewport->rect().height;
    // Before the first layout the viewport may have no size yet: a tall screen's worth.
    if (view <= 0) view = 2400;
    // Native cards in the window only make it taller.
    m.window = static_cast<std::size_t>(std::ceil(view / m.pitch)) + 1;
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

std::size_t AddonsListPage::NativeSlotOf(std::size_t shown) const {
    return nativeAdCardEvery > 0 ? (shown - static_cast<std::size_t>(firstNativeAdCardAfter)) /
                                       static_cast<std::size_t>(nativeAdCardEvery)
                                 : 0;
}

std::size_t AddonsListPage::NativeSlotsAmong(std::size_t records) const {
    if (!nativeAdCardTemplate || firstNativeAdCardAfter <= 0) return 0;
    const auto first = static_cast<std::size_t>(firstNativeAdCardAfter);
    if (records < first) return 0;
    return nativeAdCardEvery > 0 ? NativeSlotOf(records) + 1 : 1;
}

double AddonsListPage::NativeSlotSpan(std::size_t slot) const {
    const auto found = _nativeCards.find(slot);
    if (found == _nativeCards.end() || !found->second) return _metrics.nativeSpan;
    const Ads::NativeComponentsContainer& card = *found->second;
    // A card that waits takes what a waiting card takes, also one parked before its
    // first frame hid it; a filled one, parked or not, is in the list when its own
    // switch is on.
    if (!card.IsFilled()) return _metrics.nativeSpan;
    if (!card.gameObject().activeSelf()) return 0;
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(&card.transform());
    const float height = rect ? Engine::LayoutUtility::GetPreferredHeight(*rect) : 0;
    return static_cast<double>(height > 0 ? height : TemplateHeight(card)) + _metrics.spacing;
}

void AddonsListPage::MeasureNativeSlots() {
    _nativeDeltas.clear();
    double sum = 0;
    for (const auto& [slot, card] : _nativeCards) {
        const double delta = NativeSlotSpan(slot) - _metrics.nativeSpan;
        if (delta == 0) continue;
        sum += delta;
        _nativeDeltas.emplace_back(slot, sum);
    }
}

double AddonsListPage::RecordTop(std::size_t record) const {
    const std::size_t slots = NativeSlotsAmong(record);
    double top = static_cast<double>(record) * _metrics.pitch + static_cast<double>(slots) * _metrics.nativeSpan;
    // The slots before `slots` whose cards take another height.
    const auto after = std::lower_bound(_nativeDeltas.begin(), _nativeDeltas.end(), slots,
                                        [](const auto& entry, std::size_t slot) { return entry.first < slot; });
    if (after != _nativeDeltas.begin()) top += std::prev(after)->second;
    return top;
}

std::size_t AddonsListPage::RecordAt(double offset) const {
    // The last record that starts at the offset or above it (a card's top edge at
    // the viewport's top counts as in view, whatever the rounding).
    const double at = offset + 1e-4 * _metrics.pitch;
    std::size_t low = 0;
    std::size_t high = ShownCount();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (RecordTop(middle) <= at)
            low = middle;
        else
            high = middle;
    }
    return low;
}

Engine::Transform& AddonsListPage::NativeParking() {
    if (!_nativeParking) {
        Engine::GameObject& made =
            Engine::Host::Current().scene().CreateObject<Engine::RectTransform>("parkedNativeCards", &gameObject());
        made.SetActive(false);
        _nativeParking = &made;
    }
    return _nativeParking->transform();
}

void AddonsListPage::PlaceNativeCard(std::size_t slot) {
    Engine::Ref<Ads::NativeComponentsContainer>& native = _nativeCards[slot];
    // Made only for a slot that has none (or lost its card): a new card waits for an
    // ad of its own, hidden, and shows itself when it has one.
    if (!native) native = &Engine::Host::Current().scene().Instantiate(nativeAdCardTemplate, &Content());
    native->transform().SetParent(&Content().transform(), false);
    native->transform().SetAsLastSibling();
    _nativeSlotsInUse.push_back(slot);
}

void AddonsListPage::ParkNativeCard(std::size_t slot) {
    const auto found = _nativeCards.find(slot);
    if (found != _nativeCards.end() && found->second) found->second->transform().SetParent(&NativeParking(), false);
}

void AddonsListPage::HideNativeCards() {
    for (const std::size_t slot : _nativeSlotsInUse) ParkNativeCard(slot);
    _nativeSlotsInUse.clear();
}

std::vector<Ads::NativeComponentsContainer*> AddonsListPage::NativeCardsInUse() const {
    std::vector<Ads::NativeComponentsContainer*> cards;
    for (const std::size_t slot : _nativeSlotsInUse) {
        const auto found = _nativeCards.find(slot);
        if (found != _nativeCards.end() && found->second) cards.push_back(found->second.Get());
    }
    return cards;
}

void AddonsListPage::SetSpacer(Engine::Ref<Engine::GameObject>& spacer, const char* name, std::size_t records,
                               double span, bool top) {
    if (!spacer) {
        Engine::GameObject& made =
            Engine::Host::Current().scene().CreateObject<Engine::RectTransform>(name, &Content());
        made.AddComponent<Engine::LayoutElement>();
        spacer = &made;
    }
    // With the spacing on either side of it, a spacer stands for `records` cards.
    const float height = records == 0 ? 0 : static_cast<float>(span - _metrics.spacing);
    spacer->GetComponent<Engine::LayoutElement>()->SetPreferredHeight(height);
    if (spacer->activeSelf() != (records > 0)) spacer->SetActive(records > 0);
    if (top) {
        if (spacer->transform().GetSiblingIndex() != 0) spacer->transform().SetAsFirstSibling();
    } else if (spacer->transform().GetSiblingIndex() != spacer->transform().parent()->childCount() - 1) {
        spacer->transform().SetAsLastSibling();
    }
}

void AddonsListPage::UpdateSpacers(bool keepView) {
    MeasureNativeSlots();
    const std::size_t shown = ShownCount();
    const std::size_t end = _first + _cardsInUse.size();
    const double top = RecordTop(_first);
    // A native card above the window that got its ad (or lost it) moves the content
    // by as much, so the cards in view stay where they are.
    const bool shift = keepView && _keptFirst == _first && top != _keptTop && addonsScrollRect;
    const auto by = static_cast<float>(top - _keptTop);
    _keptFirst = _first;
    _keptTop = top;
    SetSpacer(_topSpacer, "topSpacer", _first, top, true);
    SetSpacer(_bottomSpacer, "bottomSpacer", shown - end, RecordTop(shown) - RecordTop(end), false);
    // Last: the scroll view's report of the move comes back to RefreshWindow.
    if (shift) addonsScrollRect->ShiftContent({0, by});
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

    // The content's layout places the cards in child order, after the top spacer,
    // each native card after the card it follows; the native cards of slots that
    // left the window are parked.
    std::vector<std::size_t> slots;
    for (std::size_t j = 0; j < _cardsInUse.size(); ++j)
        if (NativeCardFollows(first + j + 1)) slots.push_back(NativeSlotOf(first + j + 1));
    for (const std::size_t slot : _nativeSlotsInUse)
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) ParkNativeCard(slot);
    _nativeSlotsInUse.clear();
    for (std::size_t j = 0; j < _cardsInUse.size(); ++j) {
        _cardsInUse[j]->transform().SetAsLastSibling();
        if (NativeCardFollows(first + j + 1)) PlaceNativeCard(NativeSlotOf(first + j + 1));
    }
    UpdateSpacers(false);
}

void AddonsListPage::RefreshWindow() {
    if (!addonsScrollRect || !addonsScrollRect->content) return;
    _metrics = Measure();
    MeasureNativeSlots();
    const double offset = static_cast<double>(addonsScrollRect->content->anchoredPosition().y) - _metrics.paddingTop;
    PlaceWindow(offset > 0 ? RecordAt(offset) : 0, false);
}

void AddonsListPage::LateUpdate() {
    // A viewport that changed its size (a turned screen, the first layout) changes
    // how many cards the window needs.
    if (_metrics.window != 0 && addonsScrollRect && Measure().window != _metrics.window) RefreshWindow();
    // A native card that got its ad (or lost its place) changes the height of the
    // spacer that stands for it.
    if (_metrics.window != 0 && !_nativeCards.empty()) UpdateSpacers(true);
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
    if (_records.size() == 1) ShowEmptyCatalogue(false);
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
        if (NativeCardFollows(_first + _cardsInUse.size())) PlaceNativeCard(NativeSlotOf(_first + _cardsInUse.size()));
    }
    const std::size_t end = _first + _cardsInUse.size();
    // O(1) with no native card measured: only the bottom spacer grows.
    SetSpacer(_bottomSpacer, "bottomSpacer", shown - end, RecordTop(shown) - RecordTop(end), false);
}

void AddonsListPage::ClearAddonDataCards() {
    ParkCards();
    HideNativeCards();
    _records.clear();
    ShowEmptyCatalogue(true);
    _shownIndices.clear();
    _showAll = true;
    _first = 0;
    _index.Follow(_records);
    if (_topSpacer) SetSpacer(_topSpacer, "topSpacer", 0, 0, true);
    if (_bottomSpacer) SetSpacer(_bottomSpacer, "bottomSpacer", 0, 0, false);
}

}  // namespace Addons
