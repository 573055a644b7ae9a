#pragma once
// The values that pass between the application and network A's SDK: the ad
// request (no settings are used), the load error with its code (3 means no fill),
// the error of a failed presentation, the reward of a rewarded ad, and the
// initialisation status (which the application does not read).

#include <string>

namespace NetworkA {

struct AdRequest {};

struct InitializationStatus {};

struct LoadAdError {
    static constexpr int kNoFill = 3;
    int code = 0;
    std::string message;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdPosition { Bottom };

enum class FullScreenFormat { Interstitial, Rewarded, AppOpen };

}  // namespace NetworkA
