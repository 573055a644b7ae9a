#pragma once
// The one SDK object of a process behind an interface's Current() and Install(), as a
// real SDK is one per process. An object installed by a test stays until it is
// replaced; otherwise a stand-in is made for the current host on first use and made
// anew when a new host has taken over (a new run in the same process).
//
//   std::shared_ptr<IMobileAds> IMobileAds::Current() {
//       return StandIns::SdkSlot<IMobileAds>::Get().Current(
//           [](Engine::Host& host) { return std::make_shared<MobileAdsStandIn>(..., host); });
//   }
// Main thread only, as the hosts are.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/host/Host.h"

namespace StandIns {

template <class Interface>
class SdkSlot {
public:
    static SdkSlot& Get() {
        static SdkSlot slot;
        return slot;
    }

    template <class MakeStandIn>
    std::shared_ptr<Interface> Current(MakeStandIn&& make) {
        Engine::Host& host = Engine::Host::Current();
        if (!_sdk || (!_installed && _generation != host.generation())) {
            _sdk = make(host);
            _installed = false;
            _generation = host.generation();
        }
        return _sdk;
    }

    void Install(std::shared_ptr<Interface> sdk) {
        _installed = sdk != nullptr;
        _sdk = std::move(sdk);
    }

private:
    SdkSlot() = default;

    std::shared_ptr<Interface> _sdk;
    bool _installed = false;
    std::uint64_t _generation = 0;
};

}  // namespace StandIns
