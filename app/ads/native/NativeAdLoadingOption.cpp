/*
 * Turns a loading option into text through a small table. A value outside it, such as 7, becomes
 * "7", so the container's error can still name a bad setting.
 */
#include "app/ads/native/NativeAdLoadingOption.h"

#include "engine/core/EnumText.h"

namespace Ads {

namespace {

constexpr Engine::EnumTexts<NativeAdLoadingOption, 2> kLoadingOptionTexts{{
    {NativeAdLoadingOption::SetActive, "SetActive"},
    {NativeAdLoadingOption::SetVisibility, "SetVisibility"},
}};

}  // namespace

std::string ToString(NativeAdLoadingOption option) {
    if (const char* text = Engine::TextOf(kLoadingOptionTexts, option, nullptr)) return text;
    return std::to_string(static_cast<int>(option));
}

}  // namespace Ads
