#include "app/ads/native/NativeAdLoadingOption.h"

namespace Ads {

std::string ToString(NativeAdLoadingOption option) {
    switch (option) {
        case NativeAdLoadingOption::SetActive:
            return "SetActive";
        case NativeAdLoadingOption::SetVisibility:
            return "SetVisibility";
    }
    return std::to_string(static_cast<int>(option));
}

}  // namespace Ads
