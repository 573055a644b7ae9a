#include "app/ads/settings/AdmobKeys.h"

namespace Ads {

const AdmobKeys& AdmobKeys::TestKeys() {
    // These are the identifiers network A publishes for testing; they are meant
    // to be public and are not configuration.
    static const AdmobKeys keys{
        "ca-app-pub-3940256099942544/6300978111",  // banner
        "ca-app-pub-3940256099942544/1033173712",  // interstitial
        "ca-app-pub-3940256099942544/5224354917",  // rewarded video
        "ca-app-pub-3940256099942544/2247696110",  // native advanced
        "ca-app-pub-3940256099942544/9257395921",  // app open
    };
    return keys;
}

}  // namespace Ads
