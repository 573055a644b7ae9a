#include "ProgressLine.h"

#include <unistd.h>

#include <cstdio>

namespace AddonAuthor {

namespace {
// Smaller folders pack in well under a second; a progress line would only flicker.
constexpr std::uint64_t largeWork = 64ull * 1024 * 1024;
}  // namespace

ProgressLine::ProgressLine(std::string label) : _label(std::move(label)), _enabled(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Update(std::uint64_t done, std::uint64_t total) {
    if (!_enabled || total < largeWork) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == _lastPercent) return;
    _lastPercent = percent;
    _shown = true;
    std::fprintf(stderr, "\r%s: %3d%%\033[K", _label.c_str(), percent);
    std::fflush(stderr);
}

void ProgressLine::Clear() {
    if (!_shown) return;
    _shown = false;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace AddonAuthor
