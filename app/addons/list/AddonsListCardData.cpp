/*
 * Fills one card of the add-on list from a catalogue record and opens that record's page on a tap.
 * SetAddonPageData keeps the record and hands its parts to the card's widgets; the tap listener it
 * sets goes back to the kept record through ShowAddonPageWithAddonData, which takes a page from
 * the pool, fills it and only then shows it.
 */
#include "app/addons/list/AddonsListCardData.h"

#include <algorithm>

#include "app/addons/page/AddonPage.h"
#include "app/page_framework/BasePool.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextureCache.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonsListCardData)

void AddonsListCardData::Describe(Engine::TypeBuilder<AddonsListCardData>& type) {
    type.Field("modNameText", &AddonsListCardData::modNameText);
    type.Field("fileSize", &AddonsListCardData::fileSize);
    type.Field("image", &AddonsListCardData::image);
    type.Field("onCardClickButton", &AddonsListCardData::onCardClickButton);
    type.Field("badge", &AddonsListCardData::badge);
}

std::string AddonsListCardData::ShownFileSize(const std::string& fileSize) {
    // A size that names its own unit ("12.5 MB", "300 KB") stands as written; the
    // card's unit goes after a bare number only.
    if (std::any_of(fileSize.begin(), fileSize.end(),
                    [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
        return fileSize;
    // Only digits and one point make a number that can be zero.
    const std::size_t point = fileSize.find('.');
    // Without a point, point is npos and point + 1 wraps to 0, so the second search covers the
    // whole string and finds nothing. "0.0.0" has a second point and is not taken for a zero.
    bool zero = !fileSize.empty() && fileSize.find_first_not_of("0.") == std::string::npos &&
                fileSize.find('.', point + 1) == std::string::npos;
    if (point == 0 || point + 1 == fileSize.size()) zero = false;
    if (!zero) return fileSize + " mb";
    // The bound is one unit in the last written place: "0.000" has 5 - 1 - 1 = 3 decimals and
    // gives "< 0.001 mb", while "0" has none and gives "< 1 mb".
    const std::size_t decimals = point == std::string::npos ? 0 : fileSize.size() - point - 1;
    return "< " + (decimals == 0 ? std::string("1") : "0." + std::string(decimals - 1, '0') + "1") + " mb";
}

void AddonsListCardData::SetAddonPageData(AddonPageDataPtr value) {
    _addonPageData = std::move(value);
    // A null record is stored too, but the widgets keep what they showed; a tap then does nothing,
    // because ShowAddonPageWithAddonData returns early.
    if (!_addonPageData) return;
    const AddonPageData& record = *_addonPageData;
    if (modNameText) {
        modNameText->SetLocales(record.AddonName);
        modNameText->SetTextToActualLanguage();
    }
    if (fileSize) fileSize->SetText(ShownFileSize(record.FileSize));
    if (image && record.ModMainImage) image->SetSprite(record.ModMainImage);
    if (badge) badge->Show(record);
    if (onCardClickButton) {
        onCardClickButton->onClick.RemoveAllListeners();
        // The listener captures the card, not the record, so it reads whichever record the card
        // holds when the tap comes.
        onCardClickButton->onClick.AddListener([this] { ShowAddonPageWithAddonData(); });
    } else {
        Engine::Log::Error("add-on card \"{}\" has no button (field onCardClickButton)", gameObject().Path());
    }
}

void AddonsListCardData::ShowAddonPageWithAddonData() {
    if (!_addonPageData) return;
    UI::BasePool<AddonPage>* pool = UI::BasePool<AddonPage>::Instance;
    if (!pool) {
        Engine::Log::Error("add-on card \"{}\": the scene has no pool of AddonPage pages", gameObject().Path());
        return;
    }
    AddonPage& page = pool->GetFree();
    try {
        page.SetData(*_addonPageData);
    } catch (...) {
        // The page is neither shown nor left lying active on top of the stack.
        page.ReturnToPoolUnshown();
        throw;
    }
    page.ShowWithPagesController();
}

}  // namespace Addons
