/*
 * Shows the user's sources as recycled cards and carries out what their buttons ask. The filler
 * takes a page from the pool and fills it; the page reads the source set, turns it into entries
 * and hands them to the list's model, which binds them to cards. A press travels back from card to
 * page with the source's url, which is looked up afresh in the set. Changes in the set and
 * finished fetches only mark the page stale, and LateUpdate then rebuilds the entries.
 */
#include "app/addons/sources/SourcesPage.h"

#include <algorithm>

#include "app/addons/myaddons/MyAddonsTexts.h"
#include "app/addons/sources/SourceActions.h"
#include "app/addons/sources/SourceTexts.h"
#include "app/screens/ScrollContentReset.h"
#include "app/screens/dialogs/DialogueBox.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(SourceCard)
ENGINE_DEFINE_COMPONENT(SourcesPage)
ENGINE_DEFINE_COMPONENT(SourcesFiller)
ENGINE_DEFINE_COMPONENT(SourcesPagePool)
ENGINE_DEFINE_COMPONENT(SourcesPageCreator)

namespace {

// Tolerates a text the scene left unset, and skips the write when the value is already shown, so
// frequent reloads do not touch unchanged texts.
void SetShownText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text && text->text() != value) text->SetText(value);
}

SourcesFiller*& CurrentFiller() {
    static SourcesFiller* filler = nullptr;
    return filler;
}

}  // namespace

// --- SourceCard

void SourceCard::Describe(Engine::TypeBuilder<SourceCard>& type) {
    // These strings are the keys by which scene data sets the fields, so they must stay in step
    // with it.
    type.Field("nameText", &SourceCard::nameText);
    type.Field("addressText", &SourceCard::addressText);
    type.Field("stateText", &SourceCard::stateText);
    type.Field("refreshButton", &SourceCard::refreshButton);
    type.Field("refreshLabel", &SourceCard::refreshLabel);
    type.Field("switchButton", &SourceCard::switchButton);
    type.Field("switchLabel", &SourceCard::switchLabel);
    type.Field("removeButton", &SourceCard::removeButton);
    type.Field("removeLabel", &SourceCard::removeLabel);
}

void SourceCard::Awake() {
    // The buttons are the card's own children: the handlers go with it.
    if (refreshButton) refreshButton->onClick.AddListener([this] { Act(SourceAction::Refresh); });
    if (switchButton) switchButton->onClick.AddListener([this] { Act(SourceAction::Switch); });
    if (removeButton) removeButton->onClick.AddListener([this] { Act(SourceAction::Remove); });
}

void SourceCard::Act(SourceAction action) {
    // A card that has not been shown an entry has an empty url, and its presses do nothing.
    if (onAction && !_url.empty()) onAction(_url, action);
}

// Writes every text and the button state each time, because a recycled card still carries those of
// the source it showed before.
void SourceCard::Show(const SourceEntry& entry) {
    _url = entry.url;
    SetShownText(nameText, entry.name);
    SetShownText(addressText, entry.url);
    // Only a source that is on shows its count: 120 records fill "{count}" with "120", while one
    // that is off gets the plain Off text.
    std::string state = entry.enabled ? MyAddonsTexts::Fill(SourceTexts::Get(SourceText::On),
                                                            {{"count", std::to_string(entry.records)}})
                                      : SourceTexts::Get(SourceText::Off);
    SetShownText(stateText, state);
    SetShownText(refreshLabel, SourceTexts::Get(SourceText::Refresh));
    // The label names what a press will do, not the present state, so an enabled source reads
    // SwitchOff.
    SetShownText(switchLabel, SourceTexts::Get(entry.enabled ? SourceText::SwitchOff : SourceText::SwitchOn));
    SetShownText(removeLabel, SourceTexts::Get(SourceText::Remove));
    // Refresh is open only to a source that is on and has no fetch running.
    if (refreshButton) refreshButton->SetInteractable(entry.enabled && !entry.refreshing);
}

// --- SourcesPage

void SourcesPage::Describe(Engine::TypeBuilder<SourcesPage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &SourcesPage::backButton);
    type.Field("titleText", &SourcesPage::titleText);
    type.Field("summaryText", &SourcesPage::summaryText);
    type.Field("scrollRect", &SourcesPage::scrollRect);
    type.Field("cardTemplate", &SourcesPage::cardTemplate);
    type.Field("emptyText", &SourcesPage::emptyText);
}

void SourcesPage::MakeList() {
    // Fill calls this at each use of a pooled page; the list and model built the first time are
    // kept.
    if (_list) return;
    if (!scrollRect || !scrollRect->content) {
        throw Engine::InvalidOperationException("page \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field scrollRect)");
    }
    _model = std::make_shared<SourcesModel>(cardTemplate, "the page of sources");
    // The model belongs to the page, which outlives its cards' bindings.
    _model->bind = [this](SourceCard& card, const SourceEntry& entry) {
        // Set again at every bind, so a card the list has just created gets its handler as well.
        card.onAction = [this](const std::string& url, SourceAction action) { Act(url, action); };
        card.Show(entry);
    };
    Engine::GameObject& scrollObject = scrollRect->gameObject();
    _list = scrollObject.GetComponent<Engine::ListView>();
    if (!_list) _list = &scrollObject.AddComponent<Engine::ListView>();
    _list->scrollRect = scrollRect;
    _list->SetModel(_model);
}

void SourcesPage::WireButtons() { WireCloseButton(backButton, OnBackButtonClick); }

void SourcesPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(scrollRect.Get());
    // Ends the subscription before the set is let go. The list and model stay for the next Fill;
    // only their entries are emptied.
    _onChange = {};
    _sources.reset();
    _queue.reset();
    _loader = nullptr;
    _refreshing.clear();
    if (_model) _model->SetEntries({});
}

void SourcesPage::ClearEvents() { OnBackButtonClick.Clear(); }

void SourcesPage::Fill(std::shared_ptr<DownloadQueue> queue, Engine::Ref<::AddonLoader> loader) {
    MakeList();
    _queue = std::move(queue);
    _loader = std::move(loader);
    _sources = CurrentSources();
    // Only marks the page: several changes within a frame cost one Reload, and the cards are not
    // rebound in the middle of the set's notification.
    _onChange = _sources->OnChange.Listen([this] { _stale = true; });
    SetShownText(titleText, SourceTexts::Get(SourceText::Title));
    SetShownText(emptyText, SourceTexts::Get(SourceText::Empty));
    Reload();
}

void SourcesPage::Reload() {
    _stale = false;
    if (!_model) return;
    std::vector<SourceEntry> entries;
    if (_sources) {
        for (const auto& source : _sources->Sources()) {
            // The set does not supply this flag; it comes from the page's own list of urls being
            // fetched.
            const bool refreshing =
                std::find(_refreshing.begin(), _refreshing.end(), source.source.url) != _refreshing.end();
            entries.push_back(
                {source.source.url, source.source.name, source.source.enabled, source.records.size(), refreshing});
        }
    }
    // Taken before the entries are moved into the model below.
    const bool empty = entries.empty();
    // One source picks SummaryOne; none or several pick Summary, with "0" or "3" as the count.
    SetShownText(summaryText, MyAddonsTexts::Fill(
                                  SourceTexts::Get(entries.size() == 1 ? SourceText::SummaryOne : SourceText::Summary),
                                  {{"count", std::to_string(entries.size())}}));
    _model->SetEntries(std::move(entries));
    // The cards in sight show the entries anew (a count that stays keeps its cards).
    if (_list) {
        for (const Engine::ListView::Placed& placed : _list->Window()) {
            // The index check skips a placed card whose row is gone, such as index 2 after three
            // entries became two.
            if (placed.view && placed.index < _model->Count()) _model->Bind(placed.index, *placed.view);
        }
    }
    if (emptyText && emptyText->gameObject().activeSelf() != empty) emptyText->gameObject().SetActive(empty);
}

const std::vector<SourceEntry>& SourcesPage::Entries() const {
    static const std::vector<SourceEntry> none;
    return _model ? _model->Entries() : none;
}

std::vector<Engine::Ref<SourceCard>> SourcesPage::CardsInUse() const {
    std::vector<Engine::Ref<SourceCard>> cards;
    if (!_list) return cards;
    for (const Engine::ListView::Placed& placed : _list->Window()) {
        // A placed row without a view gives a null Ref, so the result is as long as the window and
        // callers must check each item.
        cards.emplace_back(placed.view ? placed.view->GetComponent<SourceCard>() : nullptr);
    }
    return cards;
}

void SourcesPage::LateUpdate() {
    if (_stale) Reload();
}

void SourcesPage::Act(const std::string& url, SourceAction action) {
    if (!_sources) return;
    const CatalogueSourceSet::Source* source = _sources->Find(url);
    // The source may have been removed since the card was bound; the press is then dropped.
    if (!source) return;
    switch (action) {
        case SourceAction::Refresh:
            if (std::find(_refreshing.begin(), _refreshing.end(), url) != _refreshing.end()) return;
            // Noted before the task starts, so that the Reload below disables the button and a
            // fetch that ends at once finds its url to erase.
            _refreshing.push_back(url);
            // Owned by the page: dropped, not resumed, once it is destroyed.
            Engine::Host::Current().tasks().Start(RefreshSource(url), this);
            // The url may refer to the pressed card's own string, which rebinding can overwrite,
            // so it is not read after this.
            Reload();
            return;
        case SourceAction::Switch:
            // Flips the state held by the set, not the one on the card, which can lag until the
            // next Reload.
            _sources->SetEnabled(url, !source->source.enabled);
            return;
        case SourceAction::Remove:
            AskToRemove(url);
            return;
    }
}

Engine::Task<> SourcesPage::RefreshSource(std::string url) {
    // The set outlives the page's filling: a page that went back to its pool meanwhile
    // has let go of it, and the fetch ends for nothing.
    std::shared_ptr<CatalogueSourceSet> sources = _sources;
    if (!sources) co_return;
    // The local shared pointer keeps the set alive across this wait, even if ResetPage drops the
    // page's own.
    co_await sources->Refresh(url);
    std::erase(_refreshing, url);
    // Leaves the redraw to LateUpdate, which enables the button again if the source is still on.
    _stale = true;
}

void SourcesPage::AskToRemove(const std::string& url) {
    UI::BasePool<UI::UIStates::DialogueBox>* pool = UI::BasePool<UI::UIStates::DialogueBox>::Instance;
    if (!pool || !_sources) {
        Engine::Log::Error("the page of sources: the scene has no pool of dialogue boxes");
        return;
    }
    const CatalogueSourceSet::Source* source = _sources->Find(url);
    const std::string name = source ? source->source.name : url;
    UI::UIStates::DialogueBox& box = pool->GetFree();
    // The box clears its events when it goes back to its pool; the page may be gone first.
    Engine::Ref<SourcesPage> self(this);
    // The url is captured by value because the answer comes after this call has returned.
    box.OnYesButtonClick.SubscribeUnbound([self, url] {
        if (self) self->Remove(url);
    });
    if (Language::TextLocalization* text = box.Text()) {
        // Gives the box every language's question with the name filled in; the next call picks the
        // one to show.
        text->SetLocales(SourceTexts::Filled(SourceText::ConfirmRemove, {{"name", name}}));
        text->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
}

void SourcesPage::Remove(const std::string& url) {
    RemoveSource(url, _queue.get(), _loader.Get());
    // Rebuilds at once instead of waiting for LateUpdate, so Entries is already up to date when
    // this returns.
    Reload();
}

// --- SourcesFiller

void SourcesFiller::Describe(Engine::TypeBuilder<SourcesFiller>& type) {
    DescribeFiller(type);
    type.Field("addonLoader", &SourcesFiller::addonLoader);
}

SourcesFiller* SourcesFiller::Current() { return CurrentFiller(); }

// The filler that awakes last becomes the current one.
void SourcesFiller::Awake() { CurrentFiller() = this; }

void SourcesFiller::OnDestroy() {
    // Clears the slot only if it is still this filler's: when a second has awoken since,
    // destroying the first leaves the second in place.
    if (CurrentFiller() == this) CurrentFiller() = nullptr;
}

SourcesPage& SourcesFiller::GetFreeWithFillData() {
    SourcesPage& page = RequirePool().GetFree();
    // Filled before it is returned, so the caller only has to show it.
    page.Fill(DownloadQueue::ForFolder(Engine::Host::Current().paths().persistentDataPath), addonLoader);
    return page;
}

}  // namespace Addons
