/*
 * Turns an add-on catalogue into a static website with one folder of pages a language, and swaps
 * it in for the last build. GenerateSite makes a staging folder inside the output folder, lets
 * Builder fill it and then has PutInPlace rename the results into place, so a build that fails
 * before that leaves the published entries alone. Builder reads the records, then settles names,
 * files and pictures in its list of entries, and writes pages last, since the lists, add-on pages
 * and search indexes are drawn from that list.
 */
#include "app/authoring/site/SiteGenerator.h"

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueException.h"
#include "app/addons/list/AddonKind.h"
#include "app/addons/list/AddonSearchIndex.h"
#include "app/authoring/FileTools.h"
#include "app/authoring/site/Html.h"
#include "app/authoring/site/SiteFile.h"
#include "app/authoring/site/SitePictures.h"
#include "app/authoring/site/SiteStatic.h"
#include "app/authoring/site/SiteTexts.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/Sha256.h"

namespace Authoring::Site {

namespace fs = std::filesystem;
using Addons::AddonPageData;
using Html::AppendEscaped;
using Html::Escape;
using Localization::LanguageCode;

namespace {

// The widths of the copies: a card is about 300 CSS pixels wide, a page's picture
// up to 640; each has a copy for screens of two device pixels a CSS pixel.
const std::vector<int> kCardWidths{320, 640};
const std::vector<int> kPageWidths{640, 1280};
// Tells the browser how wide the picture will be shown, so it can choose from srcset before
// layout: 92% of a view up to 34rem wide, otherwise 320px. At two device pixels a CSS pixel, 320px
// calls for the 640 copy.
constexpr const char* kCardSizes = "(max-width: 34rem) 92vw, 320px";
constexpr const char* kPageSizes = "(max-width: 44rem) 92vw, 640px";
// Cards from this one on are fetched only as they come near the view.
constexpr std::size_t kEagerCards = 6;
// The entries of OUT that a build owns; nothing else of OUT is touched.
constexpr const char* kSiteFolder = "site";
// Also the x-default address of the root page and of the list pages.
constexpr const char* kRootPage = "index.html";

// Indexed by SiteEntry::kind, so the order must follow the numbers Addons::KindOf gives. The loops
// over kinds count to 4 as well, and the slugs become file names of list pages.
const char* const kKindSlugs[4] = {"addons", "resource-packs", "worlds", "skins"};

// One record as the site shows it.
struct SiteEntry {
    Addons::AddonPageDataPtr record;
    // The number of Addons::KindOf, used as an index into the slugs and the language's kind names
    // and chips, so it must stay within 0 to 3.
    int kind = 0;
    std::string storedName;  // the file name the application stores it under
    std::string page;        // the add-on page's file name in LANG/addon/
    std::string download;    // the download's address, from an add-on page
    // Set only when a local copy was found; without it the add-on page shows the catalogue's size
    // in megabytes.
    std::optional<std::uintmax_t> bytes;
    std::string sha256;  // empty when neither the catalogue nor a local copy gives one
    std::vector<PictureCopy> card;
    // The outer list has one item for each of the record's images, in their order; the inner one
    // holds the copies of that image.
    std::vector<std::vector<PictureCopy>> gallery;
};

// Goes on past an English text, because the wanted language may come later: from English and
// German texts, a German page gets the German one and a French page the English one. Returns null
// when neither is there. The pointer leads into the given list and lasts no longer than it.
const std::string* SiteTextIn(const std::vector<Localization::LocalizedString>& texts, LanguageCode language) {
    const std::string* english = nullptr;
    for (const auto& text : texts) {
        if (text.Language == language) return &text.Item;
        if (text.Language == LanguageCode::English) english = &text.Item;
    }
    return english;
}

// The name of a record in a language, as the cards show it; a record without one
// there or in English is named by its first name (a link needs a text).
std::string NameIn(const AddonPageData& record, LanguageCode language) {
    // An empty text counts as no name here, so the search goes on to the first name with any text
    // in it. The result is empty only if no name has one.
    if (const std::string* name = SiteTextIn(record.AddonName, language); name && !name->empty()) return *name;
    for (const auto& name : record.AddonName)
        if (!name.Item.empty()) return name.Item;
    return {};
}

// Unlike a name, a description falls back to English and no further. An empty text in the wanted
// language stays empty, and the add-on page then has no paragraphs.
std::string DescriptionIn(const AddonPageData& record, LanguageCode language) {
    const std::string* text = SiteTextIn(record.LocalizedDescriptions, language);
    return text ? *text : std::string();
}

// Two 32-bit numbers padded to 8 hex digits each give 16 characters, so folders left by another
// run are very unlikely to have the same name.
std::string RandomSuffix() {
    std::random_device device;
    return fmt::format("{:08x}{:08x}", device(), device());
}

// The site's own address, for absolute hreflang and canonical links.
std::string BaseUrl(const std::string& given) {
    // Empty means the site has no fixed address; AppendHead then writes relative alternate links
    // and no canonical link.
    if (given.empty()) return given;
    const auto starts = [&](std::string_view scheme) { return given.compare(0, scheme.size(), scheme) == 0; };
    if (!(starts("https://") || starts("http://")) || given.find_first_of(" \t\r\n\"<>") != std::string::npos)
        throw SiteError(given + ": the site's address must be an http or https address");
    // Paths are appended to the result as they are, so it must end in exactly the slash they need.
    return given.back() == '/' ? given : given + '/';
}

// The first folder that has the file wins, so the order of the folders matters. A folder that
// cannot be looked into counts as not having it, since the error is dropped.
std::optional<fs::path> FindFile(const std::vector<fs::path>& folders, const std::string& name) {
    for (const auto& folder : folders) {
        std::error_code error;
        const fs::path candidate = folder / name;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::string FolderList(const std::vector<fs::path>& folders) {
    std::string list;
    for (const auto& folder : folders) list += (list.empty() ? "" : ", ") + folder.string();
    return list;
}

// Empty when the catalogue gives no size; callers test for that to leave out the element around
// it, not just the text.
std::string SizeInMegabytes(const AddonPageData& record, const SiteTextSet& texts) {
    return record.FileSize.empty() ? std::string() : record.FileSize + " " + texts.megabytes;
}

// Attributes of a picture: its smallest copy as src, every copy in srcset.
void AppendPicture(std::string& html, const std::vector<PictureCopy>& copies, const std::string& prefix,
                   const char* sizes, const std::string& alt, bool lazy, bool first) {
    // The list must not be empty. The first copy is the one browsers without srcset support load.
    const PictureCopy& shown = copies.front();
    html += "<img src=\"";
    AppendEscaped(html, prefix + Html::EncodeSegment(shown.file));
    html += '"';
    // A single copy needs no choice, so srcset and sizes are left out. Two copies give a list such
    // as "a.jpg 320w, b.jpg 640w", where the w numbers are what the browser weighs against sizes.
    if (copies.size() > 1) {
        html += " srcset=\"";
        for (std::size_t i = 0; i < copies.size(); ++i) {
            if (i > 0) html += ", ";
            AppendEscaped(html, prefix + Html::EncodeSegment(copies[i].file));
            html += fmt::format(" {}w", copies[i].width);
        }
        html += fmt::format("\" sizes=\"{}\"", sizes);
    }
    // The size of the smallest copy is enough for every copy: the browser takes the aspect ratio
    // from it and keeps room for the picture before it loads, so the page does not jump.
    html += fmt::format(" width=\"{}\" height=\"{}\" alt=\"", shown.width, shown.height);
    AppendEscaped(html, alt);
    html += '"';
    if (lazy) html += " loading=\"lazy\"";
    if (first) html += " fetchpriority=\"high\"";
    html += " decoding=\"async\">";
}

// Fills one staging folder with a whole site. Build is meant to run once for an object, because
// the entries and the counters are added to and not reset.
class Builder {
public:
    // The pictures object gets two folders: the staging one and the one the last build put in
    // place, which is still there because PutInPlace runs after Build. Its initializer uses
    // _stage, so _stage must stay declared before _pictures.
    Builder(const SiteOptions& options, fs::path stage)
        : _options(options),
          _baseUrl(BaseUrl(options.baseUrl)),
          _stage(std::move(stage)),
          _pictures(_stage / kSiteFolder / "pictures", options.out / kSiteFolder / "pictures") {}

    // The order matters: Prepare copies files into the folders made just before it, and the pages
    // need the page names, addresses and picture sizes that Prepare settles.
    SiteSummary Build() {
        Read();
        fs::create_directories(_stage / kSiteFolder / "pictures");
        fs::create_directories(_stage / kSiteFolder / "files");
        Prepare();
        WriteSiteFile(_stage / kSiteFolder / "site.css", SiteStylesheet());
        WriteSiteFile(_stage / kSiteFolder / "site.js", SiteScript());
        WriteSiteFile(_stage / kSiteFolder / "icon.svg", SiteIcon());
        WriteRoot();
        // Counts add-on pages only, as the progress callback does: 300 records in 2 languages make
        // 600.
        _total = _entries.size() * SiteLanguages().size();
        for (const SiteLanguage& language : SiteLanguages()) WriteLanguage(language);
        return SiteSummary{_entries.size(), _pages, _pictures.FilesWritten(), _pictures.FilesReused()};
    }

private:
    void Read() {
        // Messages name the catalogue by its file name alone, without its folders.
        const std::string displayName = _options.catalogue.filename().string();
        try {
            std::error_code error;
            if (!fs::is_directory(_options.assets, error))
                throw SiteError(_options.assets.string() + ": no such folder (the assets folder)");
            const auto records = Addons::Catalogue::ReadFile(_options.catalogue, displayName, _options.assets);
            // Only the record is set here; Prepare fills the other fields, so nothing may read
            // them before it has run.
            for (const auto& record : records) _entries.push_back(SiteEntry{record});
        } catch (const Addons::CatalogueException& e) {
            throw SiteError(e.what());
        }
    }

    // Kinds, page names, downloads and pictures of every record.
    void Prepare() {
        // Without folders of their own, add-on files are looked for in the assets folder.
        const std::vector<fs::path> folders =
            _options.fileFolders.empty() ? std::vector<fs::path>{_options.assets} : _options.fileFolders;
        // Both sets span the whole catalogue: one keeps page names apart, the other keeps a file
        // shared by several records from being copied twice.
        std::unordered_set<std::string> pageNames;
        std::set<std::string> copied;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            SiteEntry& entry = _entries[i];
            const AddonPageData& record = *entry.record;
            // Starts the messages about this record with its position, counted from 0, so that the
            // third record is /addons/2.
            const std::string where = fmt::format("{}: /addons/{}", _options.catalogue.filename().string(), i);
            entry.kind = static_cast<int>(Addons::KindOf(record));
            entry.storedName =
                record.IsLoadFromServer ? AddonFileName::LastPathSegment(record.ServerPathToMod) : record.ModFileName;
            // This check has to come before the name is joined to a folder, both in the lookup
            // below and as the target of the copy.
            if (!AddonFileName::IsSafe(entry.storedName))
                throw SiteError(where + ": the add-on's file name is not one safe file name");

            // One page a record, under a plain form of its file name; two records of one
            // name (which the catalogue reader warns of) get -2, -3, ... Names are compared
            // without case, for hosts whose file systems ignore it.
            const std::string base = Html::PlainSegment(entry.storedName);
            std::string page = base;
            // Each try enters the lower-case form and stops at the first one not taken. Castle,
            // castle and CASTLE become Castle, castle-2 and CASTLE-3: the last finds both castle
            // and castle-2 taken. Earlier records keep the plain name, so reordering the catalogue
            // can change the addresses of such pages.
            for (int n = 2;; ++n) {
                std::string key = page;
                std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
                if (pageNames.insert(key).second) break;
                page = fmt::format("{}-{}", base, n);
            }
            entry.page = page + ".html";

            // A record loaded from a server may do without a local copy, but one that is there
            // still gives it an exact size and a checksum.
            const std::optional<fs::path> local = FindFile(folders, entry.storedName);
            if (!record.IsLoadFromServer && !local)
                throw SiteError(fmt::format("{}: the add-on file {} is in none of {}", where, entry.storedName,
                                            FolderList(folders)));
            if (local) {
                std::error_code error;
                entry.bytes = fs::file_size(*local, error);
                const auto digest = Engine::Sha256::OfFile(*local);
                // Either reading may fail on its own, and both results are needed for the page, so
                // one check covers the two.
                if (!digest || error) throw SiteError(local->string() + ": cannot read the add-on file");
                entry.sha256 = *digest;
                // The catalogue's checksum is normalized before it is compared, and a difference
                // stops the build, so no page shows a checksum that disagrees with the local file.
                if (!record.Sha256.empty() && Engine::Sha256::Normalized(record.Sha256) != entry.sha256)
                    throw SiteError(fmt::format("{}: the file {} has the SHA-256 {}, the catalogue says {}", where,
                                                local->string(), entry.sha256, record.Sha256));
            } else if (!record.Sha256.empty()) {
                // With no local copy the catalogue's checksum is shown as given, in normalized
                // form; bytes stays unset.
                entry.sha256 = Engine::Sha256::Normalized(record.Sha256);
            }
            if (record.IsLoadFromServer) {
                entry.download = record.ServerPathToMod;
            } else {
                // Relative to LANG/addon/, two folders below the site's root, so the link works
                // wherever the site is put.
                entry.download = "../../site/files/" + Html::EncodeSegment(entry.storedName);
                // Records with the same stored name find the same local file, because the folders
                // are searched in the same order, so one copy serves them all.
                if (copied.insert(entry.storedName).second) {
                    try {
                        Assets::Scripts::EditorScripts::FileTools::Copy(
                            *local, _stage / kSiteFolder / "files" / entry.storedName);
                    } catch (const Engine::Exception& e) {
                        throw SiteError(std::string("cannot copy the add-on file: ") + e.what());
                    }
                }
            }

            try {
                // The reader refuses a record without its pictures, so none is null here.
                entry.card = _pictures.Copies(*record.ModMainImage, kCardWidths);
                for (const auto& image : record.Images) entry.gallery.push_back(_pictures.Copies(*image, kPageWidths));
            } catch (const PictureError& e) {
                // The picture's own message does not say which record it belongs to, so the
                // record's place is put before it.
                throw SiteError(where + ": " + e.what());
            }
        }
    }

    // The head of a page: its language, title, stylesheet, and its address in each
    // language. `pathIn` gives the page's path from the site's root in a language;
    // the links go through `toRoot` (relative), or start at the base address when the
    // site has one, with the page's canonical address beside them.
    template <class PathIn>
    void AppendHead(std::string& html, const SiteLanguage& language, const std::string& title,
                    const std::string& toRoot, const std::string& selfPath, const PathIn& pathIn,
                    const std::string& defaultPath, const std::string& bodyAttributes) {
        // From a list page the English index is ../en/index.html without a base address, or the
        // base address followed by en/index.html with one. Both choices are strings that outlive
        // the reference.
        const std::string& start = _baseUrl.empty() ? toRoot : _baseUrl;
        html += fmt::format("<!doctype html>\n<html lang=\"{}\">\n<head>\n<meta charset=\"utf-8\">\n", language.tag);
        html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
        AppendEscaped(html, title);
        // The stylesheet and icon stay relative even when there is a base address, so the pages
        // also show properly from a local copy.
        html += "</title>\n<link rel=\"stylesheet\" href=\"" + toRoot + "site/site.css\">\n";
        html += "<link rel=\"icon\" href=\"" + toRoot + "site/icon.svg\" type=\"image/svg+xml\">\n";
        if (!_baseUrl.empty()) html += "<link rel=\"canonical\" href=\"" + Escape(_baseUrl + selfPath) + "\">\n";
        // The page's own language is in the list too, as hreflang sets expect: every version names
        // all versions, itself included.
        for (const SiteLanguage& other : SiteLanguages())
            html += fmt::format("<link rel=\"alternate\" hreflang=\"{}\" href=\"{}\">\n", other.tag,
                                Escape(start + pathIn(other)));
        html += "<link rel=\"alternate\" hreflang=\"x-default\" href=\"" + Escape(start + defaultPath) + "\">\n";
        html += "</head>\n<body" + bodyAttributes + ">\n";
    }

    // The top bar: the site's name and the language switch.
    template <class PathIn>
    void AppendTop(std::string& html, const SiteLanguage& language, const std::string& home, const std::string& toRoot,
                   const PathIn& pathIn) {
        html += "<header class=\"top\"><a class=\"brand\" href=\"" + home + "\">Addon Catalogue</a>\n";
        html += fmt::format("<nav class=\"langs\" aria-label=\"{}\"><ul>", Escape(language.texts.language));
        for (const SiteLanguage& other : SiteLanguages()) {
            // The current language is found by address, not by tag, so `language` must be an
            // element of SiteLanguages() itself and never a copy of one.
            html += fmt::format("<li><a href=\"{}\" hreflang=\"{}\" lang=\"{}\"{}>{}</a></li>",
                                Escape(toRoot + pathIn(other)), other.tag, other.tag,
                                &other == &language ? " aria-current=\"page\"" : "", other.name);
        }
        html += "</ul></nav></header>\n";
    }

    // The script is deferred, so it runs after the page has been parsed and finds the elements
    // written before it.
    static void AppendEnd(std::string& html, const std::string& toRoot) {
        html += "<script src=\"" + toRoot + "site/site.js\" defer></script>\n</body>\n</html>\n";
    }

    void WriteRoot() {
        std::string html;
        const SiteLanguage& english = SiteLanguages().front();
        // The root page lies at the site's root, so its way to the root is empty and its language
        // links start with the tag. It has no language of its own and names itself as the
        // x-default.
        AppendHead(
            html, english, "Addon Catalogue", "", kRootPage,
            [](const SiteLanguage& other) { return std::string(other.tag) + "/index.html"; }, kRootPage, " data-root");
        html += "<main class=\"choose\">\n<h1>Addon Catalogue</h1>\n<ul>";
        for (const SiteLanguage& language : SiteLanguages()) {
            html += fmt::format("<li><a href=\"{}/index.html\" hreflang=\"{}\" lang=\"{}\">{}</a></li>", language.tag,
                                language.tag, language.tag, language.name);
        }
        html += "</ul>\n</main>\n";
        AppendEnd(html, "");
        WriteSiteFile(_stage / kRootPage, html);
        ++_pages;
    }

    // Kind -1 gives index.html and then page-2.html; kind 2 gives worlds.html and then
    // worlds-2.html. The first page has no number, so the chips can link to it without knowing how
    // many pages follow.
    static std::string ListPageName(int kind, std::size_t number) {
        const std::string base = kind < 0 ? (number == 1 ? "index" : "page") : kKindSlugs[kind];
        return number == 1 ? base + ".html" : fmt::format("{}-{}.html", base, number);
    }

    void WriteLanguage(const SiteLanguage& language) {
        const fs::path folder = _stage / language.tag;
        // Makes the language's own folder on the way, which the lists and the search index are
        // written to.
        fs::create_directories(folder / "addon");
        WriteLists(language, folder, -1);
        for (int kind = 0; kind < 4; ++kind) WriteLists(language, folder, kind);
        for (const SiteEntry& entry : _entries) {
            WriteAddonPage(language, folder, entry);
            // Reports after every 256th add-on page and after the last: with 600 pages at 256, 512
            // and 600. The count runs on across languages, and the callback may be left unset.
            if (_options.progress && (++_done % 256 == 0 || _done == _total)) _options.progress(_done, _total);
        }
        WriteSearchIndex(language, folder);
    }

    void AppendCard(std::string& html, const SiteLanguage& language, const SiteEntry& entry, bool lazy) const {
        const AddonPageData& record = *entry.record;
        html += "<li class=\"card\"><a href=\"addon/" + Html::EncodeSegment(entry.page) + "\">";
        // The picture has an empty alt because the heading in the same link already gives the
        // name, which a screen reader would otherwise say twice.
        AppendPicture(html, entry.card, "../site/pictures/", kCardSizes, "", lazy, false);
        html += "<h2>";
        AppendEscaped(html, NameIn(record, language.code));
        html += "</h2></a><p class=\"meta\"><span>";
        html += language.texts.kindNames[entry.kind];
        html += "</span>";
        if (const std::string size = SizeInMegabytes(record, language.texts); !size.empty()) {
            html += "<span>";
            AppendEscaped(html, size);
            html += "</span>";
        }
        if (!record.SupportedVersions.empty()) {
            html += "<span>";
            AppendEscaped(html, record.SupportedVersions);
            html += "</span>";
        }
        html += "</p></li>\n";
    }

    // The index pages of one kind (-1: all): pageSize cards a page, and links to the
    // other pages, so that without scripts every record is one link away from a list.
    void WriteLists(const SiteLanguage& language, const fs::path& folder, int kind) {
        std::vector<const SiteEntry*> shown;
        for (const SiteEntry& entry : _entries)
            if (kind < 0 || entry.kind == kind) shown.push_back(&entry);
        const std::size_t size = std::max<std::size_t>(1, _options.pageSize);
        // Rounds up: 25 records at 10 a page give (25 + 9) / 10 = 3 pages. At least one page is
        // made even for a kind without records, so its chip always leads somewhere. The page size
        // is raised to 1 above, as 0 would divide by zero.
        const std::size_t count = std::max<std::size_t>(1, (shown.size() + size - 1) / size);
        const SiteTextSet& texts = language.texts;
        for (std::size_t number = 1; number <= count; ++number) {
            const std::string name = ListPageName(kind, number);
            std::string html;
            html.reserve(size * 700 + 4096);
            const std::string title = (kind < 0 ? std::string(texts.heading) : std::string(texts.kindChips[kind])) +
                                      (number > 1 ? " (" + FillIn(texts.page, std::to_string(number)) + ")" : "") +
                                      " · Addon Catalogue";
            // The records of a list do not depend on the language, so a page number exists in
            // every language and the switch keeps both the kind and the page.
            const auto pathIn = [&](const SiteLanguage& other) { return fmt::format("{}/{}", other.tag, name); };
            // Hands the script the index's file name, the kind to list (empty for all) and the
            // number of cards a page.
            AppendHead(html, language, title, "../", pathIn(language), pathIn, kRootPage,
                       fmt::format(" data-index=\"search.json\" data-kind=\"{}\" data-batch=\"{}\"",
                                   kind < 0 ? std::string() : std::to_string(kind), size));
            AppendTop(html, language, "index.html", "../", pathIn);
            html += "<main>\n<h1>";
            html += texts.heading;
            // The form is written hidden, like the button for more cards below, since neither does
            // anything without a script.
            html += "</h1>\n<form class=\"search\" id=\"search\" role=\"search\" hidden><label for=\"q\">";
            html += texts.search;
            html += "</label><input id=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\"></form>\n";
            html += fmt::format("<nav class=\"kinds\" aria-label=\"{}\"><ul>", texts.kindsLabel);
            html += fmt::format("<li><a class=\"chip\" data-kind=\"\" href=\"index.html\"{}>{}</a></li>",
                                kind < 0 ? " aria-current=\"page\"" : "", texts.allKinds);
            for (int k = 0; k < 4; ++k) {
                html += fmt::format("<li><a class=\"chip\" data-kind=\"{}\" href=\"{}\"{}>{}</a></li>", k,
                                    ListPageName(k, 1), k == kind ? " aria-current=\"page\"" : "", texts.kindChips[k]);
            }
            html += "</ul></nav>\n";
            html += fmt::format("<p class=\"status\" id=\"found\" role=\"status\" data-template=\"{}\"></p>\n",
                                Escape(texts.found));
            // Always written, so a script can show it later; it starts visible only when the list
            // has no records.
            html += fmt::format("<p class=\"empty\" id=\"empty\"{}>{}</p>\n", shown.empty() ? "" : " hidden",
                                texts.noneFound);
            html += "<ul class=\"cards\" id=\"cards\">\n";
            // Page 3 of 25 records at 10 a page starts at 20 and ends at min(25, 30), which makes
            // 5 cards. With no records both ends are 0 and the loop does not run.
            const std::size_t first = (number - 1) * size;
            const std::size_t end = std::min(shown.size(), first + size);
            for (std::size_t i = first; i < end; ++i) AppendCard(html, language, *shown[i], i - first >= kEagerCards);
            html += "</ul>\n";
            html +=
                fmt::format("<button class=\"more\" id=\"more\" type=\"button\" hidden>{}</button>\n", texts.showMore);
            if (count > 1) AppendPageLinks(html, texts, kind, number, count);
            html += "</main>\n";
            AppendEnd(html, "../");
            WriteSiteFile(folder / name, html);
            ++_pages;
        }
    }

    // Previous, the first and last pages, the ones near this one, next.
    static void AppendPageLinks(std::string& html, const SiteTextSet& texts, int kind, std::size_t number,
                                std::size_t count) {
        html += fmt::format("<nav class=\"pages\" id=\"pages\" aria-label=\"{}\"><ul>", texts.pages);
        if (number > 1)
            html += fmt::format("<li><a href=\"{}\" rel=\"prev\">{}</a></li>", ListPageName(kind, number - 1),
                                texts.previous);
        std::size_t last = 0;
        for (std::size_t n = 1; n <= count; ++n) {
            // On page 10 of 20 this keeps 1, 8 to 12, and 20. The lower test adds 2 to n instead
            // of taking 2 from number, because the numbers are unsigned and 1 - 2 would wrap round
            // to a huge value.
            const bool near = n == 1 || n == count || (n + 2 >= number && n <= number + 2);
            if (!near) continue;
            // A gap is marked wherever a page was skipped since the last link, even a single one:
            // on page 5 the links go from 1 to 3 with the mark for page 2 between them.
            if (last != 0 && n > last + 1) html += "<li><span class=\"gap\">…</span></li>";
            last = n;
            const std::string label = FillIn(texts.page, std::to_string(n));
            if (n == number) {
                html += fmt::format("<li><a href=\"{}\" aria-current=\"page\" aria-label=\"{}\">{}</a></li>",
                                    ListPageName(kind, n), label, n);
            } else {
                html +=
                    fmt::format("<li><a href=\"{}\" aria-label=\"{}\">{}</a></li>", ListPageName(kind, n), label, n);
            }
        }
        if (number < count)
            html +=
                fmt::format("<li><a href=\"{}\" rel=\"next\">{}</a></li>", ListPageName(kind, number + 1), texts.next);
        html += "</ul></nav>\n";
    }

    std::string OpenInAppAddress(const SiteEntry& entry) const {
        // Without a source to name in the app link, the address is the page's own file name, which
        // from its own folder leads back to the page itself.
        if (_options.appLinkSource.empty()) return Html::EncodeSegment(entry.page);
        return "addon-catalogue://addon/" + Html::EncodeSegment(_options.appLinkSource) + "/" +
               Html::EncodeSegment(entry.storedName);
    }

    void WriteAddonPage(const SiteLanguage& language, const fs::path& folder, const SiteEntry& entry) {
        const AddonPageData& record = *entry.record;
        const SiteTextSet& texts = language.texts;
        const std::string name = NameIn(record, language.code);
        const std::string page = Html::EncodeSegment(entry.page);
        std::string html;
        html.reserve(6144);
        // The page name is encoded once here for links; the file itself is written under the plain
        // name at the end.
        const auto pathIn = [&](const SiteLanguage& other) { return fmt::format("{}/addon/{}", other.tag, page); };
        AppendHead(html, language, name + " · Addon Catalogue", "../../", pathIn(language), pathIn,
                   pathIn(SiteLanguages().front()), "");
        AppendTop(html, language, "../index.html", "../../", pathIn);
        html += "<main class=\"addon\">\n<p class=\"back\"><a href=\"../index.html\">";
        html += texts.allAddons;
        html += "</a></p>\n<h1>";
        AppendEscaped(html, name);
        html += "</h1>\n<p class=\"meta\"><span>";
        html += texts.kindNames[entry.kind];
        html += "</span>";
        if (const std::string size = SizeInMegabytes(record, texts); !size.empty()) {
            html += "<span>";
            AppendEscaped(html, size);
            html += "</span>";
        }
        html += "</p>\n<div class=\"description\">";
        // The description's lines are its paragraphs.
        const std::string description = DescriptionIn(record, language.code);
        std::size_t start = 0;
        // The test allows start to equal the size, so a last line without a line break is still
        // read, and an empty description passes once and adds nothing. Blank lines are dropped:
        // "a\n\nb" gives two paragraphs.
        while (start <= description.size()) {
            std::size_t end = description.find('\n', start);
            if (end == std::string::npos) end = description.size();
            std::string_view line(description.data() + start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
            if (!line.empty()) {
                html += "<p>";
                AppendEscaped(html, line);
                html += "</p>";
            }
            // Steps over the line break. After the last line this goes past the size, which ends
            // the loop.
            start = end + 1;
        }
        html += "</div>\n<p class=\"actions\"><a class=\"button download\" id=\"download\" href=\"";
        AppendEscaped(html, entry.download);
        html += "\"";
        // Only for files the site serves itself: browsers ignore the attribute on links to another
        // origin.
        if (!record.IsLoadFromServer) html += " download=\"" + Escape(entry.storedName) + "\"";
        html += ">";
        html += texts.download;
        if (const std::string size = SizeInMegabytes(record, texts); !size.empty()) {
            html += " (";
            AppendEscaped(html, size);
            html += ")";
        }
        html += "</a> <a class=\"button open\" id=\"open\" href=\"";
        AppendEscaped(html, OpenInAppAddress(entry));
        html += "\">";
        html += texts.openInApp;
        html += "</a></p>\n<dl class=\"facts\">";
        if (!record.SupportedVersions.empty()) {
            html += fmt::format("<dt>{}</dt><dd>", texts.supportedVersions);
            AppendEscaped(html, record.SupportedVersions);
            html += "</dd>";
        }
        html += fmt::format("<dt>{}</dt><dd>", texts.size);
        if (entry.bytes) {
            html +=
                fmt::format("<span id=\"bytes\">{}</span> {}", GroupDigits(*entry.bytes, texts.thousands), texts.bytes);
        } else {
            AppendEscaped(html, SizeInMegabytes(record, texts));
        }
        html += "</dd>";
        if (!entry.sha256.empty()) html += "<dt>SHA-256</dt><dd><code id=\"sha256\">" + entry.sha256 + "</code></dd>";
        html += "</dl>\n";
        // The pictures after what a reader acts on, which a phone's screen shows first.
        html += "<div class=\"gallery\">";
        for (std::size_t i = 0; i < entry.gallery.size(); ++i) {
            // The first picture is fetched at once and with high priority, the others as they come
            // near the view. Their alternative texts count from 1.
            AppendPicture(html, entry.gallery[i], "../../site/pictures/", kPageSizes,
                          FillIn(texts.picture, std::to_string(i + 1), name), i > 0, i == 0);
        }
        html += "</div>\n</main>\n";
        AppendEnd(html, "../../");
        WriteSiteFile(folder / "addon" / entry.page, html);
        ++_pages;
    }

    // What the script needs to list a record: the texts of its card in the language
    // and its name and description folded as the application's search folds them.
    void WriteSearchIndex(const SiteLanguage& language, const fs::path& folder) {
        // The ordered type keeps the keys as written here, so the same records give the same text
        // from build to build.
        nlohmann::ordered_json records = nlohmann::ordered_json::array();
        for (const SiteEntry& entry : _entries) {
            const AddonPageData& record = *entry.record;
            const std::string name = NameIn(record, language.code);
            nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
            // Each copy becomes a two-item array of file and width, such as ["a.jpg",320], not an
            // object.
            for (const PictureCopy& copy : entry.card) pictures.push_back({Html::EncodeSegment(copy.file), copy.width});
            // The kind and size are stored as finished texts of this language, so a script needs
            // no tables of its own. The folded name and description are split by a line break, and
            // the page path is relative to the language's folder.
            records.push_back(
                {{"n", name},
                 {"k", entry.kind},
                 {"t", language.texts.kindNames[entry.kind]},
                 {"s", SizeInMegabytes(record, language.texts)},
                 {"v", record.SupportedVersions},
                 {"p", "addon/" + Html::EncodeSegment(entry.page)},
                 {"i", std::move(pictures)},
                 {"w", entry.card.front().width},
                 {"h", entry.card.front().height},
                 {"f", Addons::AddonSearchIndex::Fold(name + '\n' + DescriptionIn(record, language.code))}});
        }
        const nlohmann::ordered_json index{
            {"pictures", "../site/pictures/"}, {"sizes", kCardSizes}, {"records", std::move(records)}};
        // Written on one line, with text left as UTF-8. Bytes that are not valid UTF-8 are
        // replaced; by default the library would throw and end the build.
        const std::string json = index.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        WriteSiteFile(folder / "search.json", json);
        // The same JSON as an assignment to a global, for pages that load the index with a script
        // element instead of fetching it.
        WriteSiteFile(folder / "search.js", "window.addonCatalogueIndex = " + json + ";\n");
    }

    // Not a copy: the options must outlive the builder.
    const SiteOptions& _options;
    const std::string _baseUrl;  // empty, or an http(s) address ending in '/'
    const fs::path _stage;
    SitePictures _pictures;
    std::vector<SiteEntry> _entries;
    // Counts every HTML page written. Two languages with 3 records and lists of one page give 1
    // root page, 2 x 5 lists and 2 x 3 add-on pages, 17 in all.
    std::size_t _pages = 0;
    std::uint64_t _done = 0;
    std::uint64_t _total = 0;
};

// The entries of the staging folder take the places of the last build's; the old
// ones are moved aside first and removed last.
void PutInPlace(const fs::path& stage, const fs::path& out) {
    // Both this folder and the staging folder lie directly in OUT, so entries can change places by
    // renaming, without copying their contents.
    const fs::path old = out / (".site-old-" + RandomSuffix());
    std::vector<fs::path> names;
    // The names are collected before anything moves, because the loop below takes entries out of
    // the folder being listed.
    for (const auto& entry : fs::directory_iterator(stage)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end(), [](const fs::path& a, const fs::path& b) {
        // The root page last, so a reader never opens it before its languages are there.
        return (a == kRootPage) < (b == kRootPage) || ((a == kRootPage) == (b == kRootPage) && a < b);
    });
    for (const fs::path& name : names) {
        std::error_code error;
        // Looks at the entry itself and not at what a link points to, so a link is moved aside as
        // a link, even one whose target is gone.
        if (fs::exists(fs::symlink_status(out / name, error))) {
            // Made only when there is something to move, so a first build never creates it; later
            // rounds of the loop find it there and change nothing.
            fs::create_directories(old);
            fs::rename(out / name, old / name);
        }
        fs::rename(stage / name, out / name);
    }
    std::error_code ignored;
    // The new site is already in place, so a failure to delete the old one is not reported as a
    // failed build.
    fs::remove_all(old, ignored);
}

}  // namespace

// Gives an empty string, never null, for a number outside 0 to 3.
const char* KindSlug(int kind) { return kind >= 0 && kind < 4 ? kKindSlugs[kind] : ""; }

// Runs a build from start to finish: checks the output folder, stages, swaps and cleans up. Every
// way out after the staging folder is made, by return or by exception from the build, tries to
// remove that folder.
SiteSummary GenerateSite(const SiteOptions& options) {
    std::error_code error;
    if (fs::exists(options.out, error) && !fs::is_directory(options.out, error))
        throw SiteError(options.out.string() + ": not a folder (the site's folder)");
    try {
        fs::create_directories(options.out);
    } catch (const fs::filesystem_error& e) {
        throw SiteError(options.out.string() + ": cannot make the folder (" + e.code().message() + ")");
    }
    const fs::path stage = options.out / (".site-staging-" + RandomSuffix());
    fs::create_directory(stage);
    try {
        // Returns only when the whole site is staged, so an exception from here means no published
        // entry has been moved yet.
        const SiteSummary summary = Builder(options, stage).Build();
        PutInPlace(stage, options.out);
        // After the swap the staging folder is empty. The error goes to a variable, so leftovers
        // do not turn a finished build into a failure.
        fs::remove_all(stage, error);
        return summary;
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(stage, error);
        // Only the first path of the error is named; for a rename that is the source.
        throw SiteError(e.path1().string() + ": " + e.code().message());
    } catch (const Engine::Exception& e) {
        fs::remove_all(stage, error);
        throw SiteError(e.what());
    } catch (...) {
        // Anything else, such as running out of memory, keeps its type, but the staging folder is
        // removed first.
        fs::remove_all(stage, error);
        throw;
    }
}

}  // namespace Authoring::Site
