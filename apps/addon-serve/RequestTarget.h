#pragma once
// The path of a request turned into a path relative to the served folder: the escapes
// are decoded, and every segment must be a plain name (not empty, not "." or "..", no
// backslash and no NUL). Anything else names no file.
//
//   RelativePathOfTarget("/castle%20pack/1.png")  // "castle pack/1.png"
//   RelativePathOfTarget("/a/%2e%2e/b")           // nullopt
//   RelativePathOfTarget("/a%2Fb")                // "a/b": an escaped slash still parts segments

#include <filesystem>
#include <optional>
#include <string_view>

std::optional<std::filesystem::path> RelativePathOfTarget(std::string_view target);
