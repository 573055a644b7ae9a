#pragma once
// The consent step that comes before any ad is requested. It asks the consent SDK
// to update the user's consent information and then to show its form if one is
// required; when the step has ended in any way (consent given or refused, no form
// needed, a failure), it calls the callback once, in the next frame, on the main
// thread. The ads controller adds it to its own object and passes StartLoadingAds.
//
//   gameObject().AddComponent<Ads::ConsentFormRequester>().RequestConsent([self] { ... });
//
// The SDK may report on a thread of its own: its completions only set an atomic
// flag, write to the log and report to the analytics service; Update runs the
// callback.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sdk/consent/IConsentInformation.h"

namespace Ads {

class ConsentFormRequester final : public Engine::Component {
    ENGINE_COMPONENT(ConsentFormRequester)
public:
    void RequestConsent(std::function<void()> consentCallback);

    static void Describe(Engine::TypeBuilder<ConsentFormRequester>& type);

protected:
    void Update() override;

private:
    // Shared with the SDK's completions, which may outlive this component.
    struct Shared {
        std::atomic<bool> needInvokeCallback{false};
        std::shared_ptr<Consent::IConsentInformation> sdk;
    };

    static void OnConsentInfoUpdated(const std::shared_ptr<Shared>& shared,
                                     const std::optional<Consent::FormError>& formError);
    static void OnConsentFormDissmised(const std::shared_ptr<Shared>& shared,
                                       const std::optional<Consent::FormError>& formError);

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    Engine::Event<> _callback;
};

}  // namespace Ads
