#pragma once
// Which ad step a catalogue record asks for before its add-on is fetched. The numbers
// are written in catalogue records and must never change.
//
//   if (record.RewardAdType == Addons::RewardAdType::RewardAd) AskAboutTheVideo();

#include <cstdint>

namespace Addons {

enum class RewardAdType : std::int32_t {
    InterAd = 0,   // an interstitial is shown
    RewardAd = 1,  // the user is asked whether to watch a rewarded video
};

}  // namespace Addons
