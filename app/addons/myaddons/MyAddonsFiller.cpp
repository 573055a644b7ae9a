/*
 * Connects the scene's catalogue filler and add-on loader to the page: Start prepares the download
 * queue of the data folder, and GetFreeWithFillData takes a page from the pool and fills it with
 * records, loader and queue.
 */
#include "app/addons/myaddons/MyAddonsFiller.h"

#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(MyAddonsFiller)
ENGINE_DEFINE_COMPONENT(MyAddonsPagePool)
ENGINE_DEFINE_COMPONENT(MyAddonsPageCreator)

void MyAddonsFiller::Describe(Engine::TypeBuilder<MyAddonsFiller>& type) {
    DescribeFiller(type);
    type.Field("addonDataFiller", &MyAddonsFiller::addonDataFiller);
    type.Field("addonLoader", &MyAddonsFiller::addonLoader);
}

void MyAddonsFiller::Start() {
    _queue = DownloadQueue::ForFolder(Engine::Host::Current().paths().persistentDataPath);
    // Set before Resume, so that the transfers left waiting go on with the loader's settings.
    if (addonLoader) _queue->LoaderSettings() = addonLoader->FileLoader().LoaderSettings();
    _queue->Resume();
}

MyAddonsPage& MyAddonsFiller::GetFreeWithFillData() {
    // A page may be asked for before the scene has started this component.
    if (!_queue) Start();
    MyAddonsPage& page = RequirePool().GetFree();
    // The records of every source that is on: their stored add-ons have updates too.
    page.Fill(addonDataFiller ? addonDataFiller->MergedRecords() : std::vector<AddonPageDataPtr>{}, addonLoader,
              _queue);
    return page;
}

}  // namespace Addons
