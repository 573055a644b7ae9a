#include "engine/ui/TextScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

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

private:
    std::shared_ptr<const TextMeasurer> _base;
    float _factor;
};

}  // namespace

std::shared_ptr<const TextMeasurer> TextScale::Wrap(std::shared_ptr<const TextMeasurer> base, float factor) {
    _factor = std::isfinite(factor) ? std::clamp(factor, kMinimum, kMaximum) : 1.0f;
    if (_factor == 1.0f) return base;
    return std::make_shared<ScaledTextMeasurer>(std::move(base), _factor);
}

std::optional<float> TextScale::ParsePercent(std::string_view text) {
    if (!text.empty() && text.back() == '%') text.remove_suffix(1);
    int percent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (percent < 100 || percent > 200) return std::nullopt;
    return static_cast<float>(percent) / 100.0f;
}

}  // namespace Engine
