#pragma once
// "My add-ons": every add-on the data folder's manifest knows, newest first, as cards in
// a recycling list (Engine::ListView over MyAddonsModel), under a line with their count
// and the room they take ("9 add-ons · 48.2 MB") and an "Update all (N)" button. Update,
// Fetch again and "Update all" put the add-ons in the download queue, which goes on
// while the user browses elsewhere; the cards in sight follow its items (progress,
// speed, state) every frame. Open hands the stored copy to the game through the add-on
// loader; Delete asks first in the dialogue box. Its Sources button opens the page of
// sources (SourcesPage).
//
//   MyAddonsPage& page = filler.GetFreeWithFillData();   // Fill(records, loader, queue)
//   page.ShowWithPagesController();
//
// Once shown, the page checks the stored files' SHA-256 against the manifest's, one file
// at a time on a worker thread (a file unchanged since its last check is not read again):
// a file whose bytes changed shows as damaged. An entry that has no digest yet gets
// one from the manifest (AddonManifest::DigestLater), for the checks after.
//
// The page follows the manifest while it is shown (a fetch that completes, a file
// deleted) and lets go of it, of the queue and of its entries when it returns to its pool.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/addons/AddonLoader.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/FileLoaderOnDevice.h"
#include "app/addons/myaddons/MyAddonsModel.h"
#include "app/addons/queue/DownloadQueue.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Addons {

class MyAddonsPage : public UI::PooledPage<MyAddonsPage, UI::UISimplePage> {
    ENGINE_COMPONENT(MyAddonsPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> summaryText;
    Engine::Ref<Engine::Button> updateAllButton;
    Engine::Ref<Engine::Text> updateAllLabel;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<MyAddonCard> cardTemplate;
    Engine::Ref<Engine::Text> emptyText;
    // Optional: opens the page of sources (SourcesFiller).
    Engine::Ref<Engine::Button> sourcesButton;
    Engine::Ref<Engine::Text> sourcesLabel;

    Engine::Event<> OnBackButtonClick;

    // Lists what the manifest knows, matched with the catalogue's records.
    void Fill(std::vector<AddonPageDataPtr> records, Engine::Ref<AddonLoader> loader,
              std::shared_ptr<DownloadQueue> queue);
    // Reads the manifest and the files again.
    void Reload();

    const std::vector<MyAddonEntry>& Entries() const;
    const MyAddonEntry* Entry(const std::string& fileName) const;
    // The cards in sight, top to bottom.
    std::vector<Engine::Ref<MyAddonCard>> CardsInUse() const;
    std::size_t CardObjectCount() const { return _list ? _list->SharedViewCount() : 0; }
    void RefreshWindow() {
        if (_list) _list->Refresh();
    }

    // What a card's button does.
    void Act(const std::string& fileName, MyAddonAction action);
    // Puts every add-on that has an update in the queue, at once.
    void UpdateAll();
    // Removes the add-on without asking (what the dialogue box's Yes does).
    void Delete(const std::string& fileName);

    static void Describe(Engine::TypeBuilder<MyAddonsPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;
    void LateUpdate() override;

private:
    void MakeList();
    void ShowSummary();
    void Fetch(const MyAddonEntry& entry);
    void AskToDelete(const std::string& fileName);
    void BindCard(MyAddonCard& card, const MyAddonEntry& entry);
    // Reads each stored file's digest, until the page is filled again or goes.
    Engine::Task<> CheckDigests(unsigned generation);

    std::vector<AddonPageDataPtr> _records;
    Engine::Ref<AddonLoader> _loader;
    std::shared_ptr<DownloadQueue> _queue;
    std::shared_ptr<AddonManifest> _manifest;
    std::shared_ptr<MyAddonsModel> _model;
    Engine::Ref<Engine::ListView> _list;
    Engine::Subscription _onManifestChange;
    Engine::Subscription _onQueueChange;
    bool _stale = false;
    // The files whose digest is no longer the manifest's.
    std::set<std::string> _changedFiles;
    unsigned _generation = 0;
};

}  // namespace Addons
