#pragma once
// The speed of a transfer, smoothed over a sliding window of the last few seconds so
// that a burst or a short pause does not make the time left jump about.
//
//   TransferSpeed speed;
//   speed.Add(now, receivedBytes);           // every frame
//   std::optional<double> bps = speed.BytesPerSecond();

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "engine/core/Clock.h"

class TransferSpeed {
public:
    explicit TransferSpeed(Engine::Duration window = std::chrono::seconds(3)) : _window(window) {}

    void Add(Engine::TimePoint now, std::uint64_t bytes);
    // Unknown until the samples span half a second.
    std::optional<double> BytesPerSecond() const;
    void Reset() { _samples.clear(); }

private:
    Engine::Duration _window;
    std::deque<std::pair<Engine::TimePoint, std::uint64_t>> _samples;
};
