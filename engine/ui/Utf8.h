#pragma once
// Small helpers for editing UTF-8 text by code points: a caret never stands inside
// a character, and text that arrives from outside (typing, an IME) is cleaned of
// broken sequences and control characters before it is kept.
//
//   std::size_t left = Engine::Utf8::Previous(text, caret);   // one character back
//   text.insert(caret, Engine::Utf8::Sanitize(typed));

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

// The text without invalid or overlong sequences, surrogates and control
// characters (below U+0020 and U+007F); everything else is kept as it came.
std::string Sanitize(std::string_view text);
// The offset of the character before `offset` (0 at the start).
std::size_t Previous(std::string_view text, std::size_t offset);
// The offset after the character at `offset` (the size at the end).
std::size_t Next(std::string_view text, std::size_t offset);
// The number of characters.
std::size_t Length(std::string_view text);
// The byte offset of character `index`, or the size when the text is shorter.
std::size_t OffsetOf(std::string_view text, std::size_t index);

}  // namespace Engine::Utf8
