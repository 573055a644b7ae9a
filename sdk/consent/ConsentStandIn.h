#pragma once
// The stand-in for the consent SDK, following the consent block of an ads profile
// (StandIns::AdsProfile). It reports on a thread of its own, as the SDK may. With
// "form": "required" it shows its form ("Your privacy", "Consent", "Do not consent")
// until it has been answered once; the answer is kept in a file of the data folder,
// as the SDK keeps it on the device.
//
//   auto consent = std::make_shared<Consent::ConsentStandIn>(profile.consent, host, dataFolder / "consent.json");
//   Consent::IConsentInformation::Install(consent);
//   consent->Flush();        // tests: every report handed to its thread has been made

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "sdk/consent/IConsentInformation.h"
#include "sdk/standin/AdsProfile.h"
#include "sdk/standin/MainLoopInbox.h"
#include "sdk/standin/ReportThread.h"

namespace Engine {
class Host;
}

namespace Consent {

class ConsentStandIn final : public IConsentInformation, public std::enable_shared_from_this<ConsentStandIn> {
public:
    // The file name the answer is kept under in the data folder.
    static constexpr const char* kAnswerFile = "consent_answer.json";

    ConsentStandIn(StandIns::ConsentProfile profile, Engine::Host& host, std::filesystem::path answerFile);
    ~ConsentStandIn() override;

    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion onUpdated) override;
    void LoadAndShowConsentFormIfRequired(Completion onDismissed) override;

    void Flush() { _thread.Flush(); }
    // The stored answer: true consent, false refusal, nullopt none yet.
    std::optional<bool> StoredAnswer() const;
    bool IsFormOnScreen() const { return static_cast<bool>(_form); }
    std::optional<ConsentRequestParameters> LastParameters() const;

private:
    // Main thread.
    void ShowForm(Completion onDismissed);
    void Answer(bool consent, Completion onDismissed);
    void Report(Completion completion, std::optional<FormError> error);

    StandIns::ConsentProfile _profile;
    Engine::Host& _host;
    std::filesystem::path _answerFile;
    std::shared_ptr<StandIns::MainLoopInbox> _inbox;
    mutable std::mutex _mutex;
    std::optional<ConsentRequestParameters> _parameters;
    // Main thread only.
    Engine::Ref<Engine::GameObject> _form;
    StandIns::ReportThread _thread;
};

}  // namespace Consent
