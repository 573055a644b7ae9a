#pragma once
// The user-consent SDK as the application uses it: update the user's consent
// information, then load and show the consent form if one is required. Both
// completions may come on a thread of the SDK's own, and each comes once.
//
//   auto consent = Consent::IConsentInformation::Current();
//   Consent::ConsentRequestParameters parameters;     // under the age of consent: false
//   consent->RequestConsentInfoUpdate(parameters, [](std::optional<Consent::FormError> error) { ... });
//   consent->LoadAndShowConsentFormIfRequired([](std::optional<Consent::FormError> error) { ... });

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Consent {

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

struct FormError {
    std::string message;
};

class IConsentInformation {
public:
    using Completion = std::function<void(std::optional<FormError>)>;

    virtual ~IConsentInformation() = default;

    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion onUpdated) = 0;
    // Any thread. `onDismissed` is called once in every outcome: no form needed, the
    // form shown and answered, or a failure (with an error).
    virtual void LoadAndShowConsentFormIfRequired(Completion onDismissed) = 0;

    // The SDK of this process: a stand-in following StandIns::AdsProfile::Current()
    // unless another one has been installed (a fresh one for each new host). Main
    // thread only.
    static std::shared_ptr<IConsentInformation> Current();
    // nullptr: a fresh stand-in at the next Current().
    static void Install(std::shared_ptr<IConsentInformation> sdk);
};

}  // namespace Consent
