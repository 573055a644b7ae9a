/*
 * Reads, writes and converts UTF-8. SequenceLength holds the rules of well-formedness, and Decode,
 * FindInvalid and Sanitize build on it. A failed sequence costs one byte, so each loop moves
 * forward and picks up again at the next byte. Previous, Next, Length and OffsetOf look only at
 * whether a byte is a continuation, so their notion of a character matches Decode's only on
 * well-formed text.
 */
#include "engine/core/Utf8.h"

#include <cstdint>

namespace Engine::Utf8 {

std::size_t SequenceLength(std::string_view text, std::size_t i) {
    if (i >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) return 1;
    // The high bits of the lead give the length and its low bits the first part of the value. For
    // C3 A9, 0xC3 >> 5 is 6, so the length is 2 and value starts at 3; the second byte makes it 3
    // * 64 + 41 = 233, U+00E9.
    if ((lead >> 5) == 0x6) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead >> 4) == 0xE) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead >> 3) == 0x1E) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    // Written as a subtraction, which cannot wrap because i is below the size here.
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(next)) return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimum, indexed by length, refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach. The upper bound is needed because four bytes can hold values up to
    // 0x1FFFFF.
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

// Call it with i inside the text: at the end it still returns kReplacement and moves i one
// further.
char32_t Decode(std::string_view text, std::size_t& i) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
        ++i;
        return kReplacement;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t value = lead & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += length;
    return static_cast<char32_t>(value);
}

void Append(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
    const auto c = static_cast<std::uint32_t>(code);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Each later byte carries six bits. U+20AC splits into 2, 2 and 0x2C and is written as E2
        // 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) Decode(text, i);
    return count;
}

std::size_t FindInvalid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string_view CutAtBoundary(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out; while it continues a sequence, the cut would split a
    // character. For "a" followed by C3 A9 and a limit of 2, end goes from 2 to 1 and "a" remains.
    std::size_t end = maxBytes;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
    return text.substr(0, end);
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes, and a
    // malformed byte yields one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto code = static_cast<std::uint32_t>(Decode(text, i));
        if (code >= 0x10000) {
            // The remaining 20 bits are split in halves. U+1F600 leaves 0xF600, whose upper part
            // 0x3D gives D83D and lower part 0x200 gives DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Steps over the low surrogate that was just joined, or the loop would read it again
            // as an unpaired one.
            ++i;
        }
        Append(out, code);  // an unpaired surrogate is written as U+FFFD
    }
    return out;
}

std::string Sanitize(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        // Decode advances its argument, so it gets a copy; i is still needed as the start of the
        // bytes to append.
        std::size_t at = i;
        const char32_t code = Decode(text, at);
        // Tabs and line breaks are control characters too and are dropped.
        if (code >= 0x20 && code != 0x7F) clean.append(text.substr(i, length));
        i += length;
    }
    return clean;
}

// An offset past the end counts as the end. One inside a character leads to the start of that same
// character.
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
    // A stray continuation byte adds nothing here, while CountCodePoints counts it as one.
    for (unsigned char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

// Walks from the start, so the cost grows with index.
std::size_t OffsetOf(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    for (std::size_t k = 0; k < index && offset < text.size(); ++k) offset = Next(text, offset);
    return offset;
}

}  // namespace Engine::Utf8
