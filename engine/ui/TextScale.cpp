/*
 * Scales text by wrapping the base measurer in one that multiplies each font size before asking
 * it. Wrap stores the clamped factor and a weak pointer to the base in static state, and Set reads
 * both back to install the base at a new factor. The parsing functions only turn user text, X
 * resources or a desktop factor into a factor or nullopt; they install nothing.
 */
#include "engine/ui/TextScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

class ScaledTextMeasurer final : public TextMeasurer {
public:
    ScaledTextMeasurer(std::shared_ptr<const TextMeasurer> base, float factor)
        : _base(std::move(base)), _factor(factor) {}

    float MeasureWidth(std::string_view utf8Run, float fontSize, const Font* font) const override {
        return _base->MeasureWidth(utf8Run, fontSize * _factor, font);
    }
    float LineHeight(float fontSize, const Font* font) const override {
        return _base->LineHeight(fontSize * _factor, font);
    }
    const std::shared_ptr<const TextMeasurer>& base() const { return _base; }

private:
    std::shared_ptr<const TextMeasurer> _base;
    float _factor;
};

// The result is a view into the caller's text. A trailing '\r' goes too, so lines from CRLF text
// parse.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

int TextScale::percent() { return static_cast<int>(std::lround(_factor * 100.0f)); }

std::shared_ptr<const TextMeasurer> TextScale::Wrap(std::shared_ptr<const TextMeasurer> base, float factor) {
    // A base that is itself a scaled one is unwrapped, so scales never multiply.
    if (const auto* scaled = dynamic_cast<const ScaledTextMeasurer*>(base.get())) base = scaled->base();
    // A weak pointer: it stays valid only while the returned measurer or another holder keeps the
    // base alive, which is how Set notices a replacement.
    _base = base;
    // std::clamp would pass NaN through, so NaN and both infinities become 1.
    _factor = std::isfinite(factor) ? std::clamp(factor, kMinimum, kMaximum) : 1.0f;
    if (_factor == 1.0f) return base;
    return std::make_shared<ScaledTextMeasurer>(std::move(base), _factor);
}

void TextScale::Set(float factor, GameObject* root) {
    std::shared_ptr<const TextMeasurer> base = _base.lock();
    if (!base) {
        // The measurer was replaced since the last wrap (or never wrapped): wrap the
        // current one, without the scale it may carry.
        base = TextMeasurer::CurrentShared();
    }
    // Nothing to do when the current measurer already is the base at this factor.
    const auto* scaled = dynamic_cast<const ScaledTextMeasurer*>(&TextMeasurer::Current());
    // Worked out before Wrap, which overwrites _factor. At factor 1 the base itself is installed,
    // otherwise a wrapper around it. A second Set(1.5) in a row thus finds the same factor and
    // returns without a new version or layout.
    const bool installed = _factor == 1.0f ? &TextMeasurer::Current() == base.get() : scaled && scaled->base() == base;
    const float before = _factor;
    auto measurer = Wrap(base, factor);
    if (installed && _factor == before) return;
    TextMeasurer::SetCurrent(std::move(measurer));
    if (!root) return;
    for (Text* text : root->GetComponentsInChildren<Text>(true)) text->SetLayoutDirty();
}

std::optional<float> TextScale::Parse(std::string_view text) {
    text = TrimSpaces(text);
    const bool percentSign = !text.empty() && text.back() == '%';
    if (percentSign) text = TrimSpaces(text.substr(0, text.size() - 1));
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Without a sign, a number above 2 is read as percent: 150 gives 1.5, while 2.5 becomes 0.025
    // and is rejected, as is 2%.
    if (percentSign || value > kMaximum) value /= 100.0;
    // Within this slack the cast to float lands exactly on the limit.
    if (value < kMinimum - 1e-9 || value > kMaximum + 1e-9) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<float> TextScale::FromDesktopFactor(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return std::nullopt;
    const float scale = std::clamp(static_cast<float>(factor), kMinimum, kMaximum);
    if (scale == 1.0f) return std::nullopt;
    return scale;
}

std::optional<float> TextScale::FromXftDpi(std::string_view resources) {
    // One resource a line: "Xft.dpi:\t144"; the last one of the name counts.
    std::optional<float> found;
    while (!resources.empty()) {
        const auto newline = resources.find('\n');
        std::string_view line = resources.substr(0, newline);
        resources = newline == std::string_view::npos ? std::string_view{} : resources.substr(newline + 1);
        line = TrimSpaces(line);
        constexpr std::string_view name = "Xft.dpi";
        if (line.substr(0, name.size()) != name) continue;
        std::string_view rest = TrimSpaces(line.substr(name.size()));
        // A longer name that starts with "Xft.dpi" has no colon here and is skipped.
        if (rest.empty() || rest.front() != ':') continue;
        rest = TrimSpaces(rest.substr(1));
        double dpi = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), dpi);
        if (error != std::errc{} || end != rest.data() + rest.size() || !std::isfinite(dpi) || dpi <= 0) {
            // The last entry decides, so a bad one also cancels an earlier good value.
            found.reset();
            continue;
        }
        found = FromDesktopFactor(dpi / 96.0);
        // 96 dpi is kept as 1, so it overrides an earlier 144 (1.5) and ends as nullopt below.
        if (!found) found = 1.0f;
    }
    if (found && *found == 1.0f) return std::nullopt;
    return found;
}

}  // namespace Engine
