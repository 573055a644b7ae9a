/*
 * Runs the consent step as a chain of two SDK calls, an information update and then the form, and
 * ends it in a flag that the frame loop polls. RequestConsent stores the callback and starts the
 * update; OnConsentInfoUpdated ends the step on an error or goes on to the form, whose completion
 * ends it. The completions reach the shared block and not the component, while the callback stays
 * in the component and is run from Update.
 */
#include "app/ads/consent/ConsentFormRequester.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/LoopWake.h"
#include "engine/core/MainThread.h"
#include "engine/core/TypeBuilder.h"
#include "sdk/analytics/ErrorReporting.h"

namespace Ads {
namespace {

// What the analytics service receives for a failed update: an unhandled error
// that carries the SDK's message.
class ConsentInfoUpdateException : public Engine::Exception {
public:
    using Engine::Exception::Exception;
};

}  // namespace

ENGINE_DEFINE_COMPONENT(ConsentFormRequester)

void ConsentFormRequester::Describe(Engine::TypeBuilder<ConsentFormRequester>&) {}

void ConsentFormRequester::RequestConsent(std::function<void()> consentCallback) {
    ENGINE_ASSERT_MAIN_THREAD("Ads::ConsentFormRequester::RequestConsent");
    // Drops the callback of an earlier request: after two requests in a row, just the second
    // callback is subscribed.
    _callback.Clear();
    if (consentCallback) _callback.SubscribeUnbound(std::move(consentCallback));
    Consent::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    // Stored before the update starts, since the completion goes on to the form through
    // shared->sdk.
    _shared->sdk = Consent::IConsentInformation::Current();
    std::shared_ptr<Shared> shared = _shared;
    _shared->sdk->RequestConsentInfoUpdate(parameters, [shared](const std::optional<Consent::FormError>& formError) {
        OnConsentInfoUpdated(shared, formError);
    });
}

void ConsentFormRequester::OnConsentInfoUpdated(const std::shared_ptr<Shared>& shared,
                                                const std::optional<Consent::FormError>& formError) {
    if (formError) {
        // Raised before the reporting, so the callback does not wait for it. The release store
        // pairs with the exchange in Update.
        shared->needInvokeCallback.store(true, std::memory_order_release);
        Engine::LoopWake::Request();
        Engine::Log::Error("{}", formError->message);
        Analytics::ErrorReporting::Reporter()->ReportError(ConsentInfoUpdateException(formError->message),
                                                           formError->message);
        return;
    }
    // The flag stays down on this path: the step ends when the form's completion comes.
    shared->sdk->LoadAndShowConsentFormIfRequired(
        [shared](const std::optional<Consent::FormError>& error) { OnConsentFormDissmised(shared, error); });
}

void ConsentFormRequester::OnConsentFormDissmised(const std::shared_ptr<Shared>& shared,
                                                  const std::optional<Consent::FormError>& formError) {
    shared->needInvokeCallback.store(true, std::memory_order_release);
    Engine::LoopWake::Request();
    if (formError) {
        Engine::Log::Error("{}", formError->message);
        Analytics::ErrorReporting::Reporter()->ReportError(
            formError->message, "  at Ads.ConsentFormRequester.OnConsentFormDissmised\n  at Consent SDK dismissal");
    }
}

void ConsentFormRequester::Update() {
    // Reads and lowers the flag in one step, so an end signalled between a separate read and write
    // cannot be lost.
    if (!_shared->needInvokeCallback.exchange(false, std::memory_order_acq_rel)) return;
    // Taken first: the callback runs once even if it asks for consent again.
    Engine::Event<> callback = std::move(_callback);
    // A fresh event takes the place of the moved one, so a callback that calls RequestConsent
    // subscribes to this one and not to the event being raised.
    _callback = Engine::Event<>();
    callback.Raise();
}

}  // namespace Ads
