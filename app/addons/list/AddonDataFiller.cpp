#include "app/addons/list/AddonDataFiller.h"

#include "app/addons/catalogue/CatalogueFieldTraits.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/queue/QueueCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonDataFiller)

void AddonDataFiller::Describe(Engine::TypeBuilder<AddonDataFiller>& type) {
    DescribeFiller(type);
    type.Field("AddonsPageData", &AddonDataFiller::AddonsPageData);
}

void AddonDataFiller::Start() {
    if (!ServedCatalogue::IsEnabled()) return;
    // Dropped with the filler: the fetch ends (its transfers abort) when the scene goes.
    Engine::Host::Current().tasks().Start(FetchServedCatalogue(), this);
}

Engine::Task<> AddonDataFiller::FetchServedCatalogue() {
    auto records = co_await ServedCatalogue::Fetch(Engine::Host::Current().paths().persistentDataPath);
    if (records) _pending = std::move(*records);
}

AddonsListPage& AddonDataFiller::GetFreeWithFillData() {
    if (_pending) {
        AddonsPageData = std::move(*_pending);
        _pending.reset();
        // The background fetches follow the records they were asked for.
        if (const auto queue = DownloadQueue::Existing(Engine::Host::Current().paths().persistentDataPath)) {
            FollowCatalogue(*queue, AddonsPageData);
        }
        Engine::Log::Info("the add-on list shows the served catalogue, Version {}", ServedCatalogue::KeptVersion());
    }
    AddonsListPage& page = RequirePool().GetFree();
    page.AddCardsData(AddonsPageData);
    return page;
}

}  // namespace Addons
