#include "app/AppEntry.h"

#include <memory>
#include <set>
#include <string>

#include "app/addons/AddonFileName.h"
#include "app/addons/RegisterAddonLoaderComponents.h"
#include "app/addons/RegisterAddonPageComponents.h"
#include "app/addons/StalePartFiles.h"
#include "app/addons/carousel/RegisterCarouselComponents.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/page/AddonPage.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "app/addons/sources/CatalogueSources.h"
#include "app/addons/sources/SourceActions.h"
#include "app/ads/ControllerInterAdGate.h"
#include "app/ads/RegisterAdsComponents.h"
#include "app/links/LinkRouter.h"
#include "app/localization/RegisterLocalizationComponents.h"
#include "app/page_framework/BasePool.h"
#include "app/page_framework/InterAdGate.h"
#include "app/page_framework/RegisterPageFrameworkComponents.h"
#include "app/page_framework/UIPagesController.h"
#include "app/screens/RegisterMoreScreenComponents.h"
#include "app/screens/RegisterScreenComponents.h"
#include "app/screens/start_loading/StartLoadingPage.h"
#include "app/ui_utils/RegisterUiUtilsComponents.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogAction.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "sdk/network_a/IAppStateNotifier.h"
#include "sdk/standin/ReportThread.h"

namespace App {

namespace {

Links::LinkRouter& Router() {
    static Links::LinkRouter router;
    return router;
}

// A linked page waits for the start page to make way for the menu (which replaces the
// whole stack) and for a full-screen ad to end.
bool MayOpenLinkedPage() {
    const UI::UIPagesController* controller = UI::UIPagesController::Current();
    if (!controller || controller->Count() == 0 || Engine::Time::timeScale() == 0) return false;
    return dynamic_cast<const UI::UIStates::StartLoadingPage*>(controller->At(0)) == nullptr;
}

bool LinksMayOpen() { return Router().WaitingCount() > 0 && MayOpenLinkedPage(); }

Engine::Task<> OpenWaitingLinks() {
    for (;;) {
        co_await Engine::WaitUntil(LinksMayOpen);
        Router().OpenWaiting();
    }
}

}  // namespace

void RegisterAppComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Engine::LogAction>();
    UI::RegisterPageFrameworkComponents(registry);
    UI::UIStates::RegisterScreenComponents(registry);
    UI::UIStates::RegisterMoreScreenComponents(registry);
    Addons::RegisterCarouselComponents(registry);
    RegisterAddonLoaderComponents(registry);
    Addons::RegisterAddonPageComponents(registry);
    Language::RegisterLocalizationComponents(registry);
    App::RegisterAdsComponents(registry);
    ::RegisterUiUtilsComponents(registry);
    // The page stack's interstitials are the ads layer's.
    UI::InterAdGate::Install(std::make_shared<Ads::ControllerInterAdGate>());
}

void OnSceneLoaded(Engine::Host& host) {
    // Every record the scene lists is known now: unfinished fetches no record can resume
    // are removed.
    std::set<std::string> storedNames;
    for (Engine::GameObject* root : host.scene().RootObjects()) {
        for (const auto* filler : root->GetComponentsInChildren<Addons::AddonDataFiller>(true)) {
            for (const auto& record : filler->AddonsPageData) {
                storedNames.insert(record->IsLoadFromServer ? AddonFileName::LastPathSegment(record->ServerPathToMod)
                                                            : record->ModFileName);
            }
        }
    }
    // So are the records of the sources the user added.
    for (const auto& source : Addons::CatalogueSourceSet::ForFolder(host.paths().persistentDataPath)->Sources()) {
        for (const auto& record : source.records) storedNames.insert(Addons::CatalogueSources::FileNameOf(*record));
    }
    StalePartFiles::Remove(host.paths().persistentDataPath, storedNames);
    // A source the command line asks to add is asked about once the first page shows.
    Addons::StartRequestedSources();

    // Scripts see the page stack by the pages' type names, bottom first.
    Engine::Automation::SetPageStackProvider([] {
        UI::UIPagesController* controller = UI::UIPagesController::Current();
        return controller ? controller->StackTypeNames() : std::vector<std::string>{};
    });
    // Headless frames outrun real time: each frame waits for what the SDK stand-ins
    // have to report from their own threads, as frames of real length would.
    Engine::Automation::SetFrameSettler([] { StandIns::ReportThread::FlushAll(); });

    Links::LinkRouter& router = Router();
    router.Clear();
    router.SetAddonHandler(Addons::OpenAddonPage);
    router.SetSourceHandler(Addons::RequestAddSource);
    router.SetReadyCheck(MayOpenLinkedPage);
    host.tasks().Start(OpenWaitingLinks());
}

void OnApplicationState(bool foreground) {
    // Without a current notifier the change is dropped, not queued.
    if (auto notifier = NetworkA::IAppStateNotifier::Current()) notifier->NotifyApplicationState(foreground);
}

void OnLink(const std::string& link) { Router().Open(link); }

}  // namespace App
