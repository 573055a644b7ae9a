// Feeds arbitrary bytes to addon-serve's reading of a request head: the first line is
// the request target, each later line a header field ("name:value", the value taken
// as it stands), and the first byte says whether the request is HTTP/1.1. The verdict
// is a status the server can send; a target kept is an origin form taken from the
// input; a date read back from its own text is the same date; the log's escaping
// leaves only printable text that reads back as the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteRange.h"
#include "Preconditions.h"
#include "RequestHead.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void CheckEscaping(std::string_view text) {
    const std::string escaped = EscapedForLog(text);
    std::string back;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(escaped[i]);
        if (byte <= ' ' || byte >= 0x7f || escaped[i] == '"') __builtin_trap();
        if (escaped[i] != '\\') {
            back += escaped[i];
            continue;
        }
        if (i + 3 >= escaped.size()) __builtin_trap();
        if (escaped[i + 1] != 'x') __builtin_trap();
        const int high = HexValue(escaped[i + 2]);
        const int low = HexValue(escaped[i + 3]);
        if (high < 0 || low < 0) __builtin_trap();
        back += static_cast<char>(high * 16 + low);
        i += 3;
    }
    if (back != text) __builtin_trap();
}

void CheckDate(std::string_view text) {
    const auto seconds = ParseHttpDate(text);
    if (!seconds) return;
    const FileValidators validators = ValidatorsOf(0, *seconds, 0);
    if (ParseHttpDate(validators.lastModified) != seconds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool http11 = (data[0] & 1) != 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::size_t firstEnd = std::min(text.find('\n'), text.size());
    const std::string_view target = text.substr(0, firstEnd);
    text.remove_prefix(std::min(firstEnd + 1, text.size()));
    if (const auto path = OriginFormOf(target)) {
        if (path->empty() || path->front() != '/') __builtin_trap();
        if (*path != "/" && !target.ends_with(*path)) __builtin_trap();
    }
    CheckEscaping(target);

    RequestHeadCheck check;
    unsigned fields = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        check.Field(name, value);
        ++fields;
        CheckDate(value);
        if (IsValidHost(value) && value.empty()) __builtin_trap();
    }
    if (check.FieldCount() != fields) __builtin_trap();
    const HeadVerdict verdict = check.Verdict(http11);
    if (verdict.status != 0 && verdict.status != 400 && verdict.status != 501) __builtin_trap();
    if (verdict.status != 0 && (verdict.reason.empty() || verdict.reason.back() != '\n')) __builtin_trap();

    // The fields kept for the answer are judged against a file as the server would.
    const FileValidators file = ValidatorsOf(1000, 1700000000, 5);
    const Precondition precondition = EvaluatePreconditions(check.Answer(), file, 1700000100);
    if (precondition == Precondition::NotModified && check.Answer().hasIfMatch &&
        !MatchHolds(check.Answer().ifMatch, file.etag))
        __builtin_trap();
    const ByteRange range = ParseByteRange(check.Answer().range, 1000);
    if (range.kind == ByteRange::Kind::Part && (range.length == 0 || range.first + range.length > 1000))
        __builtin_trap();
    IfRangeMatches(check.Answer().ifRange, file, 1700000100);
    return 0;
}
