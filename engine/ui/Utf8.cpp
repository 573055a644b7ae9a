/*
 * Decodes and steps through UTF-8 by byte offsets. Sanitize validates fully through Decode, while
 * the stepping and counting functions look only at continuation bits, so their results match real
 * characters only on text that is already valid.
 */
#include "engine/ui/Utf8.h"

namespace Engine::Utf8 {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid sequence at `i` and its code point, or 0.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // The smallest code point that needs this length; anything lower is an overlong form.
    char32_t minimum = 0;
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        codePoint = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        codePoint = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        codePoint = c & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Guards the reads below against a sequence cut off by the end of the text.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(next)) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string Sanitize(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = Decode(text, i, codePoint);
        if (length == 0) {
            // Skips one byte only, so that valid text right after a broken lead byte survives: E2
            // 41 keeps the "A".
            ++i;
            continue;
        }
        if (codePoint >= 0x20 && codePoint != 0x7F) clean.append(text.substr(i, length));
        i += length;
    }
    return clean;
}

// Clamps an offset past the end, then backs over continuation bytes: in "a" followed by C3 A9,
// offset 3 goes to 1.
std::size_t Previous(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && IsContinuation(static_cast<unsigned char>(text[offset]))) --offset;
    return offset;
}

std::size_t Next(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    ++offset;
    while (offset < text.size() && IsContinuation(static_cast<unsigned char>(text[offset]))) ++offset;
    return offset;
}

std::size_t Length(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

// Walks from the start, so the cost grows with `index`.
std::size_t OffsetOf(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    for (std::size_t k = 0; k < index && offset < text.size(); ++k) offset = Next(text, offset);
    return offset;
}

}  // namespace Engine::Utf8
