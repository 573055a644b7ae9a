#pragma once
// What the SDK stand-ins do, read from an ads profile (a JSON file given with
// --ads-profile; the bundled assets/ads/profile.json fills every format):
//
//   {
//     "consent":  {"update": "ok", "form": "required", "delayMs": 50},
//     "networkA": {
//       "initialize":   {"delayMs": 100},
//       "interstitial": {"loads": ["fill"], "delayMs": 100, "show": "user"},
//       "rewarded":     {"loads": [{"error": 2, "message": "Network error"}, "fill"], "show": "user"},
//       "appOpen":      {"loads": ["nofill"]},
//       "banner":       {"loads": ["fill"]},
//       "native":       {"loads": ["fill", "nofill"], "delayMs": 100}
//     },
//     "networkB": {
//       "initialize":   {"error": "INTERNAL_ERROR", "message": "no game id"},
//       "interstitial": {"loads": ["fill"], "show": "skip"}
//     }
//   }
//
// `loads` are the outcomes of successive load requests, the last one repeating.
// A format left out never fills; a network left out initialises and never fills;
// `consent` left out needs no form. So `{}` is a run with no ads at all.
//
//   StandIns::AdsProfile profile = StandIns::AdsProfile::Load("profile.json");   // AdsProfileException
//   StandIns::AdsProfile::SetCurrent(profile);   // what the stand-ins of this process follow

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"

namespace StandIns {

// A bad profile: the message names the file, the JSON path and what was expected.
class AdsProfileException : public Engine::Exception {
public:
    using Engine::Exception::Exception;
};

struct LoadOutcome {
    enum class Kind { Fill, NoFill, Error };
    Kind kind = Kind::NoFill;
    // Network A's integer error code (3 for no fill).
    int code = 0;
    // Network B's error name ("NO_FILL" for no fill).
    std::string errorName;
    std::string message;
};

enum class ShowKind { User, Close, Fail, RewardThenClose, CloseBeforeReward, Skip, Never };

struct FormatProfile {
    // Empty: the format never fills.
    std::vector<LoadOutcome> loads;
    int delayMs = 0;
    ShowKind show = ShowKind::User;
    int showMs = 1000;

    // The outcome of the load request with this index (0 first); the last repeats.
    LoadOutcome OutcomeOf(std::size_t request) const;
};

struct InitializeProfile {
    int delayMs = 0;
    bool never = false;
    // Network B: initialisation fails with this error name and message.
    std::optional<std::string> error;
    std::string message;
};

struct NetworkProfile {
    InitializeProfile initialize;
    FormatProfile interstitial;
    FormatProfile rewarded;
    FormatProfile appOpen;
    FormatProfile banner;
    // Network A only: native ads, with generated content.
    FormatProfile native;
    // Where the pictures of generated native ads are read from (icon.png,
    // adchoices.png, image1.png to image3.png); empty or missing files give
    // pictures of the right size without pixels.
    std::filesystem::path nativePictures;
};

struct ConsentProfile {
    // Set: updating the consent information fails with this text.
    std::optional<std::string> updateError;
    enum class Form { NotRequired, Required, Error };
    Form form = Form::NotRequired;
    std::string formError;
    int delayMs = 0;
};

struct AdsProfile {
    ConsentProfile consent;
    NetworkProfile networkA;
    NetworkProfile networkB;

    // `source` names the file in messages.
    static AdsProfile Parse(const std::string& json, const std::string& source);
    static AdsProfile Load(const std::filesystem::path& file);

    // The profile the stand-ins of this process follow; `{}` until set.
    static const AdsProfile& Current();
    static void SetCurrent(AdsProfile profile);
};

}  // namespace StandIns
