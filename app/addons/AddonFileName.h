#pragma once
// The file name under which a fetched add-on is stored: the last segment of its
// address's path, which must be one safe name inside the persistent-data folder.
//
//   AddonFileName::LastPathSegment("https://host/mods/castle.mcaddon?v=2#top")   // "castle.mcaddon"
//   AddonFileName::LastPathSegment("/app/assets/castle.mcaddon")                 // "castle.mcaddon"
//   AddonFileName::IsSafe("..")                                                   // false

#include <string>
#include <string_view>

class AddonFileName {
public:
    // For an address with a scheme ("https://", "file://"): the text after the last "/"
    // of its path, without query and fragment; empty when the path is empty or ends in
    // "/". For a file path: the text after its last "/".
    static std::string LastPathSegment(std::string_view address);
    // The same segment as a view into `address`.
    static std::string_view LastPathSegmentIn(std::string_view address);

    // Not empty, not "." or "..", and no '/', '\' or NUL: a name that stays inside the
    // folder it is joined to. Nor a name that reads as another one: no bidirectional
    // control or mark (U+202A to U+202E, U+2066 to U+2069, U+200E, U+200F, U+061C), no
    // zero-width character (U+200B to U+200D, U+2060 to U+2064, U+FEFF), and no space or
    // dot at its end.
    static bool IsSafe(std::string_view name);
};
