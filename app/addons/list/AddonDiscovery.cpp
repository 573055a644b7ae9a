/*
 * Works out which records the list shows and in what order, as indexes into the caller's records.
 * Narrow joins three inputs: the search matches, the version mask from Mask and the permutation
 * from Order. Mask rests on the ranges that NamedVersions reads from the records' text. The
 * results are cached by record count and setting, not by content, so Forget must be called when
 * records are replaced by as many others.
 */
#include "app/addons/list/AddonDiscovery.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/core/Log.h"

namespace Addons {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Splits at the first range mark: an en dash, an em dash, a dash or " to ".
bool SplitRange(std::string_view piece, std::string_view& from, std::string_view& to) {
    // The marks are tried in this order, wherever they stand in the text: "1.20 to 1.21-beta"
    // splits at the dash, and neither half then parses as a version.
    for (std::string_view mark : {std::string_view("\xE2\x80\x93"), std::string_view("\xE2\x80\x94"),
                                  std::string_view("-"), std::string_view(" to ")}) {
        if (const std::size_t at = piece.find(mark); at != std::string_view::npos) {
            from = Trim(piece.substr(0, at));
            to = Trim(piece.substr(at + mark.size()));
            return true;
        }
    }
    return false;
}

const char* LocaleOf(Localization::LanguageCode language) {
    using Localization::LanguageCode;
    switch (language) {
        case LanguageCode::French:
            return "fr";
        case LanguageCode::German:
            return "de";
        case LanguageCode::Indonesian:
            return "id";
        case LanguageCode::Italian:
            return "it";
        case LanguageCode::Polish:
            return "pl";
        case LanguageCode::Portuguese:
            return "pt";
        case LanguageCode::Russian:
            return "ru";
        case LanguageCode::Spanish:
            return "es";
        case LanguageCode::English:
            break;
    }
    return "en";
}

// Falls back from the language asked for to English, then to the first name, then to an empty
// string. That string is static because a reference is returned.
const std::string& NameIn(const AddonPageData& record, Localization::LanguageCode language) {
    static const std::string none;
    const std::string* english = nullptr;
    for (const auto& text : record.AddonName) {
        if (text.Language == language) return text.Item;
        if (text.Language == Localization::LanguageCode::English) english = &text.Item;
    }
    if (english) return *english;
    return record.AddonName.empty() ? none : record.AddonName.front().Item;
}

// Collation keys of the names, so that the sort compares bytes.
std::vector<std::string> NameKeys(const std::vector<AddonPageDataPtr>& records, Localization::LanguageCode language) {
    std::vector<std::string> keys(records.size());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(LocaleOf(language)), status));
    if (U_FAILURE(status) || !collator) {
        Engine::Log::Warning("list order: ICU has no collation for \"{}\" ({}); names are ordered by their bytes",
                             LocaleOf(language), u_errorName(status));
        for (std::size_t i = 0; i < records.size(); ++i) keys[i] = NameIn(*records[i], language);
        return keys;
    }
    // Secondary strength tells accents apart but not case, so "Apple" and "apple" get equal keys
    // and keep their catalogue order in the stable sort.
    collator->setStrength(icu::Collator::SECONDARY);
    std::vector<std::uint8_t> buffer(256);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& name = NameIn(*records[i], language);
        const icu::UnicodeString text =
            icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
        std::int32_t length = collator->getSortKey(text, buffer.data(), static_cast<std::int32_t>(buffer.size()));
        // getSortKey returns the length it needs even when the buffer is too small, so one retry
        // at that size is enough. The larger buffer then serves the names that follow.
        if (length > static_cast<std::int32_t>(buffer.size())) {
            buffer.resize(static_cast<std::size_t>(length));
            length = collator->getSortKey(text, buffer.data(), length);
        }
        // The key ends in a 0 byte, which is left out.
        if (length > 0)
            keys[i].assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length - 1));
    }
    return keys;
}

}  // namespace

// Takes one to three dot-separated numbers and nothing else: "1.20.1" gives parts 1, 20, 1 and
// count 3. The first may be at most 99, the others 999, which is what Packed has room for.
std::optional<GameVersion> GameVersion::Parse(std::string_view text) {
    GameVersion version;
    std::size_t i = 0;
    while (true) {
        // This one test refuses an empty text, a trailing dot as in "1.", a doubled dot and a
        // fourth part.
        if (version.count == kMostParts || i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        unsigned part = 0;
        std::size_t digits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            part = part * 10 + static_cast<unsigned>(text[i] - '0');
            // Counting digits stops the number long before it could overflow, and also refuses
            // "0001".
            if (++digits > 3) return std::nullopt;
            ++i;
        }
        if (version.count == 0 && part > 99) return std::nullopt;
        version.parts[version.count++] = static_cast<std::uint16_t>(part);
        if (i == text.size()) break;
        if (text[i] != '.') return std::nullopt;
        ++i;
    }
    return version;
}

namespace {
// The part count in 2 bits, then the parts in 7, 10 and 10 bits: below 2^29.
constexpr std::array<int, GameVersion::kMostParts> kPartShift = {2, 9, 19};
constexpr std::array<int, GameVersion::kMostParts> kPartMask = {127, 1023, 1023};
}  // namespace

// For 1.20.1 this is 3 + (1 << 2) + (20 << 9) + (1 << 19) = 534535.
int GameVersion::Packed() const {
    int packed = count;
    for (std::size_t i = 0; i < kMostParts; ++i) packed |= static_cast<int>(parts[i]) << kPartShift[i];
    return packed;
}

std::optional<GameVersion> GameVersion::FromPacked(int packed) {
    GameVersion version;
    version.count = static_cast<std::uint8_t>(packed & 3);
    // Since a count of 0 is refused, the packed value 0 is not a version.
    if (version.count == 0 || packed < 0 || packed >= (1 << 29)) return std::nullopt;
    for (std::size_t i = 0; i < kMostParts; ++i) {
        const int part = (packed >> kPartShift[i]) & kPartMask[i];
        // Ten bits can hold up to 1023, so the limits of Parse are checked again. A part beyond
        // the count must be 0, which leaves each version a single packed form.
        if (part > (i == 0 ? 99 : 999) || (i >= version.count && part != 0)) return std::nullopt;
        version.parts[i] = static_cast<std::uint16_t>(part);
    }
    return version;
}

std::string GameVersion::ToString() const {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i ? "." : "") + std::to_string(parts[i]);
    return text;
}

// Compares just the first upTo parts, so with upTo 2 the versions 1.20 and 1.20.4 are equal.
// Supports relies on this.
int GameVersion::Compare(const GameVersion& a, const GameVersion& b, std::size_t upTo) {
    for (std::size_t i = 0; i < std::min(upTo, kMostParts); ++i) {
        if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
    }
    return 0;
}

// Reads "1.19, 1.20-1.21.4" as the ranges 1.19 to 1.19 and 1.20 to 1.21.4. A piece that does not
// parse is skipped; when none parses the result is empty, which Supports takes as every version.
std::vector<VersionRange> ReadSupportedVersions(std::string_view text) {
    std::vector<VersionRange> ranges;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = Trim(text.substr(start, end - start));
        std::string_view from;
        std::string_view to;
        if (SplitRange(piece, from, to)) {
            const auto a = GameVersion::Parse(from);
            const auto b = GameVersion::Parse(to);
            // Ends written the wrong way round are swapped, because Supports needs from to be the
            // lower one.
            if (a && b) ranges.push_back(*b < *a ? VersionRange{*b, *a} : VersionRange{*a, *b});
        } else if (const auto one = GameVersion::Parse(piece)) {
            ranges.push_back({*one, *one});
        }
        start = end + 1;
    }
    return ranges;
}

bool Supports(const std::vector<VersionRange>& ranges, const GameVersion& version) {
    if (ranges.empty()) return true;
    return std::any_of(ranges.begin(), ranges.end(), [&](const VersionRange& range) {
        // Each end is compared to as many parts as it was written with: a range ending in 1.20
        // includes 1.20.4, while one ending in 1.20.2 does not.
        return GameVersion::Compare(version, range.from, range.from.count) >= 0 &&
               GameVersion::Compare(version, range.to, range.to.count) <= 0;
    });
}

// Reads a number with a point or comma as decimal mark, then a unit in any case; no unit means
// megabytes. "1,5 MB" gives 1.5 * 1048576 = 1572864. Without a digit, or with another unit, the
// result is nullopt.
std::optional<double> SizeInBytes(std::string_view fileSize) {
    const std::string_view text = Trim(fileSize);
    std::size_t i = 0;
    double value = 0;
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) value = value * 10 + (text[i++] - '0'), digits = true;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        double scale = 0.1;
        while (i < text.size() && IsDigit(text[i])) value += (text[i++] - '0') * scale, scale /= 10, digits = true;
    }
    if (!digits) return std::nullopt;
    std::string unit(Trim(text.substr(i)));
    for (char& c : unit) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    constexpr double kMega = 1024.0 * 1024.0;
    if (unit.empty() || unit == "mb") return value * kMega;
    if (unit == "kb") return value * 1024.0;
    if (unit == "gb") return value * kMega * 1024.0;
    return std::nullopt;
}

const std::vector<std::size_t>& AddonDiscovery::Order(const std::vector<AddonPageDataPtr>& records,
                                                      Localization::LanguageCode language) {
    // The language affects the name order alone, so changing it leaves the other cached orders
    // valid.
    const bool languageMatters = _sort == AddonSort::Name;
    if (_order.size() == records.size() && _orderRecords == records.size() && _orderSort == _sort &&
        (!languageMatters || _orderLanguage == language))
        return _order;
    _orderSort = _sort;
    _orderLanguage = language;
    _orderRecords = records.size();
    _order.resize(records.size());
    // Starts from catalogue order, which the stable sorts below keep for records that compare
    // equal.
    for (std::size_t i = 0; i < records.size(); ++i) _order[i] = i;
    switch (_sort) {
        case AddonSort::Catalogue:
            break;
        case AddonSort::Name: {
            const std::vector<std::string> keys = NameKeys(records, language);
            std::stable_sort(_order.begin(), _order.end(),
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
            break;
        }
        case AddonSort::Newest:
            // ISO dates order as text; a record without one goes last.
            std::stable_sort(_order.begin(), _order.end(), [&](std::size_t a, std::size_t b) {
                const std::string& x = records[a]->Added;
                const std::string& y = records[b]->Added;
                if (x.empty() != y.empty()) return y.empty();
                return x > y;
            });
            break;
        case AddonSort::Smallest: {
            std::vector<std::optional<double>> sizes(records.size());
            // Sizes are parsed once here instead of at each comparison.
            for (std::size_t i = 0; i < records.size(); ++i) sizes[i] = SizeInBytes(records[i]->FileSize);
            std::stable_sort(_order.begin(), _order.end(), [&](std::size_t a, std::size_t b) {
                // A record with a readable size goes before one without; two without compare
                // equal.
                if (sizes[a].has_value() != sizes[b].has_value()) return sizes[a].has_value();
                return sizes[a] && *sizes[a] < *sizes[b];
            });
            break;
        }
    }
    return _order;
}

// _ranges holds one entry per record already read, so after 20 records are appended to 100,
// reading resumes at index 100. Fewer records than entries means the list was replaced, and
// everything is read anew. Only the ends of a range are named: "1.19-1.21" adds 1.19 and 1.21, not
// 1.20.
const std::vector<GameVersion>& AddonDiscovery::NamedVersions(const std::vector<AddonPageDataPtr>& records) {
    if (_ranges.size() > records.size()) Forget();
    if (_ranges.size() == records.size() && !_namedNewestFirst.empty()) return _namedNewestFirst;
    const std::size_t before = _named.size();
    for (std::size_t i = _ranges.size(); i < records.size(); ++i) {
        _ranges.push_back(ReadSupportedVersions(records[i]->SupportedVersions));
        for (const VersionRange& range : _ranges.back()) {
            _named.insert(range.from);
            _named.insert(range.to);
        }
    }
    if (_named.size() != before || _namedNewestFirst.size() != _named.size())
        _namedNewestFirst.assign(_named.rbegin(), _named.rend());
    return _namedNewestFirst;
}

const std::vector<std::uint8_t>& AddonDiscovery::Mask(const std::vector<AddonPageDataPtr>& records) {
    // Must come first: it brings _ranges up to the record count, which the loop below indexes, and
    // drops the old mask when the list has shrunk.
    NamedVersions(records);
    if (_maskRecords == records.size() && _mask.size() == records.size() && _maskVersion == _version) return _mask;
    // Flags made for another version are useless, so they are all redone; with the same version,
    // just the appended records are judged.
    if (!(_maskVersion == _version) || _mask.size() > records.size()) _mask.clear();
    _maskVersion = _version;
    for (std::size_t i = _mask.size(); i < records.size(); ++i)
        _mask.push_back(!_version || Supports(_ranges[i], *_version) ? 1 : 0);
    _maskRecords = records.size();
    return _mask;
}

// Drops what was derived from the records; the chosen sort and version stay.
void AddonDiscovery::Forget() {
    _order.clear();
    _orderRecords = 0;
    _mask.clear();
    _maskRecords = 0;
    _ranges.clear();
    _named.clear();
    _namedNewestFirst.clear();
}

// A null matches means no search, while an empty one gives no rows. Its indexes must be below the
// record count, as they are used unchecked.
std::vector<std::size_t> AddonDiscovery::Narrow(const std::vector<AddonPageDataPtr>& records,
                                                const std::vector<std::size_t>* matches,
                                                Localization::LanguageCode language) {
    const std::vector<std::uint8_t>* mask = _version ? &Mask(records) : nullptr;
    std::vector<std::size_t> rows;
    if (_sort == AddonSort::Catalogue) {
        if (matches) {
            rows.reserve(matches->size());
            // Here the rows keep the order in which matches lists them.
            for (std::size_t i : *matches)
                if (!mask || (*mask)[i]) rows.push_back(i);
        } else {
            rows.reserve(records.size());
            for (std::size_t i = 0; i < records.size(); ++i)
                if (!mask || (*mask)[i]) rows.push_back(i);
        }
        return rows;
    }
    const std::vector<std::size_t>& order = Order(records, language);
    if (matches) {
        // Flags let the walk over the order test a match in one step; assign also wipes those of
        // the previous call.
        _matched.assign(records.size(), 0);
        for (std::size_t i : *matches) _matched[i] = 1;
    }
    rows.reserve(matches ? matches->size() : records.size());
    // With order 2, 0, 3, 1, matches 0, 1, 2 and a mask that hides 1, the rows are 2, 0.
    for (std::size_t i : order) {
        if ((!matches || _matched[i]) && (!mask || (*mask)[i])) rows.push_back(i);
    }
    return rows;
}

}  // namespace Addons
