/*
 * Turns an ad result into fixed text, for instance for log messages.
 */
#include "app/ads/AdsResult.h"

namespace Ads {

const char* ToString(AdsResult result) {
    switch (result) {
        case AdsResult::Watched:
            return "Watched";
        case AdsResult::NotWatched:
            return "NotWatched";
        case AdsResult::NotReady:
            return "NotReady";
        case AdsResult::Error:
            return "Error";
    }
    // Reached only by a number cast to AdsResult outside its four values.
    return "unknown";
}

}  // namespace Ads
