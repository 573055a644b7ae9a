#pragma once
// What the page stack asks before it completes a pop or a replacement that calls for an
// interstitial (UIBasePage::IsShowInterAdAfterHide). The page framework knows no ads:
// the ads layer implements the gate and the application's entry installs it at start.
// With no gate installed the step runs at once, as when no ad can be shown.
//
//   UI::InterAdGate::Install(std::make_shared<Ads::ControllerInterAdGate>());
//   UI::InterAdGate::AfterInterAd([=] { CompletePop(...); });
//   UI::InterAdGate::Install(nullptr);   // back to none

#include <functional>
#include <memory>

namespace UI {

class InterAdGate {
public:
    virtual ~InterAdGate() = default;

    // Shows an interstitial if one can be shown, and calls `done` once after it,
    // whatever its result; with none to show, calls `done` at once (inside the call).
    virtual void ShowInterAd(std::function<void()> done) = 0;

    // The installed gate (nullptr: none). Main thread only.
    static void Install(std::shared_ptr<InterAdGate> gate);
    static std::shared_ptr<InterAdGate> Current();
    // Runs `done` after the installed gate's interstitial, or at once without a gate.
    static void AfterInterAd(std::function<void()> done);
};

}  // namespace UI
