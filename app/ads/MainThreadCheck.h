#pragma once
// The ads controller and the ad units run on the main thread only: SDK reports
// from other threads reach them through the main loop. In debug builds a call from
// another thread stops the program with a message that names the entry point.
//
//   Ads::MainThreadCheck::Assert("AdsController::ShowInterAd");

namespace Ads {

class MainThreadCheck {
public:
    // Records the calling thread as the main thread (the first host's frame thread).
    static void MarkMainThread();
    // Debug builds: aborts with a clear message when not on the main thread.
    static void Assert(const char* entryPoint);
    static bool IsMainThread();
};

}  // namespace Ads
