#include "app/page_framework/InterAdGate.h"

#include <utility>

#include "engine/core/MainThread.h"

namespace UI {

namespace {

std::shared_ptr<InterAdGate>& InstalledGate() {
    static std::shared_ptr<InterAdGate> gate;
    return gate;
}

}  // namespace

void InterAdGate::Install(std::shared_ptr<InterAdGate> gate) {
    ENGINE_ASSERT_MAIN_THREAD("InterAdGate::Install");
    InstalledGate() = std::move(gate);
}

std::shared_ptr<InterAdGate> InterAdGate::Current() {
    ENGINE_ASSERT_MAIN_THREAD("InterAdGate::Current");
    return InstalledGate();
}

void InterAdGate::AfterInterAd(std::function<void()> done) {
    // Held for the call: a gate replaced while it shows its ad stays alive.
    const std::shared_ptr<InterAdGate> gate = Current();
    if (!gate) {
        done();
        return;
    }
    gate->ShowInterAd(std::move(done));
}

}  // namespace UI
