/*
 * Parses HTTP-dates into seconds since 1970 and weighs a request's conditional fields against the
 * file's tag and modification time. ParseHttpDate trims the text and picks a parser by its fourth
 * character; the parser moves a Reader through the text and hands the numbers to Seconds, which
 * checks their ranges and counts the days with DaysFromCivil. EvaluatePreconditions uses those
 * dates and the tag comparisons to choose its answer. No state is kept between calls.
 */
#include "Preconditions.h"

#include <algorithm>
#include <array>

#include "HttpText.h"

namespace {

using HttpText::Trim;

// The order matters: OneOf returns the position, which Seconds takes as a month from 0 to 11.
constexpr std::array<std::string_view, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> Days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> LongDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                      "Friday", "Saturday", "Sunday"};

// Reads the text piece by piece; any piece that is not there fails the whole parse.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}
    // Consumes the literal only when it matches, so after a false the caller can try something
    // else at the same place.
    bool Literal(std::string_view literal) {
        if (!_text.starts_with(literal)) return false;
        _text.remove_prefix(literal.size());
        return true;
    }
    // Exactly `count` digits.
    std::optional<int> Number(std::size_t count) {
        // The size is checked before any digit is read, and a failure consumes nothing. The
        // callers ask for four digits at most, so the int cannot overflow.
        if (_text.size() < count) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (_text[i] < '0' || _text[i] > '9') return std::nullopt;
            value = value * 10 + (_text[i] - '0');
        }
        _text.remove_prefix(count);
        return value;
    }
    template <std::size_t N>
    std::optional<int> OneOf(const std::array<std::string_view, N>& names) {
        for (std::size_t i = 0; i < N; ++i) {
            if (Literal(names[i])) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    bool AtEnd() const { return _text.empty(); }

private:
    std::string_view _text;
};

// Days from 1970-01-01 to a civil date (the proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end. January and February
    // therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so the 399 makes it round down for negative years: -1 falls
    // in era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // Gives the days before the month in a year that starts in March: April is shifted month 1,
    // and (153 + 2) / 5 = 31, the length of March.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 the year becomes 1969, era 4, with day of era 135080: 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` counts from 0 here, while DaysFromCivil takes it from 1. The range check comes first
// because the month indexes the table of lengths.
std::optional<std::int64_t> Seconds(int year, int month, int day, int hour, int minute, int second) {
    static constexpr std::array<int, 12> Lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 0 || month > 11 || day < 1) return std::nullopt;
    const int length = Lengths[static_cast<std::size_t>(month)] + (month == 1 && IsLeap(year) ? 1 : 0);
    // A leap second (60) is allowed by the grammar and read as the next second.
    if (day > length || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    return DaysFromCivil(year, month + 1, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// "08:49:37"
bool TimeOfDay(Reader& reader, int& hour, int& minute, int& second) {
    const auto h = reader.Number(2);
    if (!h || !reader.Literal(":")) return false;
    const auto m = reader.Number(2);
    if (!m || !reader.Literal(":")) return false;
    const auto s = reader.Number(2);
    if (!s) return false;
    hour = *h;
    minute = *m;
    second = *s;
    return true;
}

// The example below is day 9075, so it gives 9075 * 86400 + 31777 = 784111777.
std::optional<std::int64_t> ImfFixdate(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    Reader reader(text);
    int hour = 0, minute = 0, second = 0;
    if (!reader.OneOf(Days) || !reader.Literal(", ")) return std::nullopt;
    const auto day = reader.Number(2);
    if (!day || !reader.Literal(" ")) return std::nullopt;
    const auto month = reader.OneOf(Months);
    if (!month || !reader.Literal(" ")) return std::nullopt;
    const auto year = reader.Number(4);
    if (!year || !reader.Literal(" ") || !TimeOfDay(reader, hour, minute, second)) return std::nullopt;
    if (!reader.Literal(" GMT") || !reader.AtEnd()) return std::nullopt;
    return Seconds(*year, *month, *day, hour, minute, second);
}

std::optional<std::int64_t> Rfc850Date(std::string_view text) {
    // "Sunday, 06-Nov-94 08:49:37 GMT": a two-digit year that looks more than 50 years
    // ahead is in the past century (RFC 9110, 5.6.7).
    Reader reader(text);
    int hour = 0, minute = 0, second = 0;
    if (!reader.OneOf(LongDays) || !reader.Literal(", ")) return std::nullopt;
    const auto day = reader.Number(2);
    if (!day || !reader.Literal("-")) return std::nullopt;
    const auto month = reader.OneOf(Months);
    if (!month || !reader.Literal("-")) return std::nullopt;
    const auto year = reader.Number(2);
    if (!year || !reader.Literal(" ") || !TimeOfDay(reader, hour, minute, second)) return std::nullopt;
    if (!reader.Literal(" GMT") || !reader.AtEnd()) return std::nullopt;
    return Seconds(*year < 70 ? 2000 + *year : 1900 + *year, *month, *day, hour, minute, second);
}

std::optional<std::int64_t> AsctimeDate(std::string_view text) {
    // "Sun Nov  6 08:49:37 1994"
    Reader reader(text);
    int hour = 0, minute = 0, second = 0;
    if (!reader.OneOf(Days) || !reader.Literal(" ")) return std::nullopt;
    const auto month = reader.OneOf(Months);
    if (!month || !reader.Literal(" ")) return std::nullopt;
    std::optional<int> day;
    // The day is padded with a space to two columns. The separator is already consumed, so a
    // second space means that one digit follows, as in " 6", and otherwise two digits must, as in
    // "16".
    if (reader.Literal(" ")) {
        day = reader.Number(1);
    } else {
        day = reader.Number(2);
    }
    if (!day || !reader.Literal(" ") || !TimeOfDay(reader, hour, minute, second)) return std::nullopt;
    if (!reader.Literal(" ")) return std::nullopt;
    // This form carries no zone; its time is counted as UTC like the others.
    const auto year = reader.Number(4);
    if (!year || !reader.AtEnd()) return std::nullopt;
    return Seconds(*year, *month, *day, hour, minute, second);
}

// The tags of a list, each as given ("W/" kept); calls `visit` until it returns true.
template <class Visit>
bool AnyTag(std::string_view header, Visit visit) {
    std::size_t at = 0;
    while (at < header.size()) {
        // Without a further comma, find returns npos and min turns it into the end of the text.
        // The last item is then taken whole, and `at` moves past the end and stops the loop.
        const std::size_t comma = std::min(header.find(',', at), header.size());
        const std::string_view item = Trim(header.substr(at, comma - at));
        // Empty items, as in "a,,b", are skipped, so `visit` may call front() on what it gets.
        if (!item.empty() && visit(item)) return true;
        at = comma + 1;
    }
    return false;
}

}  // namespace

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    text = Trim(text);
    // The asctime form has exactly 24 characters, so no shorter text can be a date. The bound also
    // makes reading text[3] valid.
    if (text.size() < 24 || text.size() > 40) return std::nullopt;
    if (text[3] == ',') return ImfFixdate(text);
    if (text[3] == ' ') return AsctimeDate(text);
    // In the long form the fourth character is still a letter of the day name, such as the "d" of
    // "Sunday".
    return Rfc850Date(text);
}

bool MatchHolds(std::string_view header, std::string_view etag) {
    // The opening quote is required of the request's tag, so W/"a" fails even when the file's own
    // tag is W/"a". A "*" matches whatever the tag is.
    return AnyTag(header, [&](std::string_view tag) { return tag == "*" || (tag.front() == '"' && tag == etag); });
}

Precondition EvaluatePreconditions(const AnswerFields& fields, const FileValidators& validators,
                                   std::int64_t nowSeconds) {
    // The flag decides, not the text: an If-Match with an empty value names no tag and fails. When
    // the field is present, If-Unmodified-Since is not looked at.
    if (fields.hasIfMatch) {
        if (!MatchHolds(fields.ifMatch, validators.etag)) return Precondition::Failed;
    } else if (!fields.ifUnmodifiedSince.empty()) {
        // A date that is no date is ignored (13.1.4).
        const auto date = ParseHttpDate(fields.ifUnmodifiedSince);
        if (date && validators.modifiedSeconds > *date) return Precondition::Failed;
    }
    // Reached only when the first pair did not fail. If-None-Match, when present, likewise
    // silences If-Modified-Since, even if no tag matches.
    if (fields.hasIfNoneMatch) {
        if (NoneMatchHolds(fields.ifNoneMatch, validators.etag)) return Precondition::NotModified;
    } else if (!fields.ifModifiedSince.empty()) {
        const auto date = ParseHttpDate(fields.ifModifiedSince);
        // An equal time counts as unchanged. A date that cannot be read, or one later than the
        // clock, leads to a full answer.
        if (date && *date <= nowSeconds && validators.modifiedSeconds <= *date) return Precondition::NotModified;
    }
    return Precondition::Proceed;
}
