#pragma once
// The badge of a record on a list card and on the add-on page: "Downloaded" when a
// good copy of the record's file is stored, "Update" when the stored copy has another
// SHA-256 than the record's, nothing otherwise. It reads the data folder's manifest and
// follows its changes, so a fetch that completes shows its badge at once on whatever
// shows that record. The texts are configuration, one per language, and follow the
// language.
//
//   {"type": "AddonBadge", "pill": "Card/badge/pill", "label": "Card/badge/pill/label",
//    "downloadedLocalizedStrings": [...], "updateLocalizedStrings": [...]}
//   badge.Show(record);    // when the card or page is filled with a record
//
// A badge hears the manifest only for the record it was last given, and never once its
// object is destroyed: a card reused for another record or a page gone is not called.

#include <memory>
#include <string>
#include <vector>

#include "app/addons/AddonManifest.h"
#include "app/addons/catalogue/AddonPageData.h"
#include "app/localization/LocalizedString.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Addons {

class AddonBadge : public Engine::Component {
    ENGINE_COMPONENT(AddonBadge)
public:
    // Shown only while there is a badge; its image takes the badge's colour.
    Engine::Ref<Engine::GameObject> pill;
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Language::TextLocalization> label;
    std::vector<Localization::LocalizedString> downloadedLocalizedStrings;
    std::vector<Localization::LocalizedString> updateLocalizedStrings;
    Engine::Color downloadedColor = {0.18f, 0.627f, 0.263f, 1};
    Engine::Color updateColor = {0.824f, 0.6f, 0.133f, 1};

    // Takes the record (replacing the one before) and shows its badge.
    void Show(const AddonPageData& record);
    AddonManifest::Badge Current() const { return _badge; }

    static void Describe(Engine::TypeBuilder<AddonBadge>& type);

protected:
    void OnDestroy() override;

private:
    void Refresh();
    // Whether the badge or an object above it is marked for destruction.
    bool IsGoing() const;

    // What of the record the badge needs: where its copy is stored, its source, its
    // digest (pictures and texts are not kept).
    AddonPageData _record;
    bool _hasRecord = false;
    AddonManifest::Badge _badge = AddonManifest::Badge::None;
    std::shared_ptr<AddonManifest> _manifest;
    Engine::Subscription _onManifestChange;
};

}  // namespace Addons
