#pragma once
// The page of sources, reached from "My add-ons": each source the user added, in the
// list's order, as a card in a recycling list (Engine::ListView over SourcesModel) with
// its name, its address, its state ("On · 120 add-ons" or "Off") and three buttons:
// Refresh (its catalogue fetched again in the background), Switch off / Switch on,
// and Remove (after a question in the dialogue box). Removing a source ends the
// fetches of its add-ons' files (SourceActions: RemoveSource). The page follows the
// sources while it is shown and lets go of them when it returns to its pool.
//
//   SourcesPage& page = filler.GetFreeWithFillData();   // Fill(queue, loader)
//   page.ShowWithPagesController();

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/addons/AddonLoader.h"
#include "app/addons/queue/DownloadQueue.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "app/page_framework/BaseCreator.h"
#include "app/page_framework/BaseFiller.h"
#include "app/page_framework/BasePool.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListModel.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TemplateCardsModel.h"
#include "engine/ui/Text.h"

namespace Addons {

struct SourceEntry {
    std::string url;
    std::string name;
    bool enabled = true;
    std::size_t records = 0;
    bool refreshing = false;
};

enum class SourceAction { Refresh, Switch, Remove };

// One card of the page of sources.
class SourceCard : public Engine::Component {
    ENGINE_COMPONENT(SourceCard)
public:
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> addressText;
    Engine::Ref<Engine::Text> stateText;
    Engine::Ref<Engine::Button> refreshButton;
    Engine::Ref<Engine::Text> refreshLabel;
    Engine::Ref<Engine::Button> switchButton;
    Engine::Ref<Engine::Text> switchLabel;
    Engine::Ref<Engine::Button> removeButton;
    Engine::Ref<Engine::Text> removeLabel;

    std::function<void(const std::string& url, SourceAction action)> onAction;

    void Show(const SourceEntry& entry);
    const std::string& Url() const { return _url; }

    static void Describe(Engine::TypeBuilder<SourceCard>& type);

protected:
    void Awake() override;

private:
    void Act(SourceAction action);
    std::string _url;
};

using SourcesModel = Engine::TemplateCardsModel<SourceCard, SourceEntry>;

class SourcesPage : public UI::PooledPage<SourcesPage, UI::UISimplePage> {
    ENGINE_COMPONENT(SourcesPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> summaryText;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<SourceCard> cardTemplate;
    Engine::Ref<Engine::Text> emptyText;

    Engine::Event<> OnBackButtonClick;

    void Fill(std::shared_ptr<DownloadQueue> queue, Engine::Ref<::AddonLoader> loader);
    void Reload();

    const std::vector<SourceEntry>& Entries() const;
    std::vector<Engine::Ref<SourceCard>> CardsInUse() const;
    // What a card's button does.
    void Act(const std::string& url, SourceAction action);
    // Removes the source without asking (what the dialogue box's Yes does).
    void Remove(const std::string& url);

    static void Describe(Engine::TypeBuilder<SourcesPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;
    void LateUpdate() override;

private:
    void MakeList();
    void AskToRemove(const std::string& url);
    Engine::Task<> RefreshSource(std::string url);

    std::shared_ptr<CatalogueSourceSet> _sources;
    std::shared_ptr<DownloadQueue> _queue;
    Engine::Ref<::AddonLoader> _loader;
    std::shared_ptr<SourcesModel> _model;
    Engine::Ref<Engine::ListView> _list;
    Engine::Subscription _onChange;
    std::vector<std::string> _refreshing;
    bool _stale = false;
};

// Fills the page of sources with the download queue of the data folder and the scene's loader.
//   {"type": "SourcesFiller", "addonLoader": "AddonLoader"}
class SourcesFiller : public UI::BaseFiller<SourcesPage> {
    ENGINE_COMPONENT(SourcesFiller)
public:
    Engine::Ref<::AddonLoader> addonLoader;

    SourcesPage& GetFreeWithFillData() override;
    // The scene's filler of the page of sources, or nullptr.
    static SourcesFiller* Current();

    static void Describe(Engine::TypeBuilder<SourcesFiller>& type);

protected:
    void Awake() override;
    void OnDestroy() override;
};

class SourcesPagePool : public UI::BasePool<SourcesPage> {
    ENGINE_COMPONENT(SourcesPagePool)
public:
    static void Describe(Engine::TypeBuilder<SourcesPagePool>& type) { DescribePool(type); }
};

class SourcesPageCreator : public UI::BaseCreator<SourcesPage> {
    ENGINE_COMPONENT(SourcesPageCreator)
public:
    static void Describe(Engine::TypeBuilder<SourcesPageCreator>& type) { DescribeCreator(type); }
};

}  // namespace Addons
