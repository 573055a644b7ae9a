#pragma once
// The links the program opens: addon-catalogue://addon/SOURCE/FILE names an add-on
// (SOURCE a source's name, FILE the add-on's file name), and
// addon-catalogue://source?url=ADDRESS&key=KEY asks to add a source. Both come from
// outside (a web page, another program), so a link is read strictly: the scheme in
// any case, percent-escapes decoded once and only to printable UTF-8, nothing but
// the parts above, at most kMostLinkBytes; a source's address and key must pass
// CatalogueSources::Refusal. Anything else is refused with a message for the user.
//
//   auto link = Addons::CatalogueLink::Read("addon-catalogue://addon/Main/castle.mcaddon");
//   if (link.refusal) show(*link.refusal); else if (link.kind == Kind::Addon) open(link.source, link.file);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Addons {

struct CatalogueLink {
    static constexpr std::string_view kScheme = "addon-catalogue";
    static constexpr std::size_t kMostLinkBytes = 4096;

    enum class Kind { Addon, Source };
    Kind kind = Kind::Addon;
    std::string source;  // Addon: the source's name
    std::string file;    // Addon: the file name
    std::string url;     // Source: the catalogue's address
    std::string key;     // Source: its public key
    std::optional<std::string> refusal;

    static CatalogueLink Read(std::string_view link);
};

}  // namespace Addons
