#pragma once
// One card of the add-on list: the add-on's name in the current language, its size, its
// main picture and, with a badge, whether the add-on is downloaded or has an update. A tap on the card opens the add-on
// page of its record. Cards are reused for other records, so setting the record also replaces the card's tap listener:
// a reused card never opens the page of an earlier record.
//
// The record's picture gives the card its shape at once (its size, read from the
// file's header) and its pixels from the frame after (ImageController): the card
// holds them only while it is active with that record. A card that is parked, hidden
// with its page or given another record lets them go (a picture nobody else shows
// is freed), and a load still waiting when that happens is dropped, so a picture
// never lands on a card that has moved on. The picture stays hidden until its pixels
// are there; a picture made in code (no file) is shown as it is.
//
//   card.SetAddonPageData(record);     // fills the card
//   card.ShowAddonPageWithAddonData(); // what a tap does

#include "app/addons/AddonBadge.h"
#include "app/addons/carousel/ImageController.h"
#include "app/addons/catalogue/AddonPageData.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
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

    // Whether the card holds the pixels of its record's picture (false while they load).
    bool IsPictureLoaded() const { return image && image->IsPictureLoaded(); }

    // The size line of a card for the record's FileSize (megabytes as written):
    // "2.5 mb"; a size written as zero is a file too small for the record's
    // precision, never an empty one: "0.00" shows "< 0.01 mb".
    static std::string ShownFileSize(const std::string& fileSize);

    static void Describe(Engine::TypeBuilder<AddonsListCardData>& type);

private:
    AddonPageDataPtr _addonPageData;
};

}  // namespace Addons
