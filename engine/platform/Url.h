#pragma once
// The address helpers of the transfers (WebRequest, HttpClient) and of whoever decides
// what an address names before a transfer reads it: schemes are compared without regard
// to case ("HTTPS://host/x" is an https address), as libcurl reads them.
//
//   Engine::Url::IsWebAddress("HTTPS://example.org/a.mcaddon");   // true
//   Engine::Url::HasScheme("ftp://host/a");                       // true
//   Engine::Url::PathOfFileUrl("file:///a%20b");                  // "/a b"

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::Url {

// `text` starts with `prefix`, letters compared without regard to case; `prefix` is
// lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// The two are the same but for the case of their letters (header names).
bool EqualsNoCase(std::string_view a, std::string_view b);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);

// "scheme://" at the start, with a scheme of letters, digits, '+', '-' or '.' that
// starts with a letter.
bool HasScheme(std::string_view text);
// An http:// or https:// address.
bool IsWebAddress(std::string_view address);
// A file:// URL.
bool IsFileUrl(std::string_view address);

// The path of a file:// URL, its %XX escapes decoded ("file:///a%20b" → "/a b";
// "file://localhost/a" → "/a"). Throws ArgumentException for a URL that names no
// absolute path on this machine or decodes to a NUL.
std::filesystem::path PathOfFileUrl(const std::string& url);

}  // namespace Engine::Url
