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
