#pragma once
// One network's banner unit, as the banner waterfall sees it: it announces that
// it has loaded, and it can be made visible or invisible.

#include <functional>

#include "engine/core/Event.h"

namespace Ads {

class IBannerAd {
public:
    // The argument is the banner that has loaded.
    using LoadedHandler = std::function<void(IBannerAd&)>;

    virtual ~IBannerAd() = default;

    // OnLoadedEvent: raised when the banner has loaded.
    // The subscription ends when the returned handle goes.
    [[nodiscard]] virtual Engine::Subscription ListenOnLoadedEvent(LoadedHandler handler) = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace Ads
