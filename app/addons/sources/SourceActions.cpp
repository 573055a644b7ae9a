/*
 * Carries a request to add, open or remove a source through to the boxes, pages and fetches that
 * answer it. A request to add is checked, then asked about in a dialogue box, and its Yes starts
 * the task that fetches the catalogue and reports the outcome. Requests kept for the start wait in
 * one static list until StartRequestedSources hands them to a task, which sends them through the
 * same check and question. Removal takes the source out of the set first, and the records it gives
 * back tell which fetches to end.
 */
#include "app/addons/sources/SourceActions.h"

#include <optional>
#include <utility>

#include "app/addons/AddonLoader.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/page/AddonPage.h"
#include "app/addons/queue/DownloadQueue.h"
#include "app/addons/sources/RecordOrigins.h"
#include "app/addons/sources/SourceTexts.h"
#include "app/page_framework/BasePool.h"
#include "app/page_framework/UIPagesController.h"
#include "app/screens/dialogs/DialogueBox.h"
#include "app/screens/dialogs/MessageBox.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/ui/Text.h"

namespace Addons {
namespace {

std::vector<std::pair<std::string, std::string>>& AtStart() {
    static std::vector<std::pair<std::string, std::string>> requests;
    return requests;
}

// The arguments are taken by value because the coroutine goes on after the click handler that
// started it has returned; references to the handler's captures could dangle after the first wait.
Engine::Task<> AddConfirmed(std::shared_ptr<CatalogueSourceSet> sources, std::string url, std::string key) {
    // The first fetch may take up to its time-out: the message box says it is under way.
    const Engine::Ref<UI::UIStates::MessageBox> adding(ShowSourceMessage(SourceTexts::All(SourceText::Adding)));
    const CatalogueSourceSet::AddResult result = co_await sources->Add(url, key, OwnSourceAddresses());
    // The box that says so, while it still does, says how it ended; otherwise another box does.
    Language::TextLocalization* text = adding && adding->gameObject().activeInHierarchy() ? adding->Text() : nullptr;
    const Engine::Text* shown = text ? text->GetComponent<Engine::Text>() : nullptr;
    // The box may have been closed during the wait, or taken again for another message. Being
    // active and still showing the Adding text in the current language marks it as this task's
    // box; in any other case a new one is used, so that a different message is not overwritten.
    if (text && shown && shown->text() == SourceTexts::Get(SourceText::Adding)) {
        text->SetLocales(AddResultText(result));
        text->SetTextToActualLanguage();
    } else {
        ShowSourceMessage(AddResultText(result));
    }
}

// Waits for the main menu (the start page before it gives way to it whole), then asks
// about each source kept for the start.
Engine::Task<> AskWhenShown(std::vector<std::pair<std::string, std::string>> requests) {
    // Only the top of the stack counts: while another page lies over the menu, the wait goes on. A
    // missing controller or an empty stack also means "not yet", so the task may start before any
    // page exists.
    co_await Engine::WaitUntil([] {
        UI::UIPagesController* controller = UI::UIPagesController::Current();
        if (!controller) return false;
        const std::vector<std::string> stack = controller->StackTypeNames();
        return !stack.empty() && stack.back() == "MainMenuPage";
    });
    // Nothing waits for an answer between two requests, so two good ones take two boxes from the
    // pool in the same pass.
    for (const auto& [url, key] : requests) RequestAddSource(url, key);
}

AddonDataFiller* FindFiller() {
    if (!Engine::Host::HasCurrent()) return nullptr;
    for (Engine::GameObject* root : Engine::Host::Current().scene().RootObjects()) {
        for (auto* filler : root->GetComponentsInChildren<AddonDataFiller>(true)) return filler;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<CatalogueSourceSet> CurrentSources() {
    return CatalogueSourceSet::ForFolder(Engine::Host::Current().paths().persistentDataPath);
}

std::vector<std::string> OwnSourceAddresses() {
    if (!ServedCatalogue::IsEnabled()) return {};
    return {ServedCatalogue::Url()};
}

std::vector<Localization::LocalizedString> AddResultText(const CatalogueSourceSet::AddResult& result) {
    using Outcome = CatalogueSourceSet::Outcome;
    // Without a default, a compiler can warn about an outcome that has no text; the return after
    // the switch serves a value outside the enum.
    switch (result.outcome) {
        case Outcome::Added:
            return SourceTexts::Filled(SourceText::Added,
                                       {{"name", result.name}, {"count", std::to_string(result.records)}});
        case Outcome::BadAddress:
            return SourceTexts::All(SourceText::BadAddress);
        case Outcome::BadKey:
            return SourceTexts::All(SourceText::BadKey);
        case Outcome::AlreadyThere:
            return SourceTexts::All(SourceText::AlreadyThere);
        case Outcome::NoAnswer:
            return SourceTexts::All(SourceText::NoAnswer);
        case Outcome::Unreachable:
            return SourceTexts::All(SourceText::Unreachable);
        case Outcome::BadSignature:
            return SourceTexts::All(SourceText::BadSignature);
        case Outcome::BadCatalogue:
            return SourceTexts::All(SourceText::BadCatalogue);
        case Outcome::NotStored:
            return SourceTexts::All(SourceText::NotStored);
    }
    return SourceTexts::All(SourceText::BadCatalogue);
}

// The result is null when the scene has no pool of message boxes, so a caller that goes on using
// the box must test it first.
UI::UIStates::MessageBox* ShowSourceMessage(const std::vector<Localization::LocalizedString>& text) {
    UI::BasePool<UI::UIStates::MessageBox>* pool = UI::BasePool<UI::UIStates::MessageBox>::Instance;
    if (!pool) {
        // Only the first entry is logged, which is the English one for the texts of SourceTexts.
        Engine::Log::Warning("sources: {}", text.empty() ? std::string() : text.front().Item);
        return nullptr;
    }
    UI::UIStates::MessageBox& box = pool->GetFree();
    if (Language::TextLocalization* shown = box.Text()) {
        shown->SetLocales(text);
        shown->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
    return &box;
}

void RequestAddSource(const std::string& url, const std::string& key) {
    if (!Engine::Host::HasCurrent()) {
        RequestAddSourceAtStart(url, key);
        return;
    }
    std::shared_ptr<CatalogueSourceSet> sources = CurrentSources();
    // A refusal ends the request before any question, so Yes can only be given to an address and
    // key that passed. Add is given the same url, key and own addresses once more after the Yes.
    if (auto refused = sources->Check(url, key, OwnSourceAddresses())) {
        Engine::Log::Warning("sources: \"{}\" is not added: {}", url, refused->detail);
        ShowSourceMessage(AddResultText(*refused));
        return;
    }
    UI::BasePool<UI::UIStates::DialogueBox>* pool = UI::BasePool<UI::UIStates::DialogueBox>::Instance;
    if (!pool) {
        Engine::Log::Error("sources: the scene has no pool of dialogue boxes to ask about \"{}\"", url);
        return;
    }
    const std::string fingerprint = CatalogueSignature::Fingerprint(key).value_or(std::string());
    Engine::Log::Info("sources: asking to add \"{}\", key fingerprint {}", url, fingerprint);
    UI::UIStates::DialogueBox& box = pool->GetFree();
    // The box clears its events when it goes back to its pool; the task holds the set.
    box.OnYesButtonClick.SubscribeUnbound(
        [sources, url, key] { Engine::Host::Current().tasks().Start(AddConfirmed(sources, url, key)); });
    if (Language::TextLocalization* text = box.Text()) {
        text->SetLocales(SourceTexts::Filled(SourceText::ConfirmAdd, {{"url", url}, {"fingerprint", fingerprint}}));
        text->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
}

void RequestAddSourceAtStart(std::string url, std::string key) {
    AtStart().emplace_back(std::move(url), std::move(key));
}

void StartRequestedSources() {
    if (AtStart().empty()) return;
    // The exchange empties the list as the task takes it over, so a second call does not ask about
    // the same sources again.
    Engine::Host::Current().tasks().Start(AskWhenShown(std::exchange(AtStart(), {})));
}

bool OpenAddonPage(const std::string& sourceName, const std::string& fileName) {
    if (!Engine::Host::HasCurrent()) return false;
    const std::vector<AddonPageDataPtr>* records = nullptr;
    AddonDataFiller* filler = FindFiller();
    // "Main" works even when the catalogue has a name of its own, so links written with it keep
    // working. This test comes first, so an added source that bears either name is not reached by
    // it. The own records live in the list's filler; without one, the function returns false.
    if (sourceName == RecordOrigins::MainSourceName() || sourceName == "Main") {
        if (filler) records = &filler->AddonsPageData;
    } else if (const CatalogueSourceSet::Source* source = CurrentSources()->FindByName(sourceName)) {
        records = &source->records;
    }
    if (!records) return false;
    AddonPageDataPtr found;
    for (const AddonPageDataPtr& record : *records) {
        if (CatalogueSources::FileNameOf(*record) == fileName) {
            found = record;
            break;
        }
    }
    if (!found) return false;
    // The list's own copy of the record carries its origin (the first source that has it).
    if (filler) {
        // RecordOrigins finds a record by its address, so another object with the same file name
        // would have no origin. When no shown record matches, the source's own record stays in
        // use.
        for (const AddonPageDataPtr& shown : filler->ShownRecords()) {
            if (CatalogueSources::FileNameOf(*shown) == fileName) found = shown;
        }
    }
    UI::BasePool<AddonPage>* pool = UI::BasePool<AddonPage>::Instance;
    if (!pool) return false;
    AddonPage& page = pool->GetFree();
    try {
        page.SetData(*found);
    } catch (const std::exception& e) {
        // The page has already been taken from the pool, so it must go back when its data cannot
        // be set.
        page.ReturnToPoolUnshown();
        Engine::Log::Warning("sources: the page of \"{}\" cannot be shown: {}", fileName, e.what());
        return false;
    }
    page.ShowWithPagesController();
    return true;
}

void EndFetchesOf(const std::vector<AddonPageDataPtr>& records, DownloadQueue* queue, ::AddonLoader* loader) {
    for (const AddonPageDataPtr& record : records) {
        const std::string name = CatalogueSources::FileNameOf(*record);
        // The name alone does not tell whose file is being fetched, since several sources may have
        // it. If two sources list castle.mcaddon under different server paths, removing one
        // cancels only a queued item whose request has that one's path; the other's download goes
        // on.
        const std::string from = record->IsLoadFromServer ? record->ServerPathToMod : record->ModFileName;
        if (queue) {
            const DownloadQueue::Item* item = queue->Find(name);
            if (item && item->request.source == from) queue->Cancel(name);
        }
        // The same two-part match applies to the loader: its name must be the record's, and its
        // server path, or its name for a file not loaded from a server, must equal the record's
        // source.
        if (loader && loader->IsFetchRunning() && loader->ModName == name &&
            (loader->IsLoadFromServer ? loader->ServerPathToMod : loader->ModName) == from) {
            loader->StopLoadingAddon();
        }
    }
}

void RemoveSource(const std::string& url, DownloadQueue* queue, ::AddonLoader* loader) {
    // The returned pointers keep the records alive after their source has left the set, which
    // EndFetchesOf needs for their names and paths.
    const std::vector<AddonPageDataPtr> records = CurrentSources()->Remove(url);
    EndFetchesOf(records, queue, loader);
}

}  // namespace Addons
