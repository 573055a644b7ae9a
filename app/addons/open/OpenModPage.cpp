/*
 * Turns the loader's events into what the page shows. WireButtons subscribes the page's elements,
 * the bar, the percentage and the status line to the load's start, progress, transfer status and
 * end, and keeps the subscriptions in one list. The path back to the loader is StopTransfer,
 * reached from the back button, from leaving the stack and from destruction.
 */
#include "app/addons/open/OpenModPage.h"

#include "app/localization/LocalizedStringTraits.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(OpenModPage)

void OpenModPage::Describe(Engine::TypeBuilder<OpenModPage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &OpenModPage::backButton);
    type.Field("reloadButton", &OpenModPage::reloadButton);
    type.Field("openAddonButton", &OpenModPage::openAddonButton);
    type.Field("rateUsButton", &OpenModPage::rateUsButton);
    type.Field("loadingBar", &OpenModPage::loadingBar);
    type.Field("loadingBarPercentsText", &OpenModPage::loadingBarPercentsText);
    type.Field("waitText", &OpenModPage::waitText);
    type.Field("resultText", &OpenModPage::resultText);
    type.Field("transferStatusText", &OpenModPage::transferStatusText);
    type.Field("transferStatusLocalizedStrings", &OpenModPage::transferStatusLocalizedStrings);
    type.Field("connectingLocalizedStrings", &OpenModPage::connectingLocalizedStrings);
    type.Field("retryingLocalizedStrings", &OpenModPage::retryingLocalizedStrings);
}

// The loader has to be set before this runs, as the subscriptions are made here. Without one the
// buttons still work, but nothing on the page follows a fetch.
void OpenModPage::WireButtons() {
    // Leaving the page also stops its transfer, which then ends with Abort and no message.
    WireCloseButton(backButton, OnBackButtonClick, [this] { StopTransfer(); });
    WireButton(reloadButton, OnReloadButtonClick);
    WireButton(openAddonButton, OnOpenAddonButtonClick);
    WireButton(rateUsButton, OnRateUsButtonClick);

    if (!AddonLoader) {
        Engine::Log::Error("open-addon page \"{}\" has no add-on loader to follow", gameObject().Path());
        return;
    }
    // The order matters: on each event the elements switch first, then the bar, then
    // the percentage (the loader's own message comes before all of them).
    _loaderSubscriptions.push_back(AddonLoader->OnModLoadStart.Listen([this] { ActivateElementOnLoadingStart(); }));
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadEnd.Listen([this](LoadResult result) { ActivateElementOnLoadingEnd(result); }));
    InitializeLoadingBar();
    InitializeLoadingPercentsText();
    InitializeTransferStatusText();
}

// The status line is optional, so its absence is no error. The lambdas use _transferStatusText
// unchecked, which holds because it is created before the first of them is subscribed.
void OpenModPage::InitializeTransferStatusText() {
    if (!transferStatusText) return;
    _transferStatusText = std::make_unique<TransferStatusText>(*transferStatusText, transferStatusLocalizedStrings,
                                                               retryingLocalizedStrings, connectingLocalizedStrings);
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadStart.Listen([this] { _transferStatusText->ShowConnecting(); }));
    _loaderSubscriptions.push_back(AddonLoader->OnModTransferStatus.Listen(
        [this](const TransferStatus& status) { _transferStatusText->Show(status); }));
    // The line empties on every result, success or not, so no old speed or countdown stays on the
    // page.
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadEnd.Listen([this](LoadResult) { _transferStatusText->Clear(); }));
    // The line follows a language change as the page's other texts do.
    _loaderSubscriptions.push_back(Language::NowLanguage::Instance().ListenOnLanguageChange(
        [this](Localization::LanguageCode) { _transferStatusText->Refresh(); }));
}

void OpenModPage::StopTransfer() {
    if (AddonLoader) AddonLoader->StopLoadingAddon();
}

// The transfer is stopped before the base class handles the exit, while the page still counts as
// the one that shows it.
void OpenModPage::OnPageStackExit() {
    StopTransfer();
    PooledPage::OnPageStackExit();
}

void OpenModPage::OnDestroy() {
    // A page parked in its pool shows no transfer; the running one belongs to another page.
    if (IsInStack()) StopTransfer();
    PooledPage::OnDestroy();
}

// A missing bar is logged as an error, unlike a missing percentage or status line, but it only
// skips the bar: WireButtons goes on with the other two.
void OpenModPage::InitializeLoadingBar() {
    if (!loadingBar) {
        Engine::Log::Error("open-addon page \"{}\" has no loading bar (field loadingBar)", gameObject().Path());
        return;
    }
    _addonLoaderLoadingBar = std::make_unique<AddonLoaderLoadingBar>(*loadingBar);
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadStart.Listen([this] { _addonLoaderLoadingBar->SetLoadingBarProgres(0); }));
    _loaderSubscriptions.push_back(AddonLoader->OnModProgressUpdate.Listen(
        [this](float progress) { _addonLoaderLoadingBar->SetLoadingBarProgres(progress); }));
    // The result is ignored: the bar goes to 1 after a failure or an abort as well. Success is
    // told by the result text and the open button, not by a full bar.
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadEnd.Listen([this](LoadResult) { _addonLoaderLoadingBar->SetLoadingBarProgres(1); }));
}

// Takes the same three events as the bar and gives the same values, so both agree: 0 at the start,
// the loader's progress in between, 1 at the end.
void OpenModPage::InitializeLoadingPercentsText() {
    if (!loadingBarPercentsText) return;
    _addonLoaderLoadingText = std::make_unique<LoadingPercentsText>(*loadingBarPercentsText);
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadStart.Listen([this] { _addonLoaderLoadingText->SetLoadingBarProgres(0); }));
    _loaderSubscriptions.push_back(AddonLoader->OnModProgressUpdate.Listen(
        [this](float progress) { _addonLoaderLoadingText->SetLoadingBarProgres(progress); }));
    _loaderSubscriptions.push_back(
        AddonLoader->OnModLoadEnd.Listen([this](LoadResult) { _addonLoaderLoadingText->SetLoadingBarProgres(1); }));
}

// Undoes what an earlier success left behind. A reload or the next add-on on a reused page must
// not show the old result or offer to open a file that is still being fetched.
void OpenModPage::ActivateElementOnLoadingStart() {
    if (resultText) resultText->SetActive(false);
    if (waitText) waitText->SetActive(true);
    if (openAddonButton) openAddonButton->SetInteractable(false);
}

// The waiting text goes on any result, the rest needs Success. The early return can leave the
// result text and the button alone because ActivateElementOnLoadingStart has already hidden the
// one and disabled the other.
void OpenModPage::ActivateElementOnLoadingEnd(LoadResult addonLoadResult) {
    if (waitText) waitText->SetActive(false);
    if (addonLoadResult != LoadResult::Success) return;
    if (resultText) resultText->SetActive(true);
    if (openAddonButton) openAddonButton->SetInteractable(true);
}

// Drops the listeners of the page's own buttons, which are connected anew each time the page is
// opened. The loader subscriptions are left out on purpose: WireButtons made them for the page's
// whole life, and without them a reused page would no longer follow a fetch.
void OpenModPage::ClearEvents() {
    OnBackButtonClick.Clear();
    OnReloadButtonClick.Clear();
    OnOpenAddonButtonClick.Clear();
    OnRateUsButtonClick.Clear();
}

}  // namespace Addons
