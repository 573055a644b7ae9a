#pragma once
// UTF-8 as the whole system reads and writes it. Text on this side is UTF-8 in
// std::string; a malformed sequence (a stray continuation byte, a cut or overlong
// sequence, a surrogate, a value past U+10FFFF) reads as one U+FFFD per byte that
// could not start a sequence, so no input stops a reader and no byte is skipped.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Whether the byte continues a sequence (10xxxxxx) rather than starting one.
constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point that starts at `i`; `i` moves past it (by one byte when malformed).
char32_t Decode(std::string_view text, std::size_t& i);

// The length of the well-formed sequence that starts at `i`, or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t i);

// Appends `code` encoded; a surrogate or a value past U+10FFFF is written as U+FFFD.
void Append(std::string& out, char32_t code);

// Code points counted as the reader sees them (every malformed byte counts as one).
std::size_t CountCodePoints(std::string_view text);

// The offset of the first byte that starts no well-formed sequence, or npos.
std::size_t FindInvalid(std::string_view text);
inline bool IsValid(std::string_view text) { return FindInvalid(text) == std::string_view::npos; }

// The longest prefix of at most `maxBytes` bytes that ends on a code point boundary.
std::string_view CutAtBoundary(std::string_view text, std::size_t maxBytes);

// Editing by characters: a caret never stands inside a character, and text that
// arrives from outside (typing, an IME) is cleaned before it is kept.
//   std::size_t left = Engine::Utf8::Previous(text, caret);   // one character back
//   text.insert(caret, Engine::Utf8::Sanitize(typed));
// The text without malformed sequences and control characters (below U+0020 and
// U+007F); everything else is kept as it came.
std::string Sanitize(std::string_view text);
// The offset of the character before `offset` (0 at the start).
std::size_t Previous(std::string_view text, std::size_t offset);
// The offset after the character at `offset` (the size at the end).
std::size_t Next(std::string_view text, std::size_t offset);
// The number of characters of a text that Sanitize kept (bytes that start one).
std::size_t Length(std::string_view text);
// The byte offset of character `index`, or the size when the text is shorter.
std::size_t OffsetOf(std::string_view text, std::size_t index);

std::u16string ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);

}  // namespace Engine::Utf8
