#pragma once
// One card of the add-on list: the add-on's name in the current language, its size, its
// main picture and, with a badge, whether the add-on is downloaded or has an update. A tap on the card opens the add-on
// page of its record. Cards are reused for other records, so setting the record also replaces the card's tap listener:
// a reused card never opens the page of an earlier record.
//
//   card.SetAddonPageData(record);     // fills the card
//   card.ShowAddonPageWithAddonData(); // what a tap does

#include "app/addons/AddonBadge.h"
#include "app/addons/carousel/ImageController.h"
#include "app/addons/catalogue/AddonPageData.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Addons {

class AddonsListCardData : public Engine::Component {
    ENGINE_COMPONENT(AddonsListCardData)
public:
    Engine::Ref<Language::TextLocalization> modNameText;
    Engine::Ref<Engine::Text> fileSize;
    Engine::Ref<ImageController> image;
    Engine::Ref<Engine::Button> onCardClickButton;
    Engine::Ref<AddonBadge> badge;  // optional

    const AddonPageDataPtr& GetAddonPageData() const { return _addonPageData; }
    // Stores the record and fills the card: name, "SIZE mb", picture, badge, tap listener.
    void SetAddonPageData(AddonPageDataPtr value);

    // Takes an add-on page from its pool, fills it with the card's record and pushes it.
    void ShowAddonPageWithAddonData();

    static void Describe(Engine::TypeBuilder<AddonsListCardData>& type);

private:
    AddonPageDataPtr _addonPageData;
};

}  // namespace Addons
