/*
 * Judges a request's head by collecting facts first and deciding afterwards. Field is called once
 * per header line and only counts, sets flags and keeps views of the values needed later; Verdict
 * then turns those facts into one status, so it must come after the last Field. IsValidHost serves
 * both the Host field and the authority that OriginFormOf strips from an absolute target.
 * EscapedForLog stands apart and makes text printable.
 */
#include "RequestHead.h"

#include <algorithm>
#include <array>

#include "HttpText.h"

namespace {

using HttpText::Trim;

// ASCII only and independent of the locale. Setting bit 0x20 turns 'K' (0x4B) into 'k' (0x6B).
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Only `a` is folded, so the second argument must already be in lower case or it will not match.
bool SameName(std::string_view a, std::string_view lowerCase) {
    if (a.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != lowerCase[i]) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
// The view ends before the literal's terminator, so a NUL byte is not found in it.
bool IsSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// The codings of RFC 9112 (7) and of the IANA registry; what is not among them is
// not understood at all.
bool IsKnownCoding(std::string_view coding) {
    static constexpr std::array<std::string_view, 8> Known = {"chunked",    "compress", "deflate",  "gzip",
                                                              "x-compress", "x-gzip",   "trailers", "identity"};
    return std::any_of(Known.begin(), Known.end(), [&](std::string_view known) { return SameName(coding, known); });
}

}  // namespace

// Every line is counted, even one with a bad name. Errors are only noted here, and the values kept
// are views, so the caller's storage must outlive the use of Answer().
void RequestHeadCheck::Field(std::string_view name, std::string_view value) {
    ++_fields;
    // A field name is a token: whitespace before the colon (RFC 9112, 5.1) or a control
    // byte in it is refused, never trimmed.
    if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= ' ' || byte == 0x7f;
        })) {
        _badName = true;
        return;
    }
    // The first letter narrows the names to compare. front() is valid because an empty name has
    // already returned.
    switch (Lower(name.front())) {
        case 'c':
            if (SameName(name, "content-length")) {
                ++_contentLengths;
                const std::string_view digits = Trim(value);
                // The text is checked, not converted, so a long number cannot overflow here. A
                // list such as "5, 5" fails on its comma.
                if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) _badLength = true;
            }
            break;
        case 'h':
            if (SameName(name, "host")) {
                ++_hosts;
                if (!IsValidHost(Trim(value))) _badHost = true;
            }
            break;
        case 't':
            if (SameName(name, "transfer-encoding")) TransferCodings(value);
            break;
        case 'r':
            if (_answer.range.empty() && SameName(name, "range")) _answer.range = value;
            break;
        case 'i':
            if (SameName(name, "if-range")) {
                if (_answer.ifRange.empty()) _answer.ifRange = value;
            } else if (SameName(name, "if-match")) {
                // The flag, not the text, tells whether a line came before, so an empty first
                // If-Match is kept and a later one does not replace it.
                if (!_answer.hasIfMatch) _answer.ifMatch = value;
                _answer.hasIfMatch = true;
            } else if (SameName(name, "if-none-match")) {
                if (!_answer.hasIfNoneMatch) _answer.ifNoneMatch = value;
                _answer.hasIfNoneMatch = true;
            } else if (SameName(name, "if-modified-since")) {
                if (_answer.ifModifiedSince.empty()) _answer.ifModifiedSince = value;
            } else if (SameName(name, "if-unmodified-since")) {
                if (_answer.ifUnmodifiedSince.empty()) _answer.ifUnmodifiedSince = value;
            }
            break;
        default:
            break;
    }
}

// The flags carry over from line to line: "gzip" on one line and "chunked" on the next are judged
// like "gzip, chunked".
void RequestHeadCheck::TransferCodings(std::string_view value) {
    _transferEncoding = true;
    bool named = false;
    std::size_t at = 0;
    while (at <= value.size()) {
        const std::size_t comma = std::min(value.find(',', at), value.size());
        // A coding may carry parameters ("gzip;q=1"); its name is what comes before.
        std::string_view item = value.substr(at, comma - at);
        // Without a semicolon, find returns npos and substr keeps the whole item.
        item = Trim(item.substr(0, item.find(';')));
        at = comma + 1;
        if (item.empty()) continue;  // an empty list element counts for nothing
        named = true;
        if (!IsKnownCoding(item)) {
            _unknownCoding = true;
        } else if (SameName(item, "chunked")) {
            ++_chunked;
            _chunkedLast = true;
            // Skips the reset at the end of the loop, which any other coding reaches. Thus
            // "chunked, gzip" ends with _chunkedLast false.
            continue;
        } else {
            _otherCoding = true;
        }
        _chunkedLast = false;
    }
    // Set for an empty value or one of commas alone.
    if (!named) _emptyCodings = true;
}

// The first rule that applies gives the answer, so the order of the tests decides which status and
// reason are sent when several things are wrong.
HeadVerdict RequestHeadCheck::Verdict(bool http11) const {
    if (_badName) return {400, "malformed header field name\n"};
    if (_hosts > 1) return {400, "more than one Host field\n"};
    if (_hosts == 0 && http11) return {400, "an HTTP/1.1 request needs a Host field\n"};
    if (_badHost) return {400, "malformed Host field\n"};
    if (_transferEncoding) {
        if (!http11) return {400, "Transfer-Encoding in an HTTP/1.0 request\n"};
        // Tested before the place of chunked, so an unknown coding gets 501 even when chunked is
        // absent.
        if (_unknownCoding) return {501, "unknown transfer coding\n"};
        // "chunked, chunked" fails by its count of 2, and "gzip" alone by its count of 0.
        if (_emptyCodings || _chunked != 1 || !_chunkedLast) return {400, "chunked is not the final transfer coding\n"};
        if (_contentLengths > 0) return {400, "Content-Length beside Transfer-Encoding\n"};
        // By now chunked is named once and last, so "gzip, chunked" is well framed and is refused
        // only for its gzip.
        if (_otherCoding) return {501, "only the chunked transfer coding is served\n"};
    }
    if (_contentLengths > 1) return {400, "more than one Content-Length field\n"};
    if (_badLength) return {400, "malformed Content-Length field\n"};
    return {};
}

bool IsValidHost(std::string_view host) {
    if (host.empty()) return false;
    std::string_view port;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        // A bracket that closes at position 1 is "[]", with no address inside.
        if (close == std::string_view::npos || close == 1) return false;
        const std::string_view literal = host.substr(1, close - 1);
        // An IPv6 address, or a future form ("v1.x"): hex digits, colons, dots and the
        // few others those allow.
        if (!std::all_of(literal.begin(), literal.end(),
                         [](char c) { return IsUnreserved(c) || IsSubDelim(c) || c == ':'; })) {
            return false;
        }
        const std::string_view rest = host.substr(close + 1);
        // Only a port may follow the bracket: "[::1]:80" passes this test and "[::1]80" does not.
        if (!rest.empty() && rest.front() != ':') return false;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        // The first colon ends the name. An IPv6 address without brackets is refused: "::1" has an
        // empty name, and "fe80::1" leaves ":1" as its port, which is not all digits.
        const std::size_t colon = host.find(':');
        const std::string_view name = host.substr(0, colon);
        if (name.empty()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if (c == '%') {
                // Two hex digits must follow the percent sign. In "a%4" it stands at 1, and 1 + 2
                // reaches the size of 3, so the name is refused before anything is read past its
                // end.
                if (i + 2 >= name.size() || !IsHex(name[i + 1]) || !IsHex(name[i + 2])) return false;
                i += 2;
            } else if (!IsUnreserved(c) && !IsSubDelim(c)) {
                return false;
            }
        }
        port = colon == std::string_view::npos ? std::string_view() : host.substr(colon + 1);
    }
    // True for an empty port as well, so "host" and "host:" both pass.
    return std::all_of(port.begin(), port.end(), IsDigit);
}

std::optional<std::string_view> OriginFormOf(std::string_view target) {
    if (!target.empty() && target.front() == '/') return target;
    const std::size_t separator = target.find("://");
    // Ends the other forms, such as "*" or "host:443".
    if (separator == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = target.substr(0, separator);
    if (!SameName(scheme, "http") && !SameName(scheme, "https")) return std::nullopt;
    const std::string_view rest = target.substr(separator + 3);
    const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, end);
    if (authority.find('@') != std::string_view::npos || !IsValidHost(authority)) return std::nullopt;
    const std::string_view path = rest.substr(end);
    if (path.empty() || path.front() != '/') {
        // "http://host" and "http://host?q" name the root.
        if (!path.empty() && path.front() == '#') return std::nullopt;
        // This view is of a literal, not of `target`, so it stays valid on its own.
        return std::string_view("/");
    }
    return path;
}

std::string EscapedForLog(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // A plain char may be negative for bytes from 0x80 up, which would break both the
        // comparisons and the index into Hex. As unsigned, 0xE9 gives digits 14 and 9, written
        // \xE9.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a literal "\x20" in the text cannot be mistaken for an
        // escaped space.
        if (byte > ' ' && byte < 0x7f && c != '\\' && c != '"') {
            escaped += c;
            continue;
        }
        escaped += "\\x";
        escaped += Hex[byte >> 4];
        escaped += Hex[byte & 0xf];
    }
    return escaped;
}
