/*
 * Decides which bytes of a file a request gets and whether its validators still hold. ValidatorsOf
 * derives a tag and a date from the file's size and change time, NoneMatchHolds and IfRangeMatches
 * compare request headers with them, and ParseByteRange maps a Range value onto the file's size.
 * The functions share no state and throw nothing of their own for malformed input: an unreadable
 * range means the whole file, an unmatched validator means false.
 */
#include "ByteRange.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

#include "HttpText.h"

namespace {

constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

using HttpText::Trim;

// A run of decimal digits; a value too large for 64 bits saturates, since every such
// position lies past the end of any file and every such suffix covers the whole of it.
std::optional<std::uint64_t> Digits(std::string_view text) {
    // No digits is not zero: this is what makes "bytes=-" count as malformed, so the whole file is
    // served.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the arithmetic cannot wrap. 1844674407370955161 followed
        // by 5 is exactly the maximum and is kept; followed by 6 it saturates, and further digits
        // leave it there.
        value = value > (Unbounded - digit) / 10 ? Unbounded : value * 10 + digit;
    }
    return value;
}

bool UnitIsBytes(std::string_view unit) {
    constexpr std::string_view bytes = "bytes";
    if (unit.size() != bytes.size()) return false;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        // Setting bit 0x20 lowers an ASCII capital, so "Bytes" matches too.
        if ((unit[i] | 0x20) != bytes[i]) return false;
    }
    return true;
}

}  // namespace

std::string ByteRange::ContentRange(std::uint64_t size) const {
    if (kind == Kind::Part) {
        // The last position is inclusive: first 500 with length 500 gives "bytes 500-999/SIZE". A
        // length of 0 would break this.
        return "bytes " + std::to_string(first) + "-" + std::to_string(first + length - 1) + "/" + std::to_string(size);
    }
    return "bytes */" + std::to_string(size);
}

ByteRange ParseByteRange(std::string_view header, std::uint64_t size) {
    const ByteRange whole;
    const std::size_t equals = header.find('=');
    if (equals == std::string_view::npos || !UnitIsBytes(header.substr(0, equals))) return whole;
    const std::string_view rangeSet = Trim(header.substr(equals + 1));
    // Several ranges would need a multipart answer; serving the whole file instead is
    // allowed and is what a resuming download never asks for anyway.
    if (rangeSet.find(',') != std::string_view::npos) return whole;
    const std::size_t dash = rangeSet.find('-');
    if (dash == std::string_view::npos) return whole;
    const std::string_view firstText = rangeSet.substr(0, dash);
    const std::string_view lastText = rangeSet.substr(dash + 1);

    ByteRange range;
    range.kind = ByteRange::Kind::Part;
    if (firstText.empty()) {
        // "-N": the last N bytes.
        const auto suffix = Digits(lastText);
        if (!suffix) return whole;
        // Nothing can be selected here, and a Part must never have length 0.
        if (*suffix == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable};
        // For 2000 bytes, "-500" gives first 1500 and length 500; "-5000" is cut to all 2000,
        // still as a Part.
        range.length = *suffix < size ? *suffix : size;
        range.first = size - range.length;
        return range;
    }
    const auto first = Digits(firstText);
    if (!first) return whole;
    std::uint64_t last = Unbounded;
    if (!lastText.empty()) {
        const auto given = Digits(lastText);
        // A reversed range such as "9-5" is malformed rather than unsatisfiable, so it is ignored.
        if (!given || *given < *first) return whole;
        last = *given;
    }
    // This also catches an empty file, so size - 1 below cannot wrap.
    if (*first >= size) return {ByteRange::Kind::Unsatisfiable};
    if (last >= size) last = size - 1;
    range.first = *first;
    range.length = last - *first + 1;
    return range;
}

FileValidators ValidatorsOf(std::uint64_t size, std::int64_t modifiedSeconds, long modifiedNanoseconds) {
    FileValidators validators;
    char tag[64];
    // The quotes belong to the tag, and IfRangeMatches recognises a tag by them. Size 4096, 16
    // seconds and 255 nanoseconds give "1000-10-ff".
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%lx\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(modifiedSeconds), static_cast<unsigned long>(modifiedNanoseconds));
    validators.etag = tag;
    const std::time_t seconds = static_cast<std::time_t>(modifiedSeconds);
    std::tm utc{};
    // The reentrant form writes to the local struct, so concurrent calls do not share a buffer.
    gmtime_r(&seconds, &utc);
    // The names are fixed English ones whatever the locale.
    static constexpr const char* Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char date[64];
    std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d GMT", Days[utc.tm_wday % 7], utc.tm_mday,
                  Months[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    validators.lastModified = date;
    validators.modifiedSeconds = modifiedSeconds;
    return validators;
}

bool IfRangeMatches(std::string_view ifRange, const FileValidators& validators, std::int64_t nowSeconds) {
    ifRange = Trim(ifRange);
    if (ifRange.empty()) return false;
    if (ifRange.starts_with("W/")) return false;
    if (ifRange.front() == '"') return ifRange == validators.etag;
    // Dates are compared as text, without parsing. A file changed at second 100 matches from
    // second 101 on.
    return ifRange == validators.lastModified && nowSeconds > validators.modifiedSeconds;
}

bool NoneMatchHolds(std::string_view header, std::string_view etag) {
    auto bare = [](std::string_view tag) { return tag.starts_with("W/") ? tag.substr(2) : tag; };
    std::size_t at = 0;
    while (at < header.size()) {
        // Without a further comma the item ends at the header's end, and the next position then
        // ends the loop.
        const std::size_t comma = std::min(header.find(',', at), header.size());
        const std::string_view item = Trim(header.substr(at, comma - at));
        // Empty items, as in "a,,b", are skipped so that they can never match.
        if (item == "*" || (!item.empty() && bare(item) == bare(etag))) return true;
        at = comma + 1;
    }
    return false;
}
