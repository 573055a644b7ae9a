#pragma once
// The head of a request judged before anything is served: its framing (RFC 9112, 6.1
// and 6.3), its Host (3.2) and its target (3.2.1, 3.2.2). The HTTP library parses the
// lines; what it lets through is judged here from the fields as received, in order:
//
//   RequestHeadCheck check;
//   for (each field) check.Field(name, value);
//   const HeadVerdict verdict = check.Verdict(http11);
//   if (verdict.status != 0) answer verdict.status with verdict.reason, and close
//
// A request whose body cannot be delimited the way every peer would delimit it (two
// lengths, a length beside a transfer coding, a coding other than a final "chunked",
// whitespace before a field's colon) is refused, and the connection closed after the
// answer: whatever follows on it could be read as a second request by one peer and as
// a body by another. A coding that is not known at all is 501, the others 400.
//
// The check keeps no copy of any field: it is a few counters and flags, and the values
// of the fields the answer needs later (the ranges and the validators), as views into
// the caller's storage.

#include <optional>
#include <string>
#include <string_view>

struct HeadVerdict {
    unsigned status = 0;      // 0: the request may be served; otherwise 400 or 501
    std::string_view reason;  // one line for the answer's body, ending in a newline
};

// The fields the answer reads, as received; empty when the request had none (the first
// line of each, when a request repeats one).
struct AnswerFields {
    std::string_view range;
    std::string_view ifRange;
    std::string_view ifMatch;
    std::string_view ifNoneMatch;
    std::string_view ifModifiedSince;
    std::string_view ifUnmodifiedSince;
    bool hasIfMatch = false;
    bool hasIfNoneMatch = false;
};

class RequestHeadCheck {
public:
    void Field(std::string_view name, std::string_view value);
    // `http11`: the request said HTTP/1.1 (anything but HTTP/1.0).
    HeadVerdict Verdict(bool http11) const;

    unsigned FieldCount() const { return _fields; }
    const AnswerFields& Answer() const { return _answer; }

private:
    void TransferCodings(std::string_view value);

    unsigned _fields = 0;
    unsigned _contentLengths = 0;
    unsigned _hosts = 0;
    bool _badName = false;
    bool _badLength = false;
    bool _badHost = false;
    // Transfer-Encoding, over every line of it.
    bool _transferEncoding = false;
    bool _unknownCoding = false;  // a coding that no registry knows
    bool _otherCoding = false;    // a known coding other than chunked (not implemented)
    unsigned _chunked = 0;        // times chunked was named
    bool _chunkedLast = false;    // chunked was the last coding named
    bool _emptyCodings = false;   // a Transfer-Encoding that names nothing
    AnswerFields _answer;
};

// Whether a Host value is a host with an optional port (RFC 3986 authority, without
// userinfo): a registered name or IPv4 address, or an IP literal in brackets. An empty
// value is no host for an http URI (RFC 9110, 4.2.1).
bool IsValidHost(std::string_view host);

// The path and query of a request target: the origin form ("/a/b?q") as it is, the
// absolute form ("http://host:8080/a/b?q", RFC 9112 3.2.2) without its scheme and
// authority ("http://host" is "/"). Any other form, a scheme other than http or https,
// an authority with userinfo or an invalid host: nullopt, a 400.
std::optional<std::string_view> OriginFormOf(std::string_view target);

// Text as it can be shown on an operator's terminal or stored in a log: a space, a
// backslash, a quote and every byte outside printable ASCII as \xNN (as nginx writes
// its logs), so that no control sequence gets through and a line keeps its fields.
std::string EscapedForLog(std::string_view text);
