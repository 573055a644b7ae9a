#pragma once
// The overlay that takes every touch while a full-screen ad is on screen, so that
// the interface under the ad cannot be used. Showing it only switches its touch
// blocking on; how it looks is configuration and is never changed here.
//
// A full-screen ad covers the application, so a press that lands on the overlay
// means that the ad is no longer there: the overlay tells the controller of each
// such press, which may end a show whose unit lost its result.
//
// In the scene this is a canvas group whose raycast blocking is switched on and
// off (CanvasGroupAdsOverlay); tests give the controller a recording fake.

#include <functional>

namespace Ads {

class IAdsOverlay {
public:
    virtual ~IAdsOverlay() = default;
    // Starts taking every touch.
    virtual void Show() = 0;
    // Lets touches through again.
    virtual void Hide() = 0;
    // Called on the main thread for every press on the overlay while it takes
    // touches; an empty handler stops the calls.
    virtual void SetTapHandler(std::function<void()> onTap) = 0;
};

}  // namespace Ads
