#pragma once
// The Range header of a GET, judged against the size of the file it asks for. Only the
// "bytes" unit and a single range are honoured; anything else is ignored, which RFC 9110
// allows, and the whole file is served. Validators (If-Range against an ETag or a date)
// are a separate step that decides whether this parse is used at all.
//
//   const ByteRange range = ParseByteRange(header, fileSize);
//   switch (range.kind) {
//   case ByteRange::Kind::Whole:         // 200, the whole file
//   case ByteRange::Kind::Part:          // 206, bytes [range.first, range.first + range.length)
//   case ByteRange::Kind::Unsatisfiable: // 416 with "Content-Range: bytes */SIZE"
//   }

#include <cstdint>
#include <string>
#include <string_view>

struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;   // Part only
    std::uint64_t length = 0;  // Part only; never 0, and first + length <= the file's size

    // "bytes FIRST-LAST/SIZE" for a part, "bytes */SIZE" when unsatisfiable.
    std::string ContentRange(std::uint64_t size) const;
};

// `header` is the field's value as received (empty when the request had none).
ByteRange ParseByteRange(std::string_view header, std::uint64_t size);

// The validators a file is served with: a strong ETag made of its size and its change
// time to the nanosecond, and its Last-Modified date (IMF-fixdate).
struct FileValidators {
    std::string etag;
    std::string lastModified;
    std::int64_t modifiedSeconds = 0;  // what lastModified says
};
FileValidators ValidatorsOf(std::uint64_t size, std::int64_t modifiedSeconds, long modifiedNanoseconds);

// Whether an If-None-Match value (a list of entity tags, or *) names the file's tag,
// by the weak comparison RFC 9110 (13.1.2) asks for: the file has not changed, and
// the answer is 304 without a body.
bool NoneMatchHolds(std::string_view header, std::string_view etag);

// Whether an If-Range value lets the Range header apply (RFC 9110, 13.1.5): an entity
// tag matches only the same strong tag (a weak one never does); a date matches only the
// exact Last-Modified date, and only while that date is a strong validator (8.8.2.2):
// at least one second before the answer's Date (`nowSeconds`), since a file changed
// twice within one second keeps its date. Anything else, and an absent If-Range,
// decides nothing: the caller uses the range only when this is true or the request had
// no If-Range.
bool IfRangeMatches(std::string_view ifRange, const FileValidators& validators, std::int64_t nowSeconds);
