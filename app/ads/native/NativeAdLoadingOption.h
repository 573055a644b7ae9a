#pragma once
// How a native-ad container hides while it waits for its ad.

#include <string>

namespace Ads {

enum class NativeAdLoadingOption {
    SetActive = 0,      // its object is deactivated
    SetVisibility = 1,  // its canvas group is made fully transparent
};

// "SetActive", "SetVisibility", or the number of any other value.
std::string ToString(NativeAdLoadingOption option);

}  // namespace Ads
