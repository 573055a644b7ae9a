/*
 * Each function makes one pass over the bytes and builds new text, leaving its input alone. Escape
 * wraps AppendEscaped, which adds to a page already being built, while the two segment functions
 * work independently: EncodeSegment keeps every byte recoverable, PlainSegment does not.
 */
#include "app/authoring/site/Html.h"

namespace Authoring::Site::Html {

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is
                // signed, and be dropped as control characters.
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) break;
                out += c;
        }
    }
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscaped(out, text);
    return out;
}

std::string EncodeSegment(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // A space becomes %20 and a two-byte "é" becomes %C3%A9. '%' is encoded too, so
            // encoding twice gives %2520.
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

// Different names can give the same segment: "a b" and "a?b" both become "a_b".
std::string PlainSegment(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.';
        out += plain ? c : '_';
    }
    // Checked first, as front() needs a non-empty string.
    if (out.empty()) return "addon";
    if (out.front() == '.') out.front() = '_';
    return out;
}

}  // namespace Authoring::Site::Html
