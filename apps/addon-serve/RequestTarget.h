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

// The Content-Type a file is served with, from its name's extension: the catalogue's
// JSON and pictures by their kinds, a zip archive as one, and the add-on packages
// (.mcaddon, .mcpack, .mcworld, .mctemplate: zip archives that the game opens by their
// extension) and anything unknown as plain bytes. The text ends in a NUL and lives for
// ever.
std::string_view ContentTypeOf(std::string_view fileName);
