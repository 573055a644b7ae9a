/*
 * Keeps timed byte counts and averages the speed between the oldest and the newest one kept.
 */
#include "app/addons/TransferSpeed.h"

void TransferSpeed::Add(Engine::TimePoint now, std::uint64_t bytes) {
    // Fewer bytes than before: the transfer started over, and so does the speed.
    if (!_samples.empty() && bytes < _samples.back().second) _samples.clear();
    // With a 3 s window and samples at 0, 1, 2, 3 and 4 s, the one at 0 is dropped.
    _samples.emplace_back(now, bytes);
    while (_samples.size() > 2 && now - _samples[1].first >= _window) _samples.pop_front();
}

std::optional<double> TransferSpeed::BytesPerSecond() const {
    if (_samples.size() < 2) return std::nullopt;
    const auto span = _samples.back().first - _samples.front().first;
    // This also keeps the division below from a zero span.
    if (span < std::chrono::milliseconds(500)) return std::nullopt;
    const double seconds = std::chrono::duration<double>(span).count();
    return static_cast<double>(_samples.back().second - _samples.front().second) / seconds;
}
