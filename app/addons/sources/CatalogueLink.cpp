/*
 * Turns link text from outside into either a filled CatalogueLink or one that carries a refusal.
 * Read checks length, scheme and fragment first, then cuts the rest at its separators, and only
 * then decodes the pieces. That order matters: an escaped separator inside a value stays part of
 * the value and cannot split the link.
 */
#include "app/addons/sources/CatalogueLink.h"

#include <cstdint>

#include <unicode/utf8.h>

#include "app/addons/AddonFileName.h"
#include "app/addons/sources/CatalogueSources.h"
#include "engine/platform/Url.h"

namespace Addons {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX once (a "+" stays a "+": keys in base64 hold them); nullopt for a bad
// escape, a result that is not UTF-8, or one with a control character.
std::optional<std::string> Decode(std::string_view text) {
    // Worked example: "%41" gives 4 * 16 + 1 = 65, the letter A. Decoded bytes are not scanned
    // again, so "%2541" ends as "%41".
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" at the end of the text has i + 2 equal to the size and
        // is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.data());
    const auto length = static_cast<std::int32_t>(out.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for ill-formed UTF-8, so the first comparison catches
        // that as well as the control characters below 0x20.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) return std::nullopt;
    }
    return out;
}

// The kind of a refused link keeps its default, Addon, so a caller must test refusal before kind.
CatalogueLink Refused(std::string why) {
    CatalogueLink link;
    link.refusal = "This link cannot be opened: " + std::move(why) + ".";
    return link;
}

}  // namespace

CatalogueLink CatalogueLink::Read(std::string_view text) {
    if (text.size() > kMostLinkBytes) return Refused("it is too long");
    const std::string prefix = std::string(kScheme) + "://";
    if (!Engine::Url::StartsWithNoCase(text, prefix)) return Refused("it is not an addon-catalogue:// link");
    std::string_view rest = text.substr(prefix.size());
    if (rest.find('#') != std::string_view::npos) return Refused("it has a fragment");

    if (Engine::Url::StartsWithNoCase(rest, "addon/")) {
        rest.remove_prefix(6);
        if (rest.find('?') != std::string_view::npos) return Refused("an add-on link has no query");
        const std::size_t slash = rest.find('/');
        // Exactly one slash may stand here; a trailing one counts as a second and is refused.
        if (slash == std::string_view::npos || rest.find('/', slash + 1) != std::string_view::npos)
            return Refused("an add-on link is addon-catalogue://addon/SOURCE/FILE");
        const auto source = Decode(rest.substr(0, slash));
        const auto file = Decode(rest.substr(slash + 1));
        if (!source || !file) return Refused("it holds a bad escape or a control character");
        if (source->empty()) return Refused("it names no source");
        // Judged after decoding, so a path separator written as an escape is seen in its real
        // form.
        if (!AddonFileName::IsSafe(*file)) return Refused("it names no add-on file");
        CatalogueLink link;
        link.kind = Kind::Addon;
        link.source = *source;
        link.file = *file;
        return link;
    }
    if (Engine::Url::StartsWithNoCase(rest, "source?")) {
        rest.remove_prefix(7);
        std::optional<std::string> url;
        std::optional<std::string> key;
        std::size_t start = 0;
        // Using <= lets an empty query, or one ending in "&", yield an empty pair, which is
        // refused for want of "=". After the last pair start is size + 1 and the loop ends.
        while (start <= rest.size()) {
            std::size_t end = rest.find('&', start);
            if (end == std::string_view::npos) end = rest.size();
            const std::string_view pair = rest.substr(start, end - start);
            // Only the first "=" divides the pair, so the padding at the end of a base64 key stays
            // in the value.
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos) return Refused("its query is not url=...&key=...");
            const std::string_view name = pair.substr(0, equals);
            const auto value = Decode(pair.substr(equals + 1));
            if (!value) return Refused("it holds a bad escape or a control character");
            std::optional<std::string>& slot = name == "url" ? url : key;
            // An unknown name also lands on the key slot, but is refused here before anything is
            // stored; a filled slot means the name came twice.
            if ((name != "url" && name != "key") || slot) return Refused("its query is not url=...&key=...");
            slot = *value;
            start = end + 1;
        }
        if (!url || !key) return Refused("a source link needs both url and key");
        // No existing sources are passed, so this judges the address and key alone; whether the
        // source is already listed is found when it is added.
        if (auto why = CatalogueSources::Refusal(*url, *key, {})) return Refused(*why);
        CatalogueLink link;
        link.kind = Kind::Source;
        link.url = *url;
        link.key = *key;
        return link;
    }
    return Refused("it names neither an add-on nor a source");
}

}  // namespace Addons
