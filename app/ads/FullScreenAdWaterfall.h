#pragma once
// What the interstitial, rewarded and app-open waterfalls share: the units of one
// format in the order they were added (network A's first, then network B's), and
// the choice of the first unit that has an ad ready. There is no other ranking:
// the earlier unit wins whenever both have an ad.
//
// A waterfall shares ownership of its units with their network controllers, so a
// unit that is still showing can never outlive what it reports to.

#include <memory>
#include <vector>

namespace Ads {

template <class TAd>
class FullScreenAdWaterfall {
public:
    // Units are never removed; the list only grows.
    void AddLastToWaterfall(std::shared_ptr<TAd> ad) {
        if (ad) _ads.push_back(std::move(ad));
    }

    // Some unit has an ad ready now.
    bool IsLoaded() const { return GetLoadedAd() != nullptr; }

    std::size_t Count() const { return _ads.size(); }

protected:
    // The first unit whose ad is ready, or nullptr.
    TAd* GetLoadedAd() const {
        for (const auto& ad : _ads) {
            if (ad->IsLoaded()) return ad.get();
        }
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<TAd>> _ads;
};

}  // namespace Ads
