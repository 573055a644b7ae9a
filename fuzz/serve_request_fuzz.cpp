// Feeds arbitrary bytes to addon-serve's request pieces: the first eight bytes are a
// file size, the rest both a Range header and a request path. A part always lies
// inside the file and is never empty; a request path becomes plain names only.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ByteRange.h"
#include "RequestTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t fileSize = 0;
    if (size >= sizeof fileSize) {
        std::memcpy(&fileSize, data, sizeof fileSize);
        data += sizeof fileSize;
        size -= sizeof fileSize;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ByteRange range = ParseByteRange(text, fileSize);
    if (range.kind == ByteRange::Kind::Part) {
        if (range.length == 0 || range.first >= fileSize || range.length > fileSize - range.first) __builtin_trap();
        const std::string header = range.ContentRange(fileSize);
        if (header.rfind("bytes ", 0) != 0) __builtin_trap();
    }

    if (const auto path = RelativePathOfTarget(text)) {
        if (path->empty() || path->is_absolute()) __builtin_trap();
        for (const auto& segment : *path) {
            const std::string name = segment.string();
            if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos ||
                name.find('\\') != std::string::npos)
                __builtin_trap();
        }
    }
    return 0;
}
