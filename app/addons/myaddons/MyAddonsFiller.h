#pragma once
// Fills "My add-ons" pages with the catalogue of the add-on list's filler, and keeps the
// download queue of the data folder for the life of the scene: at start it takes the add-on
// loader's transfer settings and goes on with what a former run left in the queue.
//
//   {"type": "MyAddonsFiller", "addonDataFiller": "AddonPages/AddonsList", "addonLoader": "AddonLoader"}
//   filler.ShowFilledPage();      // the main menu's "My add-ons" button

#include <memory>

#include "app/addons/AddonLoader.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/myaddons/MyAddonsPage.h"
#include "app/addons/queue/DownloadQueue.h"
#include "app/page_framework/BaseCreator.h"
#include "app/page_framework/BaseFiller.h"
#include "app/page_framework/BasePool.h"

namespace Addons {

class MyAddonsFiller : public UI::BaseFiller<MyAddonsPage> {
    ENGINE_COMPONENT(MyAddonsFiller)
public:
    Engine::Ref<AddonDataFiller> addonDataFiller;
    Engine::Ref<AddonLoader> addonLoader;

    MyAddonsPage& GetFreeWithFillData() override;
    // The queue of the data folder; null before Start.
    const std::shared_ptr<DownloadQueue>& Queue() const { return _queue; }

    static void Describe(Engine::TypeBuilder<MyAddonsFiller>& type);

protected:
    void Start() override;

private:
    std::shared_ptr<DownloadQueue> _queue;
};

class MyAddonsPagePool : public UI::BasePool<MyAddonsPage> {
    ENGINE_COMPONENT(MyAddonsPagePool)
public:
    static void Describe(Engine::TypeBuilder<MyAddonsPagePool>& type) { DescribePool(type); }
};

class MyAddonsPageCreator : public UI::BaseCreator<MyAddonsPage> {
    ENGINE_COMPONENT(MyAddonsPageCreator)
public:
    static void Describe(Engine::TypeBuilder<MyAddonsPageCreator>& type) { DescribeCreator(type); }
};

}  // namespace Addons
