#pragma once
// The page the user watches while the add-on file is fetched, and from which it is
// handed to the game: a progress bar with an optional percentage, a waiting text, a
// result text, and the back, reload, open and rate-us buttons. The page fetches
// nothing itself. It mirrors the scene's AddonLoader, whose events it follows from its
// creation for as long as it exists (also while it waits in its pool), and it raises
// its own button events, which the add-on page connects to the loader and to rate-us
// each time it opens the page. Back also stops a running transfer.
//
//   OpenModPage& page = BasePool<OpenModPage>::Instance->GetFree();
//   page.OnOpenAddonButtonClick.Connect(*this, [&loader] { loader.OpenAddon(); });
//   page.ShowWithPagesController();
//   loader.AddonLoad();
//
// While a fetch runs the waiting text shows and open is disabled; after Success the
// result text shows and open is enabled; after any other result both texts are hidden
// and open stays disabled. The bar and the percentage end full in every case.

#include <memory>

#include "app/addons/AddonLoader.h"
#include "app/addons/open/AddonLoaderLoadingBar.h"
#include "app/addons/open/LoadingPercentsText.h"
#include "app/addons/open/TransferStatusText.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Addons {

class OpenModPage : public UI::PooledPage<OpenModPage, UI::UISimplePage> {
    ENGINE_COMPONENT(OpenModPage)
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::Button> reloadButton;
    Engine::Ref<Engine::Button> openAddonButton;
    Engine::Ref<Engine::Button> rateUsButton;
    Engine::Ref<Engine::Slider> loadingBar;
    // May be absent: the page then works with the bar alone.
    Engine::Ref<Engine::Text> loadingBarPercentsText;
    Engine::Ref<Engine::GameObject> waitText;
    Engine::Ref<Engine::GameObject> resultText;
    // May be absent: the line with size, speed and time left, and "Retrying in N s".
    Engine::Ref<Engine::Text> transferStatusText;
    // Its patterns per language: "{done} of {total} · {speed} · {left} left" and
    // "Retrying in {seconds} s".
    std::vector<Localization::LocalizedString> transferStatusLocalizedStrings;
    std::vector<Localization::LocalizedString> retryingLocalizedStrings;
    // "Connecting…", until the first byte of a fetch.
    std::vector<Localization::LocalizedString> connectingLocalizedStrings;

    // The scene's loader; set by the creator.
    Engine::Ref<::AddonLoader> AddonLoader;

    Engine::Event<> OnBackButtonClick;
    Engine::Event<> OnReloadButtonClick;
    Engine::Event<> OnOpenAddonButtonClick;
    Engine::Event<> OnRateUsButtonClick;

    void ActivateElementOnLoadingStart();
    void ActivateElementOnLoadingEnd(LoadResult addonLoadResult);

    // However the page leaves the stack (its back button, the back key, a reset of the
    // stack), the transfer it shows stops: the next add-on's fetch must not wait behind
    // it or find its state.
    void OnPageStackExit() override;

    static void Describe(Engine::TypeBuilder<OpenModPage>& type);

protected:
    void WireButtons() override;
    void ClearEvents() override;
    // A page destroyed while it is in the stack (its scene ends) stops its transfer too.
    void OnDestroy() override;

private:
    void StopTransfer();
    void InitializeLoadingBar();
    void InitializeLoadingPercentsText();
    void InitializeTransferStatusText();

    std::unique_ptr<AddonLoaderLoadingBar> _addonLoaderLoadingBar;
    std::unique_ptr<LoadingPercentsText> _addonLoaderLoadingText;
    std::unique_ptr<TransferStatusText> _transferStatusText;
    // The page follows the loader for its whole life; the subscriptions end with the
    // page, so a loader that outlives it never calls into a destroyed page.
    std::vector<Engine::Subscription> _loaderSubscriptions;
};

}  // namespace Addons
