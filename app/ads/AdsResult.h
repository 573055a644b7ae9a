#pragma once
// The outcome of one full-screen ad request, and the callback that carries it.
// Every request is answered exactly once: at once inside the call when nothing is
// shown, or later from the main loop when the ad has ended.
//
//   Ads::AdsController::Instance()->ShowInterAd([](Ads::AdsResult result) {
//       if (result == Ads::AdsResult::Watched) ...
//   });
//
// The numbers are shared by the whole system and must keep these values.

#include <functional>

namespace Ads {

enum class AdsResult {
    Watched = 0,     // the ad was shown and closed or completed; only this starts the cool-down
    NotWatched = 1,  // kept for the numbering; nothing reports it
    NotReady = 2,    // nothing was shown: cool-down, another ad on screen, or no ad ready
    Error = 3,       // an ad was chosen but could not be presented
};

// May be empty where a caller does not care about the outcome.
using AdsCallback = std::function<void(AdsResult)>;

const char* ToString(AdsResult result);

}  // namespace Ads
