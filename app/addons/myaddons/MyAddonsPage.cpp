/*
 * Runs the "My add-ons" page: Fill receives the records, loader and queue, builds the list once
 * and starts a background check of file digests. Changes in the manifest, the queue or the digest
 * check just set _stale, and LateUpdate then calls Reload, which rebuilds the entries and the
 * summary. LateUpdate also rebinds the cards in sight so that they follow their transfers. Card
 * buttons come back through Act with a file name, which is looked up again in the current entries.
 * ResetPage drops what Fill set, so the page can be filled again.
 */
#include "app/addons/myaddons/MyAddonsPage.h"

#include <map>
#include <system_error>
#include <tuple>

#include "app/addons/myaddons/MyAddonsTexts.h"
#include "app/addons/sources/SourceTexts.h"
#include "app/addons/sources/SourcesPage.h"
#include "app/page_framework/BasePool.h"
#include "app/screens/ScrollContentReset.h"
#include "app/screens/dialogs/DialogueBox.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(MyAddonsPage)

void MyAddonsPage::Describe(Engine::TypeBuilder<MyAddonsPage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &MyAddonsPage::backButton);
    type.Field("titleText", &MyAddonsPage::titleText);
    type.Field("summaryText", &MyAddonsPage::summaryText);
    type.Field("updateAllButton", &MyAddonsPage::updateAllButton);
    type.Field("updateAllLabel", &MyAddonsPage::updateAllLabel);
    type.Field("scrollRect", &MyAddonsPage::scrollRect);
    type.Field("cardTemplate", &MyAddonsPage::cardTemplate);
    type.Field("emptyText", &MyAddonsPage::emptyText);
    type.Field("sourcesButton", &MyAddonsPage::sourcesButton);
    type.Field("sourcesLabel", &MyAddonsPage::sourcesLabel);
}

void MyAddonsPage::MakeList() {
    // Fill runs each time the page is used again, while the list and its model are made once and
    // kept.
    if (_list) return;
    if (!scrollRect || !scrollRect->content) {
        throw Engine::InvalidOperationException("page \"" + gameObject().Path() +
                                                "\" has no scroll view content for its cards (field scrollRect)");
    }
    _model = std::make_shared<MyAddonsModel>(cardTemplate, "\"My add-ons\"");
    // The model belongs to the page, which outlives its cards' bindings.
    _model->bind = [this](MyAddonCard& card, const MyAddonEntry& entry) { BindCard(card, entry); };
    Engine::GameObject& scrollObject = scrollRect->gameObject();
    // A list view already on the scroll object is reused, so that two of them don't drive the same
    // content.
    _list = scrollObject.GetComponent<Engine::ListView>();
    if (!_list) _list = &scrollObject.AddComponent<Engine::ListView>();
    _list->scrollRect = scrollRect;
    _list->SetModel(_model);
}

void MyAddonsPage::WireButtons() {
    WireCloseButton(backButton, OnBackButtonClick);
    if (updateAllButton) updateAllButton->onClick.AddListener([this] { UpdateAll(); });
    if (sourcesButton) {
        sourcesButton->onClick.AddListener([] {
            // The filler is looked up at the press, not when the buttons are wired; without one
            // the button does nothing.
            if (SourcesFiller* filler = SourcesFiller::Current()) filler->ShowFilledPage();
        });
    }
}

void MyAddonsPage::ResetPage() {
    UI::UIStates::ScrollContentReset::ContentToBasePosition(scrollRect.Get());
    // The subscriptions go first, so nothing marks the page stale while it is being emptied.
    _onManifestChange = {};
    _onQueueChange = {};
    _records.clear();
    ++_generation;  // the digest check stops
    _changedFiles.clear();
    _manifest.reset();
    _queue.reset();
    _loader = nullptr;
    // The model itself stays, because the list keeps using it; emptying it takes the old entries
    // away.
    if (_model) _model->SetEntries({});
}

void MyAddonsPage::ClearEvents() { OnBackButtonClick.Clear(); }

void MyAddonsPage::Fill(std::vector<AddonPageDataPtr> records, Engine::Ref<AddonLoader> loader,
                        std::shared_ptr<DownloadQueue> queue) {
    // Must come first: Reload returns early without a model.
    MakeList();
    _records = std::move(records);
    _loader = std::move(loader);
    _queue = std::move(queue);
    _manifest = AddonManifest::ForFolder(Engine::Host::Current().paths().persistentDataPath);
    // The listeners only set a flag. Several changes within a frame cost one Reload, and the
    // entries aren't replaced in the middle of a handler that still holds a pointer to one.
    _onManifestChange = _manifest->OnChange.Listen([this] { _stale = true; });
    if (_queue) _onQueueChange = _queue->OnChange.Listen([this] { _stale = true; });
    if (titleText) titleText->SetText(MyAddonsTexts::Get(MyAddonsText::Title));
    if (emptyText) emptyText->SetText(MyAddonsTexts::Get(MyAddonsText::Empty));
    if (sourcesLabel) sourcesLabel->SetText(SourceTexts::Get(SourceText::MenuButton));
    // Has to run before the check below, which takes its file names from the entries.
    Reload();
    // Owned by the page: dropped, not resumed, once it is destroyed.
    Engine::Host::Current().tasks().Start(CheckDigests(++_generation), this);
}

// Reads the stored files one after another and marks those whose digest differs from the
// manifest's. Since the page can be refilled or reset while a file is being read, the task
// compares its generation before each file and again after the wait.
Engine::Task<> MyAddonsPage::CheckDigests(unsigned generation) {
    // What was found for a file of that size and time, over the pages of the run.
    static std::map<std::filesystem::path, std::tuple<std::uintmax_t, std::filesystem::file_time_type, std::string>>
        checked;
    const std::filesystem::path folder = Engine::Host::Current().paths().persistentDataPath;
    // The task's own reader: a check of an earlier filling may still end its file meanwhile.
    auto digests = std::make_unique<FileLoaderOnDevice>();
    // The names are copied because a Reload during a wait replaces the entries. Damaged and
    // missing files are already known to be wrong and are left out.
    std::vector<std::string> names;
    for (const MyAddonEntry& entry : Entries()) {
        if (entry.state == MyAddonState::UpToDate || entry.state == MyAddonState::UpdateAvailable) {
            names.push_back(entry.fileName);
        }
    }
    for (const std::string& name : names) {
        if (generation != _generation || !_manifest) co_return;
        const AddonManifest::Entry* stored = _manifest->Find(name);
        // The file may have left the manifest since the names were collected.
        if (!stored) continue;
        if (stored->Sha256.empty()) {
            // Kept without one (an older manifest): the manifest works it out for the next check.
            _manifest->DigestLater(name);
            continue;
        }
        // Copied before the wait, because the manifest may change meanwhile and the pointer may no
        // longer be valid.
        const std::string expected = stored->Sha256;
        const std::filesystem::path file = folder / name;
        std::error_code error;
        // Size and time are taken before the file is read. If it is written to during the reading,
        // the remembered time no longer matches and the next check reads it again.
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        const auto time = std::filesystem::last_write_time(file, error);
        if (error) continue;
        std::string digest;
        const auto known = checked.find(file);
        const bool unchanged =
            known != checked.end() && std::get<0>(known->second) == size && std::get<1>(known->second) == time;
        // A file with the same size and time as before is not read again, so opening the page a
        // second time costs little even with large add-ons.
        if (unchanged) digest = std::get<2>(known->second);
        if (!unchanged) {
            std::optional<std::string> read = co_await digests->DigestOfFile(file);
            if (!read) continue;
            digest = *read;
            checked[file] = {size, time, digest};
        }
        // The result belongs to an earlier filling, so it must not mark files in the current one.
        // The digest remains in the cache for later checks.
        if (generation != _generation) co_return;
        // insert reports true only for a name not yet in the set, so a file found changed causes
        // one reload.
        if (digest != expected && _changedFiles.insert(name).second) _stale = true;
    }
}

void MyAddonsPage::Reload() {
    // Cleared before the entries are built, so a change signalled during the building leads to
    // another Reload in a later frame.
    _stale = false;
    if (!_manifest || !_model) return;
    std::vector<MyAddonEntry> entries =
        MyAddonEntries(*_manifest, _records, Engine::Host::Current().paths().persistentDataPath);
    for (MyAddonEntry& entry : entries) {
        const bool stored = entry.state == MyAddonState::UpToDate || entry.state == MyAddonState::UpdateAvailable;
        // MyAddonEntries compares sizes alone; a changed file of the right size becomes Damaged
        // here. Missing is left as it is.
        if (stored && _changedFiles.count(entry.fileName)) entry.state = MyAddonState::Damaged;
    }
    _model->SetEntries(std::move(entries));
    ShowSummary();
}

void MyAddonsPage::ShowSummary() {
    const MyAddonsSummary summary = Summarize(Entries());
    if (summaryText) {
        const MyAddonsText text = summary.count == 1 ? MyAddonsText::SummaryOne : MyAddonsText::Summary;
        summaryText->SetText(MyAddonsTexts::Fill(
            MyAddonsTexts::Get(text), {{"count", std::to_string(summary.count)}, {"size", ShownBytes(summary.bytes)}}));
    }
    // The updates that are not in the queue yet.
    std::size_t updates = 0;
    for (const MyAddonEntry& entry : Entries()) {
        if (entry.state == MyAddonState::UpdateAvailable && entry.CanFetch() &&
            !(_queue && _queue->Find(entry.fileName) &&
              _queue->Find(entry.fileName)->state != DownloadQueue::State::Failed)) {
            ++updates;
        }
    }
    if (updateAllButton) {
        // The object is switched only on a real change, as this runs at every reload.
        if (updateAllButton->gameObject().activeSelf() != (updates > 0))
            updateAllButton->gameObject().SetActive(updates > 0);
    }
    if (updateAllLabel) {
        updateAllLabel->SetText(
            MyAddonsTexts::Fill(MyAddonsTexts::Get(MyAddonsText::UpdateAll), {{"count", std::to_string(updates)}}));
    }
    if (emptyText && emptyText->gameObject().activeSelf() != Entries().empty()) {
        emptyText->gameObject().SetActive(Entries().empty());
    }
}

// Returns a reference, so before the list is made it needs an empty vector that outlives the call.
const std::vector<MyAddonEntry>& MyAddonsPage::Entries() const {
    static const std::vector<MyAddonEntry> none;
    return _model ? _model->Entries() : none;
}

// The pointer refers into the model's vector and is valid until the next SetEntries, so don't keep
// it across a Reload.
const MyAddonEntry* MyAddonsPage::Entry(const std::string& fileName) const {
    for (const MyAddonEntry& entry : Entries()) {
        if (entry.fileName == fileName) return &entry;
    }
    return nullptr;
}

std::vector<Engine::Ref<MyAddonCard>> MyAddonsPage::CardsInUse() const {
    std::vector<Engine::Ref<MyAddonCard>> cards;
    if (!_list) return cards;
    for (const Engine::ListView::Placed& placed : _list->Window()) {
        // A place without a view or card gives a null reference, keeping the order of the window;
        // callers have to test each one.
        cards.emplace_back(placed.view ? placed.view->GetComponent<MyAddonCard>() : nullptr);
    }
    return cards;
}

void MyAddonsPage::BindCard(MyAddonCard& card, const MyAddonEntry& entry) {
    // The card is the page's own (a child of its list): the handler goes with it.
    card.onAction = [this](const std::string& fileName, MyAddonAction action) { Act(fileName, action); };
    // The item is looked up anew at each binding, so the card gets its present state and no
    // pointer to it is kept here.
    card.Show(entry, _queue ? _queue->Find(entry.fileName) : nullptr);
}

void MyAddonsPage::LateUpdate() {
    // Reloading comes first, so the cards below are bound to the new entries.
    if (_stale) Reload();
    if (!_list || !_model) return;
    // The cards in sight follow their queue items' progress.
    for (const Engine::ListView::Placed& placed : _list->Window()) {
        // The window may still hold places from a longer list, so the index is checked before it
        // is used.
        if (!placed.view || placed.index >= _model->Count()) continue;
        if (auto* card = placed.view->GetComponent<MyAddonCard>()) BindCard(*card, _model->Entries()[placed.index]);
    }
}

void MyAddonsPage::Act(const std::string& fileName, MyAddonAction action) {
    // The entry may have vanished between the drawing of the card and the press; the action is
    // then dropped.
    const MyAddonEntry* entry = Entry(fileName);
    if (!entry) return;
    switch (action) {
        case MyAddonAction::Open:
            if (!_loader) {
                Engine::Log::Error("\"My add-ons\" has no add-on loader to open {}", fileName);
                return;
            }
            _loader->ModName = fileName;
            // Without a record there is no digest from the catalogue, so the loader's field is
            // emptied and doesn't keep the one of the add-on opened before.
            _loader->Sha256 = entry->record ? entry->record->Sha256 : std::string();
            _loader->OpenAddon();
            return;
        case MyAddonAction::Fetch:
            Fetch(*entry);
            return;
        case MyAddonAction::Cancel:
            if (_queue) _queue->Cancel(fileName);
            return;
        case MyAddonAction::Delete:
            AskToDelete(fileName);
            return;
    }
}

void MyAddonsPage::Fetch(const MyAddonEntry& entry) {
    // The record supplies both the address and the digest, so an entry without one can't be
    // requested.
    if (!_queue || !entry.record) return;
    _queue->Add({entry.fileName,
                 entry.record->IsLoadFromServer ? entry.record->ServerPathToMod : entry.record->ModFileName,
                 entry.record->Sha256});
}

void MyAddonsPage::UpdateAll() {
    // Collects the requests first and hands them over in one call, so the entries aren't being
    // walked while the queue reacts to them.
    if (!_queue) return;
    std::vector<DownloadQueue::Request> requests;
    for (const MyAddonEntry& entry : Entries()) {
        if (entry.state != MyAddonState::UpdateAvailable || !entry.record) continue;
        requests.push_back({entry.fileName,
                            entry.record->IsLoadFromServer ? entry.record->ServerPathToMod : entry.record->ModFileName,
                            entry.record->Sha256});
    }
    _queue->AddAll(requests);
}

// Deletes nothing itself: it opens a dialogue box, and Delete runs when the user says yes.
void MyAddonsPage::AskToDelete(const std::string& fileName) {
    UI::BasePool<UI::UIStates::DialogueBox>* pool = UI::BasePool<UI::UIStates::DialogueBox>::Instance;
    if (!pool) {
        Engine::Log::Error("\"My add-ons\": the scene has no pool of dialogue boxes");
        return;
    }
    const MyAddonEntry* entry = Entry(fileName);
    // The question uses the name as the card shows it. If the card is not in sight, or the entry
    // has no record, the file name stands in.
    std::string name = fileName;
    if (entry && entry->record) {
        MyAddonCard* shown = nullptr;
        for (const auto& card : CardsInUse()) {
            if (card && card->FileName() == fileName) shown = card.Get();
        }
        if (shown && shown->nameText) name = shown->nameText->text();
    }
    UI::UIStates::DialogueBox& box = pool->GetFree();
    // The box clears its events when it goes back to its pool; the page may be gone first.
    Engine::Ref<MyAddonsPage> self(this);
    // The file name is captured by value, since the reference passed in ends with this call, long
    // before the answer.
    box.OnYesButtonClick.SubscribeUnbound([self, fileName] {
        if (self) self->Delete(fileName);
    });
    if (Language::TextLocalization* text = box.Text()) {
        std::vector<Localization::LocalizedString> question = MyAddonsTexts::All(MyAddonsText::ConfirmDelete);
        // The name goes into the text of each language, so the question stays complete in
        // whichever one is shown.
        for (auto& item : question) item.Item = MyAddonsTexts::Fill(item.Item, {{"name", name}});
        text->SetLocales(question);
        text->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
}

void MyAddonsPage::Delete(const std::string& fileName) {
    if (_queue) {
        // With a queue the deletion is left to it, so a transfer of the same file and its deletion
        // go through one place.
        _queue->Delete(fileName);
    } else {
        std::error_code ignored;
        std::filesystem::remove(Engine::Host::Current().paths().persistentDataPath / fileName, ignored);
        // Forgotten even when the removal fails, so the entry leaves the manifest either way.
        if (_manifest) _manifest->Forget(fileName);
    }
    // Reloads at once instead of waiting for the stale flag, so the card's entry is brought up to
    // date within the same press.
    Reload();
}

}  // namespace Addons
