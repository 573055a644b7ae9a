/*
 * Makes the components of the add-on pages known to one registry, so that scene files can name
 * them by type. A single call does it all and keeps no state here; it registers types and places
 * no component in a scene. A component type added to these pages needs its own line in the
 * function, and its header among the includes.
 */
#include "app/addons/RegisterAddonPageComponents.h"

#include "app/addons/AddonBadge.h"
#include "app/addons/alert/NativeAlertOverlay.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListCardData.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/addons/list/AddonsListPageCreator.h"
#include "app/addons/list/AddonsListPagePool.h"
#include "app/addons/list/CardDataFillerInAddonPage.h"
#include "app/addons/list/SingleDataFillerInAddonPage.h"
#include "app/addons/myaddons/MyAddonCard.h"
#include "app/addons/myaddons/MyAddonsFiller.h"
#include "app/addons/open/HowToInstallFetchedAddon.h"
#include "app/addons/open/OpenModPage.h"
#include "app/addons/open/OpenModPageCreator.h"
#include "app/addons/open/OpenModPagePool.h"
#include "app/addons/page/AddonPage.h"
#include "app/addons/page/AddonPageCreator.h"
#include "app/addons/page/AddonPagePool.h"
#include "app/addons/sources/SourcesPage.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

// The caller owns the registry, and the registrations have to be in it before a scene that names
// these types is loaded.
void RegisterAddonPageComponents(Engine::ComponentRegistry& registry) {
    registry.Register<AddonsListPage>();
    registry.Register<AddonsListPagePool>();
    registry.Register<AddonsListPageCreator>();
    registry.Register<AddonDataFiller>();
    registry.Register<AddonsListCardData>();
    registry.Register<CardDataFillerInAddonPage>();
    registry.Register<SingleDataFillerInAddonPage>();
    registry.Register<AddonPage>();
    registry.Register<AddonPagePool>();
    registry.Register<AddonPageCreator>();
    registry.Register<HowToInstallFetchedAddon>();
    registry.Register<OpenModPage>();
    registry.Register<OpenModPagePool>();
    registry.Register<OpenModPageCreator>();
    // Not part of one page: it is a panel above them all, and its scene entry names it by this
    // type, with its panel, text and button as fields.
    registry.Register<NativeAlertOverlay>();
    registry.Register<AddonBadge>();
    registry.Register<MyAddonsPage>();
    registry.Register<MyAddonsPagePool>();
    registry.Register<MyAddonsPageCreator>();
    registry.Register<MyAddonsFiller>();
    registry.Register<MyAddonCard>();
    // The card, page, pool, creator and filler of the sources are separate components, so each is
    // registered by itself.
    registry.Register<SourceCard>();
    registry.Register<SourcesPage>();
    registry.Register<SourcesPagePool>();
    registry.Register<SourcesPageCreator>();
    registry.Register<SourcesFiller>();
}

}  // namespace Addons
