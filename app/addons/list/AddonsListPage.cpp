#include "app/addons/list/AddonsListPage.h"

#include "app/localization/NowLanguage.h"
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
    type.Field("searchField", &AddonsListPage::searchField);
    type.Field("addonChip", &AddonsListPage::addonChip);
    type.Field("resourcePackChip", &AddonsListPage::resourcePackChip);
    type.Field("worldChip", &AddonsListPage::worldChip);
    type.Field("skinChip", &AddonsListPage::skinChip);
    type.Field("noAddonsFoundText", &AddonsListPage::noAddonsFoundText);
}

void AddonsListPage::WireButtons() {
    WireCloseButton(backButton, OnBackButtonClick);
    // The page lives as long as its controls (they are its children), and the
    // subscriptions end with the page.
    if (searchField)
        _searchSubscriptions.push_back(
            searchField->onValueChanged.Listen([this](const std::string&) { ApplySearch(); }));
    for (Engine::Toggle* chip : {addonChip.Get(), resourcePackChip.Get(), worldChip.Get(), skinChip.Get()}) {
        if (chip) _searchSubscriptions.push_back(chip->onValueChanged.Listen([this](bool) { ApplySearch(); }));
    }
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
    _records.clear();
    _index.SetRecords({});
    _indexStale = true;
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
    std::vector<AddonPageDataPtr> shown;
    if (inUse) {
        if (_indexStale) {
            _index.SetRecords(_records);
            _indexStale = false;
        }
        for (std::size_t i : _index.Matches(Query(), SelectedKinds(), Language::NowLanguage::Instance().GetLanguage()))
            shown.push_back(_records[i]);
    } else {
        shown = _records;
    }
    ClearAddonDataCards();
    for (AddonPageDataPtr& record : shown) PlaceCard(std::move(record));
    UI::UIStates::ScrollContentReset::ContentToBasePosition(addonsScrollRect.Get());
    _filtered = inUse;
    ShowNoAddonsFound(inUse && _cardsInUse.empty());
}

void AddonsListPage::ShowNoAddonsFound(bool shown) {
    if (Engine::GameObject* text = noAddonsFoundText.Get(); text && text->activeSelf() != shown) text->SetActive(shown);
}

void AddonsListPage::ClearEvents() { OnBackButtonClick.Clear(); }

void AddonsListPage::AddCardData(AddonPageDataPtr addonPageData) {
    _records.push_back(addonPageData);
    _indexStale = true;
    if (_filtered) {
        // A record added while a search is in use shows only when it matches.
        ApplySearch();
        return;
    }
    PlaceCard(std::move(addonPageData));
}

void AddonsListPage::PlaceCard(AddonPageDataPtr addonPageData) {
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
}

void AddonsListPage::ClearAddonDataCards() {
    for (const auto& card : _cardsInUse) {
        if (!card) continue;
        card->gameObject().SetActive(false);
        _freeCards.push_back(card);
    }
    _cardsInUse.clear();
}

}  // namespace Addons
