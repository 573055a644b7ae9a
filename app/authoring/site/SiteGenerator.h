#pragma once
// The web catalogue: a static site made from the same catalogue file the application
// reads, for the people who find an add-on through a link. It reads the catalogue with
// the application's own reader (so it refuses what the application refuses) and writes
//
//   OUT/index.html                  opens the browser's language (a list of the five without scripts)
//   OUT/LANG/index.html, page-N.html   every add-on, pageSize a page: card picture, name, kind, size, versions
//   OUT/LANG/KIND.html, KIND-N.html    the same for one kind (addons, resource-packs, worlds, skins)
//   OUT/LANG/addon/NAME.html        an add-on: pictures, description, versions, the download with its
//                                   size and SHA-256, and "Open in the app"
//   OUT/LANG/search.json, search.js    the language's search index (folded as the application folds)
//   OUT/site/site.css, site.js      the one stylesheet and the one script
//   OUT/site/pictures/              the pictures in the widths the pages show them at (WebP)
//   OUT/site/files/                 the files of the packaged add-ons (served ones link to their address)
//
// for each of the five interface languages (LANG: en, ru, id, pt, es). Every address
// is relative, so the site works from any static host, from addon-serve and from disk.
// The site is built in a staging folder inside OUT and its entries then take the place
// of the ones of the last build; other files of OUT (a signed catalogue, its pictures)
// are left alone. A build that fails leaves OUT as it was.
//
//   Authoring::Site::SiteOptions options;
//   options.catalogue = "assets/catalogue.json";
//   options.assets = "assets";
//   options.out = "public";
//   options.fileFolders = {"build/default/packaged-assets", "build/default/served-addons"};
//   Authoring::Site::SiteSummary summary = Authoring::Site::GenerateSite(options);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Authoring::Site {

// A failure worded for the author: "<file>: <problem>".
class SiteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SiteOptions {
    std::filesystem::path catalogue;
    // The folder the catalogue's picture paths are relative to.
    std::filesystem::path assets;
    std::filesystem::path out;
    // Where the add-on files are looked for by their file name, in order (the assets
    // folder when empty). A packaged record's file must be found; a served record's is
    // optional and gives its size and SHA-256 when the catalogue has no Sha256.
    std::vector<std::filesystem::path> fileFolders;
    // The site's own address ("https://example.com/addons/"): hreflang links then are
    // absolute, as search engines want them, and each page names its canonical address.
    // Empty: every address is relative.
    std::string baseUrl;
    // Cards per index page.
    std::size_t pageSize = 48;
    // "Open in the app" goes to addon-catalogue://addon/SOURCE/FILE when a source name is
    // given, else to the add-on page's own address (which the application's link
    // handling of its web address opens).
    std::string appLinkSource;
    // Pages written so far of all; called now and then.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

struct SiteSummary {
    std::size_t records = 0;
    std::size_t pages = 0;           // HTML pages, all languages
    std::size_t pictures = 0;        // picture copies made
    std::size_t picturesReused = 0;  // copies of the last build taken again
};

SiteSummary GenerateSite(const SiteOptions& options);

// The kind of a page name: "addons", "resource-packs", "worlds", "skins" by AddonKind.
const char* KindSlug(int kind);

}  // namespace Authoring::Site
