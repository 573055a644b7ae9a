/*
 * Turns an ad outcome into its name through a fixed table; a value that is not listed there gives
 * "unknown".
 */
#include "app/ads/AdsResult.h"

#include "engine/core/EnumText.h"

namespace Ads {

namespace {

constexpr Engine::EnumTexts<AdsResult, 4> kAdsResultTexts{{
    {AdsResult::Watched, "Watched"},
    {AdsResult::NotWatched, "NotWatched"},
    {AdsResult::NotReady, "NotReady"},
    {AdsResult::Error, "Error"},
}};

}  // namespace

const char* ToString(AdsResult result) { return Engine::TextOf(kAdsResultTexts, result, "unknown"); }

}  // namespace Ads
