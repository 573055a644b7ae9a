#pragma once
// The white space of HTTP fields (RFC 9110 5.6.3: "OWS", a space or a horizontal tab),
// shared by the readers of the request head, its preconditions and its ranges.

#include <string_view>

namespace HttpText {

inline bool IsSpace(char c) { return c == ' ' || c == '\t'; }

inline std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace HttpText
