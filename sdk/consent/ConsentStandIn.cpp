/*
 * Plays the consent service from a profile: an update request is answered after a delay, and a
 * form request ends at once or shows a form whose answer is kept in a JSON file. Decisions and the
 * form run on the main loop, reached through _inbox, while completions leave through Report, which
 * posts them to _thread. Deferred work holds only a weak pointer, so the object must be owned by a
 * shared_ptr. The last request parameters are guarded by _mutex.
 */
#include "sdk/consent/ConsentStandIn.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/AtomicFile.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"
#include "sdk/standin/Scheduling.h"
#include "sdk/standin/SdkSlot.h"
#include "sdk/standin/StandInScreen.h"

namespace Consent {

ConsentStandIn::ConsentStandIn(StandIns::ConsentProfile profile, Engine::Host& host, std::filesystem::path answerFile)
    : _profile(std::move(profile)),
      _host(host),
      _answerFile(std::move(answerFile)),
      _inbox(StandIns::MainLoopInbox::Create(host)) {}

// Stopped in the destructor body, while the other members still exist.
ConsentStandIn::~ConsentStandIn() { _thread.Stop(); }

void ConsentStandIn::Report(Completion completion, std::optional<FormError> error) {
    // The task owns the completion and the error and does not touch this object. An empty
    // completion is allowed and skipped.
    _thread.Post([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

void ConsentStandIn::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion onUpdated) {
    {
        std::lock_guard lock(_mutex);
        _parameters = parameters;
    }
    StandIns::After<ConsentStandIn>(_host, _profile.delayMs, weak_from_this(),
                                    [onUpdated = std::move(onUpdated)](ConsentStandIn& sdk) {
                                        if (sdk._profile.updateError) {
                                            sdk.Report(onUpdated, FormError{*sdk._profile.updateError});
                                        } else {
                                            sdk.Report(onUpdated, std::nullopt);
                                        }
                                    });
}

void ConsentStandIn::LoadAndShowConsentFormIfRequired(Completion onDismissed) {
    // May be called from the report thread: the decision and the form belong to
    // the main loop.
    std::weak_ptr<ConsentStandIn> weak = weak_from_this();
    _inbox->Post([weak, onDismissed = std::move(onDismissed)] {
        auto sdk = weak.lock();
        // If the object is gone before the main loop gets here, onDismissed is never called.
        if (!sdk) return;
        switch (sdk->_profile.form) {
            case StandIns::ConsentProfile::Form::NotRequired:
                sdk->Report(onDismissed, std::nullopt);
                return;
            case StandIns::ConsentProfile::Form::Error:
                sdk->Report(onDismissed, FormError{sdk->_profile.formError});
                return;
            case StandIns::ConsentProfile::Form::Required:
                // Tests that an answer exists, not what it says: a stored false also counts as
                // answered and shows no form.
                if (sdk->StoredAnswer()) {
                    sdk->Report(onDismissed, std::nullopt);
                } else {
                    sdk->ShowForm(onDismissed);
                }
                return;
        }
    });
}

void ConsentStandIn::ShowForm(Completion onDismissed) {
    std::weak_ptr<ConsentStandIn> weak = weak_from_this();
    // Both buttons hold their own copy of the answer lambda, so the flag is shared through a
    // pointer. The first tap sets it and any later one returns, which keeps the file write and the
    // completion to one each.
    auto answered = std::make_shared<bool>(false);
    auto answer = [weak, onDismissed = std::move(onDismissed), answered](bool consent) {
        auto sdk = weak.lock();
        if (!sdk || *answered) return;
        *answered = true;
        sdk->Answer(consent, onDismissed);
    };
    _form = StandIns::StandInScreen::ShowConsentForm([answer] { answer(true); }, [answer] { answer(false); });
}

void ConsentStandIn::Answer(bool consent, Completion onDismissed) {
    StandIns::StandInScreen::Remove(_form);
    _form = {};
    // Written whole, so that a cut leaves the earlier answer or none, never half a file.
    try {
        // A failed write is only logged; the completion below still reports no error.
        Engine::WriteFileAtomically(_answerFile, nlohmann::json{{"consent", consent}}.dump() + '\n');
    } catch (const Engine::Exception& e) {
        Engine::Log::Warning("consent stand-in: the answer could not be stored in {} ({})", _answerFile.string(),
                             e.what());
    }
    Report(std::move(onDismissed), std::nullopt);
}

std::optional<bool> ConsentStandIn::StoredAnswer() const {
    std::error_code error;
    // With the error code overload, a failed check gives false instead of throwing, and so reads
    // as no answer.
    if (!std::filesystem::exists(_answerFile, error)) return std::nullopt;
    try {
        const auto json =
            Engine::SceneLoader::ReadJsonFile(_answerFile, _answerFile.string(), Engine::FileCaps::Settings);
        // contains is false for a document that is not an object, so an array, a missing key or a
        // non-boolean value all fall through to no answer, without a warning.
        if (json.contains("consent") && json.at("consent").is_boolean()) return json.at("consent").get<bool>();
    } catch (const Engine::SceneLoadException& e) {
        // Asked again, as when nothing was stored.
        Engine::Log::Warning("consent stand-in: the stored answer is not read ({})", e.what());
    }
    return std::nullopt;
}

std::optional<ConsentRequestParameters> ConsentStandIn::LastParameters() const {
    // The copy is made under the lock, so a request storing new parameters cannot change it
    // halfway.
    std::lock_guard lock(_mutex);
    return _parameters;
}

std::shared_ptr<IConsentInformation> IConsentInformation::Current() {
    return StandIns::SdkSlot<IConsentInformation>::Get().Current([](Engine::Host& host) {
        // make_shared is needed here: without a shared owner, weak_from_this gives an empty
        // pointer and form requests would be dropped.
        return std::make_shared<ConsentStandIn>(StandIns::AdsProfile::Current().consent, host,
                                                host.paths().persistentDataPath / ConsentStandIn::kAnswerFile);
    });
}

void IConsentInformation::Install(std::shared_ptr<IConsentInformation> sdk) {
    StandIns::SdkSlot<IConsentInformation>::Get().Install(std::move(sdk));
}

}  // namespace Consent
