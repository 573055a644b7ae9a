/*
 * Runs the add-on list page: it builds the chain of models behind the list view, feeds records
 * into it and lays out the source chips. Records enter at _cards, pass through the filter in
 * _search, get ad slots mixed in by _slots and reach the screen through _list. MakeList sets up
 * all four together, so the methods that add records or sources call it first, and the others
 * check for null because they can run before it. When the page is reset, the records and the
 * search go but the models and chips stay for the next filling.
 */
#include "app/addons/list/AddonsListPage.h"

#include "app/addons/sources/RecordOrigins.h"
#include "app/localization/TextLocalization.h"
#include "app/screens/ScrollContentReset.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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
    type.Field("sourceChipsRow", &AddonsListPage::sourceChipsRow);
    type.Field("sourceChipsContent", &AddonsListPage::sourceChipsContent);
    type.Field("sourceChipWidth", &AddonsListPage::sourceChipWidth);
    type.Field("versionPicker", &AddonsListPage::versionPicker);
    type.Field("sortPicker", &AddonsListPage::sortPicker);
    type.Field("emptyCatalogueText", &AddonsListPage::emptyCatalogueText);
    type.Field("nativeAdCardTemplate", &AddonsListPage::nativeAdCardTemplate);
    type.Field("firstNativeAdCardAfter", &AddonsListPage::firstNativeAdCardAfter);
    type.Field("nativeAdCardEvery", &AddonsListPage::nativeAdCardEvery);
}

void AddonsListPage::MakeList() {
    // _list is set near the end of this method, so a call that throws below leaves it empty and
    // the next call tries again.
    if (_list) return;
    if (!addonsScrollRect || !addonsScrollRect->content) {
        throw Engine::InvalidOperationException("add-on list \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field addonsScrollRect)");
    }
    _cards = std::make_shared<AddonCardsModel>(cardTemplate);
    _search = std::make_shared<AddonSearchModel>(_cards);
    _search->Watch({searchField,
                    {addonChip, resourcePackChip, worldChip, skinChip},
                    noAddonsFoundText,
                    versionPicker,
                    sortPicker});
    // The slots wrap the search, not the cards, so ads are spaced by the records that are left
    // after filtering.
    _slots =
        std::make_shared<NativeSlotsModel>(_search, nativeAdCardTemplate, firstNativeAdCardAfter, nativeAdCardEvery);
    Engine::GameObject& scrollObject = addonsScrollRect->gameObject();
    _list = scrollObject.GetComponent<Engine::ListView>();
    if (!_list) _list = &scrollObject.AddComponent<Engine::ListView>();
    _list->scrollRect = addonsScrollRect;
    // The model goes in last, when the view already has its scroll rect and the whole chain behind
    // it exists.
    _list->SetModel(_slots);
}

void AddonsListPage::WireButtons() {
    WireCloseButton(backButton, OnBackButtonClick);
    // MakeList throws without scroll content; this check lets such a page still wire its back
    // button, and the exception comes only when records or sources are given to it.
    if (addonsScrollRect && addonsScrollRect->content) MakeList();
    ShowEmptyCatalogue(true);
}

void AddonsListPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(addonsScrollRect.Get());
    // The records go before the search is forgotten. Forget does not search by itself, so the old
    // records are not listed again unfiltered on the way out.
    ClearAddonDataCards();
    // The next filling starts without a search.
    if (_search) _search->Forget();
}

void AddonsListPage::ClearEvents() { OnBackButtonClick.Clear(); }

void AddonsListPage::LateUpdate() {
    // A native card that got its ad (or lost its place) changes its height in the list.
    if (_slots) _slots->MeasureCards();
    if (_search) _search->FoldShare();
}

void AddonsListPage::AddCardData(AddonPageDataPtr addonPageData) {
    MakeList();
    _cards->Append(std::move(addonPageData));
    ShowEmptyCatalogue(false);
}

void AddonsListPage::AddCardsData(const std::vector<AddonPageDataPtr>& records) {
    MakeList();
    _cards->Append(records);
    // An empty batch adds nothing, so the empty-catalogue text stays as it was.
    if (!records.empty()) ShowEmptyCatalogue(false);
}

void AddonsListPage::SetSources(const std::vector<std::string>& names, std::vector<std::uint16_t> sourceOfRow) {
    MakeList();
    // Chips to show: three names give 3, while one name gives 0, as a single source leaves nothing
    // to choose between.
    const std::size_t shown = names.size() >= 2 ? names.size() : 0;
    const bool ownRow = sourceChipsRow && sourceChipsContent;
    Engine::GameObject* row =
        ownRow ? sourceChipsContent.Get() : (addonChip ? addonChip->gameObject().parent() : nullptr);
    // Makes only the chips still lacking. After a filling with four sources, one with two makes
    // none, reuses the first two and hides the others below.
    while (addonChip && row && _sourceChips.size() < shown) {
        Engine::Toggle& chip = Engine::Host::Current().scene().Instantiate(addonChip, row);
        chip.gameObject().SetName("sourceChip" + std::to_string(_sourceChips.size()));
        // In a row of their own the chips keep their width and the row scrolls.
        if (ownRow) {
            Engine::LayoutElement* element = chip.GetComponent<Engine::LayoutElement>();
            if (!element) element = &chip.gameObject().AddComponent<Engine::LayoutElement>();
            element->SetPreferredWidth(sourceChipWidth);
            element->SetMinWidth(sourceChipWidth);
        }
        _sourceChips.emplace_back(&chip);
    }
    if (ownRow) ShowSourceRow(shown > 0);
    std::vector<Engine::Ref<Engine::Toggle>> chips;
    for (std::size_t i = 0; i < _sourceChips.size(); ++i) {
        Engine::Toggle* chip = _sourceChips[i].Get();
        if (!chip) continue;
        const bool used = i < shown;
        // Switched off silently, so that no search runs while the chips and the source of each row
        // are only half replaced.
        chip->SetIsOnWithoutNotify(false);
        if (chip->gameObject().activeSelf() != used) chip->gameObject().SetActive(used);
        if (!used) continue;
        // A source's name is the same in every language.
        if (auto* localization = chip->GetComponentInChildren<Language::TextLocalization>(true)) {
            localization->SetLocales(RecordOrigins::Label(names[i]));
            localization->SetTextToActualLanguage();
        } else if (auto* text = chip->GetComponentInChildren<Engine::Text>(true)) {
            text->SetText(names[i]);
        }
        chips.emplace_back(chip);
    }
    _sourceChipsInUse = chips.size();
    // Handed over last, when the chips are named and off. With fewer than two sources the list of
    // chips is empty, so sources narrow nothing.
    _search->SetSources(std::move(chips), std::move(sourceOfRow));
}

// Needs sourceChipsRow to be set, which SetSources checks through ownRow. Shifts are worked out
// from the places noted at the first change, not from the current ones, so showing and hiding the
// row many times does not make the controls drift.
void AddonsListPage::ShowSourceRow(bool shown) {
    Engine::GameObject& row = *sourceChipsRow;
    if (row.activeSelf() == shown) return;
    if (_underSourceRow.empty()) {
        auto* rowRect = row.GetTransform<Engine::RectTransform>();
        Engine::RectTransform* pickers =
            versionPicker ? versionPicker->gameObject().parent()->GetTransform<Engine::RectTransform>() : nullptr;
        Engine::RectTransform* list =
            addonsScrollRect ? addonsScrollRect->gameObject().GetTransform<Engine::RectTransform>() : nullptr;
        for (Engine::RectTransform* rect :
             {pickers, list, noAddonsFoundText ? noAddonsFoundText->GetTransform<Engine::RectTransform>() : nullptr}) {
            // Controls that are absent are left out, and so is the source row itself, should the
            // version picker sit directly in it.
            if (rect && rect != rowRect) _underSourceRow.push_back({rect, rect->anchoredPosition(), rect->sizeDelta()});
        }
    }
    // The row takes its height and the spacing of the kind chips' row.
    const float height = row.GetTransform<Engine::RectTransform>()->sizeDelta().y + 16;
    for (const Placed& placed : _underSourceRow) {
        Engine::RectTransform* rect = placed.rect.Get();
        if (!rect) continue;
        const bool stretched =
            rect == (addonsScrollRect ? addonsScrollRect->gameObject().GetTransform<Engine::RectTransform>() : nullptr);
        Engine::Vector2 position = placed.position;
        Engine::Vector2 size = placed.size;
        if (shown) {
            // A list stretched to the page keeps its bottom edge; the others move down whole.
            position.y -= stretched ? height / 2 : height;
            if (stretched) size.y -= height;
        }
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
    }
    row.SetActive(shown);
}

std::vector<Engine::Ref<Engine::Toggle>> AddonsListPage::SourceChips() const {
    // Chips in use come first in _sourceChips and hidden spares after them, so the first
    // _sourceChipsInUse entries are the answer.
    return {_sourceChips.begin(), _sourceChips.begin() + static_cast<std::ptrdiff_t>(_sourceChipsInUse)};
}

void AddonsListPage::ClearAddonDataCards() {
    // ResetPage can come here before MakeList has run, when there are no models yet.
    if (_cards) _cards->Clear();
    ShowEmptyCatalogue(true);
}

void AddonsListPage::ShowEmptyCatalogue(bool shown) {
    // The text is optional, and it is switched only when its state differs, so repeated calls
    // while records are added cost nothing more.
    if (Engine::GameObject* text = emptyCatalogueText.Get(); text && text->activeSelf() != shown)
        text->SetActive(shown);
}

std::vector<Engine::Ref<AddonsListCardData>> AddonsListPage::CardsInUse() const {
    std::vector<Engine::Ref<AddonsListCardData>> cards;
    if (!_list) return cards;
    // Places with a view of their own are ad cards and are skipped. A destroyed card still yields
    // an empty reference, so entry i goes with shown record FirstCardIndex() + i.
    for (const Engine::ListView::Placed& placed : _list->Window()) {
        // A card destroyed meanwhile keeps its place, empty.
        if (!placed.own) cards.emplace_back(placed.view ? placed.view->GetComponent<AddonsListCardData>() : nullptr);
    }
    return cards;
}

std::size_t AddonsListPage::FirstCardIndex() const {
    if (!_list) return 0;
    for (const Engine::ListView::Placed& placed : _list->Window()) {
        // An ad can be the topmost item in view, so the first item that is not a slot counts. With
        // ads after 3 records and then every 8, a window starting at item 3 skips that slot and
        // turns item 4 into row 3. The row counts the records the search leaves, not those of the
        // catalogue.
        if (!_slots->IsSlot(placed.index)) return _slots->SourceRow(placed.index);
    }
    // Also the result when no record is in view, so 0 alone does not prove that the first record
    // is showing.
    return 0;
}

std::vector<Ads::NativeComponentsContainer*> AddonsListPage::NativeCardsInUse() const {
    std::vector<Ads::NativeComponentsContainer*> cards;
    if (!_list) return cards;
    for (const Engine::ListView::Placed& placed : _list->Window()) {
        if (!placed.own || !placed.view) continue;
        // The pointers are not owning; use them at once rather than keeping them, since the list's
        // objects can be destroyed.
        if (auto* card = placed.view->GetComponent<Ads::NativeComponentsContainer>()) cards.push_back(card);
    }
    return cards;
}

}  // namespace Addons
