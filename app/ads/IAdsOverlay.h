#pragma once
// The overlay that takes every touch while a full-screen ad is on screen, so that
// the interface under the ad cannot be used. Showing it only switches its touch
// blocking on; how it looks is configuration and is never changed here.
//
// In the scene this is a canvas group whose raycast blocking is switched on and
// off (CanvasGroupAdsOverlay); tests give the controller a recording fake.

namespace Ads {

class IAdsOverlay {
public:
    virtual ~IAdsOverlay() = default;
    // Starts taking every touch.
    virtual void Show() = 0;
    // Lets touches through again.
    virtual void Hide() = 0;
};

}  // namespace Ads
