#include "app/AppEntry.h"

#include <set>
#include <string>

#include "app/addons/AddonFileName.h"
#include "app/addons/RegisterAddonLoaderComponents.h"
#include "app/addons/RegisterAddonPageComponents.h"
#include "app/addons/StalePartFiles.h"
#include "app/addons/carousel/RegisterCarouselComponents.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "app/addons/sources/SourceActions.h"
#include "app/ads/RegisterAdsComponents.h"
#include "app/localization/RegisterLocalizationComponents.h"
#include "app/page_framework/RegisterPageFrameworkComponents.h"
#include "app/page_framework/UIPagesController.h"
#include "app/screens/RegisterMoreScreenComponents.h"
#include "app/screens/RegisterScreenComponents.h"
#include "app/ui_utils/RegisterUiUtilsComponents.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogAction.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "sdk/network_a/IAppStateNotifier.h"
#include "sdk/standin/ReportThread.h"

namespace App {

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
}

void OnApplicationState(bool foreground) {
    if (auto notifier = NetworkA::IAppStateNotifier::Current()) notifier->NotifyApplicationState(foreground);
}

}  // namespace App
