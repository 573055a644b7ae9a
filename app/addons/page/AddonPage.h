#pragma once
// The page of one catalogue record: its pictures in the snapping carousel, its
// description in the current language, a button listing the supported game versions,
// the record's badge (downloaded, update) and the action button. The action runs the ad step the record asks for (an
// interstitial, or a question and then a rewarded video) and, whatever the ad's
// result, opens the open-addon page and starts the fetch of the add-on.
//
//   AddonPage& page = BasePool<AddonPage>::Instance->GetFree();
//   page.SetData(record);               // also makes it the loader's current add-on
//   page.ShowWithPagesController();
//
// The page's picture and description elements are made from the templates when a
// record needs more than exist, and reused by later records; they are never destroyed.
// Its creator sets AddonLoader, the scene's one loader, before Initialize.

#include <string>
#include <vector>

#include "app/addons/AddonBadge.h"
#include "app/addons/AddonLoader.h"
#include "app/addons/carousel/FixedScrollRect.h"
#include "app/addons/carousel/ImageController.h"
#include "app/addons/catalogue/AddonPageData.h"
#include "app/localization/LocalizedString.h"
#include "app/localization/TextLocalization.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"

namespace Addons {

class AddonPage : public UI::PooledPage<AddonPage, UI::UISimplePage> {
    ENGINE_COMPONENT(AddonPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::Button> rewardButton;
    Engine::Ref<Engine::Button> supportedVersionsButton;
    Engine::Ref<ImageController> imageTemplate;
    Engine::Ref<FixedScrollRect> imagesScrollRect;
    Engine::Ref<Language::TextLocalization> descriptionTemplate;
    Engine::Ref<Engine::ScrollRect> descriptionScrollRect;
    // Optional: "Downloaded" or "Update" for the record shown.
    Engine::Ref<AddonBadge> badge;
    // The header: the add-on's name in the current language (configuration; may be absent).
    Engine::Ref<Language::TextLocalization> titleText;
    // Optional: the source the record comes from, and the others that have it ("From
    // Main · Also in Second Shelf"); set while the list shows more than one source.
    Engine::Ref<Language::TextLocalization> sourceText;
    // The question before a rewarded video, and the lead-in of the supported versions.
    std::vector<Localization::LocalizedString> watchRewardAdTextLocalizations;
    std::vector<Localization::LocalizedString> supportVersionsTextLocalizations;
    // What assistive technology reads for each picture of the carousel, in each
    // language: "{name}, picture {number} of {count}" (the add-on's name in that
    // language, English when it has none there).
    std::vector<Localization::LocalizedString> pictureLabelLocalizations;

    // The scene's loader, shared by every add-on page; set by the creator.
    Engine::Ref<::AddonLoader> AddonLoader;

    Engine::Event<> OnBackButtonClick;
    Engine::Event<> OnRewardButtonClick;
    Engine::Event<> OnSupportedVersionsButtonClick;

    // Fills the page and makes the record the loader's current add-on; does not show
    // the page. ArgumentException "Unknown RewardAdType" for a record whose ad step
    // is neither 0 nor 1 (after its description and pictures are set).
    void SetData(const AddonPageData& addonPageData);
    void ShowSource(const AddonPageData& addonPageData);
    void SetDescription(const std::vector<Localization::LocalizedString>& descriptionTexts);
    void SetImages(const std::vector<Engine::SpritePtr>& images);
    // Names the shown pictures for assistive technology after the add-on.
    void LabelPictures(const std::vector<Localization::LocalizedString>& addonName);
    void SetRewardButton(RewardAdType rewardAdType);
    void SetSupportedVersions(const std::string& supportedVersions);

    // The steps of the action button.
    void ShowDialogueBoxWithVideoAdQuestion();
    void ShowVideoAdWithRewardAction();
    void ShowInterAdWithRewardAction();
    void RewardAction();

    void SupportedVersionButtonClick();
    // Deactivates every picture and description element.
    void ClearData();

    // A page taken from the pool whose SetData failed goes back to the pool at once
    // instead of staying active, with a canvas, on top of the pages in the stack.
    void ReturnToPoolUnshown();

    const std::string& SupportedVersions() const { return _supportedVersions; }
    const std::vector<Engine::Ref<ImageController>>& Images() const { return _images; }
    const std::vector<Engine::Ref<Language::TextLocalization>>& Descriptions() const { return _descriptions; }

    static void Describe(Engine::TypeBuilder<AddonPage>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;

private:
    // The loader, or an error in the log naming the page when the creator set none.
    ::AddonLoader* RequireLoader() const;

    std::string _supportedVersions;
    std::vector<Engine::Ref<ImageController>> _images;
    std::vector<Engine::Ref<Language::TextLocalization>> _descriptions;
    // The page's handler on the yes of the video question it asked; it ends with the
    // page (and with the next question).
    Engine::Subscription _dialogueYesSubscription;
};

}  // namespace Addons
