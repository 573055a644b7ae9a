/*
 * Writes the line about a running transfer in the user's language: connecting, sizes with speed
 * and time left, or the wait before a retry. Format chooses the pattern, Size and Duration write
 * the numbers with the language's units, and ReplaceAll puts them in. Show, ShowConnecting and
 * Clear also record what the line holds, so that Refresh can write it again after a language
 * change.
 */
#include "app/addons/open/TransferStatusText.h"

#include <cmath>

#include <fmt/format.h>

#include "app/localization/NowLanguage.h"

namespace Addons {
namespace {

using Localization::LanguageCode;

// The fields are filled by position in UnitsOf, so a new one must go at the same place in every
// set there. perSecond is joined directly to a size: "1.5 MB" and "/s" give "1.5 MB/s".
struct Units {
    const char* decimal;
    const char* bytes;
    const char* kilo;
    const char* mega;
    const char* giga;
    const char* perSecond;
    const char* second;
    const char* minute;
    const char* hour;
};

const Units& UnitsOf(LanguageCode language) {
    static const Units English{".", "B", "KB", "MB", "GB", "/s", "s", "min", "h"};
    static const Units Russian{",", "Б", "КБ", "МБ", "ГБ", "/с", "с", "мин", "ч"};
    static const Units Indonesian{",", "B", "KB", "MB", "GB", "/dtk", "dtk", "mnt", "j"};
    static const Units Romance{",", "B", "KB", "MB", "GB", "/s", "s", "min", "h"};
    switch (language) {
        case LanguageCode::Russian:
            return Russian;
        case LanguageCode::Indonesian:
            return Indonesian;
        case LanguageCode::Portuguese:
        case LanguageCode::Spanish:
            return Romance;
        // Takes English and any language without units of its own, so the reference always points
        // to one of the static sets.
        default:
            return English;
    }
}

// Stands for a total, speed or time left that the status does not have.
constexpr const char* Unknown = "\u2014";

void ReplaceAll(std::string& text, const std::string& name, const std::string& value) {
    // Goes on behind the inserted value, so a value that holds the name itself is not replaced
    // again without end.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
}

}  // namespace

TransferStatusText::TransferStatusText(Engine::Text& text, std::vector<Localization::LocalizedString> sizePatterns,
                                       std::vector<Localization::LocalizedString> retryPatterns,
                                       std::vector<Localization::LocalizedString> connectingTexts)
    : _text(&text),
      _sizePatterns(std::move(sizePatterns)),
      _retryPatterns(std::move(retryPatterns)),
      _connectingTexts(std::move(connectingTexts)) {}

// Counts in steps of 1000, not 1024. Bytes and kilobytes are cut to whole numbers, larger sizes
// are rounded to one decimal: 1999 gives "1 KB", 48 260 000 gives "48.3 MB".
std::string TransferStatusText::Size(double bytes, LanguageCode language) {
    const Units& units = UnitsOf(language);
    if (bytes < 1000) return fmt::format("{} {}", static_cast<long long>(bytes), units.bytes);
    if (bytes < 1e6) return fmt::format("{} {}", static_cast<long long>(bytes / 1e3), units.kilo);
    const bool giga = bytes >= 1e9;
    std::string number = fmt::format("{:.1f}", giga ? bytes / 1e9 : bytes / 1e6);
    // fmt writes a point here whatever the locale, so the language's own sign is put in
    // afterwards: "48.3" becomes "48,3" in Russian.
    if (const auto point = number.find('.'); point != std::string::npos) number.replace(point, 1, units.decimal);
    return number + " " + (giga ? units.giga : units.mega);
}

// Part seconds round up, so 0.2 s left reads "1 s" and not "0 s"; a negative time counts as 0.
// From a minute on, the time is rounded to the nearest minute: 89 s gives "1 min", 90 s gives "2
// min".
std::string TransferStatusText::Duration(double seconds, LanguageCode language) {
    const Units& units = UnitsOf(language);
    const auto whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
    if (whole < 60) return fmt::format("{} {}", whole, units.second);
    if (whole < 3600) return fmt::format("{} {}", (whole + 30) / 60, units.minute);
    // Rounded to minutes before the split into hours, so the minutes part stays below 60: 7190 s
    // makes 120 minutes and reads "2 h 0 min", not "1 h 60 min".
    const long long minutes = (whole + 30) / 60;
    return fmt::format("{} {} {} {}", minutes / 60, units.hour, minutes % 60, units.minute);
}

// The wanted language wins at once, wherever it stands in the list. English is only remembered on
// the way, and the built-in fallback serves when the page's settings have neither.
std::string TransferStatusText::Pattern(const std::vector<Localization::LocalizedString>& patterns,
                                        LanguageCode language, const char* fallback) const {
    const Localization::LocalizedString* english = nullptr;
    for (const auto& pattern : patterns) {
        if (pattern.Language == language) return pattern.Item;
        if (pattern.Language == LanguageCode::English) english = &pattern;
    }
    return english ? english->Item : fallback;
}

std::string TransferStatusText::Format(const TransferStatus& status, LanguageCode language) const {
    // A pending retry comes before all else, even when bytes have already arrived: the wait is
    // then what the user needs to know.
    if (status.RetryInSeconds) {
        std::string line = Pattern(_retryPatterns, language, "Retrying in {seconds} s");
        ReplaceAll(line, "{seconds}", std::to_string(*status.RetryInSeconds));
        return line;
    }
    // Nothing has come yet: sizes, speed and time are all unknown, and a line of
    // dashes would say less than this.
    if (status.DoneBytes == 0) return Connecting(language);
    std::string line = Pattern(_sizePatterns, language, "{done} of {total} \u00b7 {speed} \u00b7 {left} left");
    const std::string speed =
        status.BytesPerSecond ? Size(*status.BytesPerSecond, language) + UnitsOf(language).perSecond : Unknown;
    ReplaceAll(line, "{done}", Size(static_cast<double>(status.DoneBytes), language));
    ReplaceAll(line, "{total}", status.TotalBytes ? Size(static_cast<double>(*status.TotalBytes), language) : Unknown);
    ReplaceAll(line, "{speed}", speed);
    ReplaceAll(line, "{left}", status.SecondsLeft ? Duration(*status.SecondsLeft, language) : Unknown);
    return line;
}

// Keeps a copy of the status, as Refresh needs the numbers again after the event that brought them
// is over. It is kept even when there is no text to write to.
void TransferStatusText::Show(const TransferStatus& status) {
    _shown = Shown::Status;
    _status = status;
    if (_text) _text->SetText(Format(status, Language::NowLanguage::Instance().GetLanguage()));
}

std::string TransferStatusText::Connecting(LanguageCode language) const {
    return Pattern(_connectingTexts, language, "Connecting\u2026");
}

void TransferStatusText::ShowConnecting() {
    _shown = Shown::Connecting;
    if (_text) _text->SetText(Connecting(Language::NowLanguage::Instance().GetLanguage()));
}

void TransferStatusText::Clear() {
    // Without this a language change after the end of a fetch would bring the last line back.
    _shown = Shown::Nothing;
    if (_text) _text->SetText("");
}

void TransferStatusText::Refresh() {
    switch (_shown) {
        case Shown::Nothing:
            break;
        case Shown::Connecting:
            ShowConnecting();
            break;
        case Shown::Status:
            // Formats the last status anew; the numbers are those of the last event, only the
            // words and units change.
            Show(_status);
            break;
    }
}

}  // namespace Addons
