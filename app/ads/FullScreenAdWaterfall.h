#pragma once
// What the interstitial, rewarded and app-open waterfalls share: the units of one
// format in the order they were added (network A's first, then network B's), and
// the choice of the first unit that has an ad ready. There is no other ranking:
// the earlier unit wins whenever both have an ad.
//
// A waterfall shares ownership of its units with their network controllers, so a
// unit that is still showing can never outlive what it reports to. It remembers
// the unit it gave its last show to, so that a show the controller ends without
// the unit's report (AbandonShow) reaches that unit.

#include <memory>
#include <utility>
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

    // The last show has ended without its unit's report: the unit that was given
    // it drops its ad and loads anew. Nothing when no show was given to a unit.
    void AbandonShow() {
        if (auto ad = std::exchange(_shownAd, {}).lock()) ad->AbandonShow();
    }

protected:
    // The first unit whose ad is ready, or nullptr.
    TAd* GetLoadedAd() const {
        for (const auto& ad : _ads) {
            if (ad->IsLoaded()) return ad.get();
        }
        return nullptr;
    }

    // The first unit whose ad is ready, now remembered as the one showing, or
    // nullptr (and nothing remembered).
    TAd* TakeLoadedAd() {
        for (const auto& ad : _ads) {
            if (ad->IsLoaded()) {
                _shownAd = ad;
                return ad.get();
            }
        }
        _shownAd.reset();
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<TAd>> _ads;
    std::weak_ptr<TAd> _shownAd;
};

}  // namespace Ads
