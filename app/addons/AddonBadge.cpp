/*
 * Turns the manifest's verdict on a record into a coloured, localized pill, or hides the pill when
 * there is none. Show stores the record and, on its first call, subscribes to the manifest. From
 * then on both Show and manifest changes end in Refresh, which works from the stored record alone,
 * until OnDestroy ends the subscription.
 */
#include "app/addons/AddonBadge.h"

#include "app/localization/LocalizedStringTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonBadge)

void AddonBadge::Describe(Engine::TypeBuilder<AddonBadge>& type) {
    type.Field("pill", &AddonBadge::pill);
    type.Field("background", &AddonBadge::background);
    type.Field("label", &AddonBadge::label);
    type.Field("downloadedLocalizedStrings", &AddonBadge::downloadedLocalizedStrings);
    type.Field("updateLocalizedStrings", &AddonBadge::updateLocalizedStrings);
    type.Field("downloadedColor", &AddonBadge::downloadedColor);
    type.Field("updateColor", &AddonBadge::updateColor);
}

void AddonBadge::Show(const AddonPageData& record) {
    _record.ModFileName = record.ModFileName;
    _record.IsLoadFromServer = record.IsLoadFromServer;
    _record.ServerPathToMod = record.ServerPathToMod;
    _record.Sha256 = record.Sha256;
    _hasRecord = true;
    // Later calls keep the manifest and subscription of the first, so a reused card never listens
    // twice.
    if (!_manifest) {
        _manifest = AddonManifest::ForFolder(Engine::Host::Current().paths().persistentDataPath);
        // One subscription for the badge's life: it reads whatever record the badge
        // holds when the manifest changes. A badge whose card or page is marked for
        // destruction (it lives on until the end of the frame) is not called either.
        Engine::Ref<AddonBadge> self(this);
        _onManifestChange = _manifest->OnChange.Listen([self] {
            if (self && !self->IsGoing()) self->Refresh();
        });
    }
    Refresh();
}

// The mark may sit on an ancestor only, so the walk starts at the badge's own object and goes up
// to the root.
bool AddonBadge::IsGoing() const {
    if (IsDestroyPending()) return true;
    for (const Engine::Transform* at = &transform(); at; at = at->parent())
        if (at->gameObject().IsDestroyPending()) return true;
    return false;
}

void AddonBadge::OnDestroy() {
    // Unsubscribes while the manifest that holds the event is still referenced, since the next
    // line may free it.
    _onManifestChange.Reset();
    _manifest.reset();
}

void AddonBadge::Refresh() {
    _badge = _hasRecord && _manifest ? _manifest->BadgeFor(_record) : AddonManifest::Badge::None;
    const bool shown = _badge != AddonManifest::Badge::None;
    if (pill) pill->SetActive(shown);
    // A hidden pill keeps its last colour and text; both are set again when a badge next appears.
    if (!shown) return;
    const bool update = _badge == AddonManifest::Badge::Update;
    if (background) background->SetColor(update ? updateColor : downloadedColor);
    if (label) {
        label->SetLocales(update ? updateLocalizedStrings : downloadedLocalizedStrings);
        label->SetTextToActualLanguage();
    }
}

}  // namespace Addons
