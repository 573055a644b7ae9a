/*
 * Sorts addresses by their scheme and turns file URLs into paths. The scheme tests share one
 * caseless prefix comparison and look only at the text, never at the disk or the network.
 * PathOfFileUrl relies on its caller having asked IsFileUrl first.
 */
#include "engine/platform/Url.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/Exceptions.h"

namespace Engine::Url {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only `text` is lowered, so a capital letter in `prefix` could never match.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool HasScheme(std::string_view text) {
    const auto marker = text.find("://");
    // A marker at 0 means an empty scheme; past this check text[0] exists and belongs to the
    // scheme.
    if (marker == std::string_view::npos || marker == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(marker), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool IsWebAddress(std::string_view address) {
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

bool IsFileUrl(std::string_view address) { return StartsWithNoCase(address, "file://"); }

std::filesystem::path PathOfFileUrl(const std::string& url) {
    // Cuts seven characters without looking at them; a shorter string makes substr throw
    // std::out_of_range.
    std::string_view rest = std::string_view(url).substr(std::strlen("file://"));
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::strlen("localhost"));
    if (rest.empty() || rest.front() != '/') {
        throw ArgumentException("a file URL must name an absolute path on this machine: " + url);
    }
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // An incomplete or non-hex escape, such as "%2" at the end or "%zz", is kept as plain
        // text. Decoding runs once: "%2520" becomes "%20", not a space.
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 &&
            HexDigitValue(rest[i + 2]) >= 0) {
            // "%41" is 4 * 16 + 1 = 65, an 'A'.
            const char c = static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
            // System calls read a path up to its first NUL and would open a different, shorter
            // name.
            if (c == '\0') throw ArgumentException("a file URL may not hold a NUL: " + url);
            decoded.push_back(c);
            i += 2;
        } else {
            decoded.push_back(rest[i]);
        }
    }
    return decoded;
}

}  // namespace Engine::Url
