/*
 * Turns a request target into a relative path for opening the file, and a file name into its
 * Content-Type. Decoding runs once over the whole target before it is split at slashes, so the
 * segment checks see the characters the file system would see. Neither function touches the disk
 * or keeps state.
 */
#include "RequestTarget.h"

#include <algorithm>
#include <string>

#include "engine/platform/Url.h"

// The query is cut before decoding, so an escaped %3F stays in the name.
std::optional<std::filesystem::path> RelativePathOfTarget(std::string_view target) {
    // The query, if the server left one, is no part of the file's name.
    target = target.substr(0, target.find('?'));
    std::string decoded;
    decoded.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            decoded += target[i];
            continue;
        }
        // An escape cut short by the end gives -1, and the second digit is read only after a valid
        // first, which keeps both indexes in range. "%2e" gives 2 * 16 + 14 = 46, a dot.
        const int high = i + 2 < target.size() ? Engine::Url::HexDigitValue(target[i + 1]) : -1;
        const int low = high >= 0 ? Engine::Url::HexDigitValue(target[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (decoded.size() < 2 || decoded.front() != '/') return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 1;
    // With <=, a trailing slash yields one last empty segment and is refused: "/a/" reaches start
    // 3 at size 3.
    while (start <= decoded.size()) {
        const std::size_t end = std::min(decoded.find('/', start), decoded.size());
        const std::string_view segment = std::string_view(decoded).substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
            return std::nullopt;
        }
        relative /= segment;
        start = end + 1;
    }
    return relative;
}

std::string_view ContentTypeOf(std::string_view fileName) {
    struct Kind {
        std::string_view extension;
        std::string_view type;
    };
    // Types must stay NUL-terminated literals, as Answer hands data() to the library as a C
    // string; extensions must be lower case to match below.
    static constexpr Kind Kinds[] = {
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".zip", "application/zip"},
        {".txt", "text/plain; charset=utf-8"},
        // The web catalogue's pages, which browsers show only under their own types.
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
    };
    const std::size_t dot = fileName.rfind('.');
    // A slash after the last dot puts that dot in a folder's name.
    if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos) {
        return "application/octet-stream";
    }
    const std::string_view extension = fileName.substr(dot);
    for (const Kind& kind : Kinds) {
        if (extension.size() != kind.extension.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < extension.size() && same; ++i) {
            same =
                (extension[i] >= 'A' && extension[i] <= 'Z' ? extension[i] | 0x20 : extension[i]) == kind.extension[i];
        }
        if (same) return kind.type;
    }
    return "application/octet-stream";
}
