// The web catalogue's generator on small catalogues of its own: what the pages say,
// that hostile catalogue texts and names stay text and one path segment, the page
// and file names, the pictures, and that a failed build leaves the last site alone.

#include "app/authoring/site/SiteGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/authoring/AuthoringTestFiles.h"
#include "app/authoring/site/Html.h"
#include "app/authoring/site/SitePictures.h"
#include "engine/platform/Sha256.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Authoring::Site::GenerateSite;
using Authoring::Site::SiteError;
using Authoring::Site::SiteOptions;
using AuthoringTests::ReadFile;
using AuthoringTests::WriteFile;
using testing::HasSubstr;
using testing::Not;
using Json = nlohmann::json;

// Builds a complete catalogue record that a test then spoils or extends one key at a time. Its
// texts are in language 10, which the English pages show. Both pictures are ones SiteFolder
// copies, and the file name is relative to the assets folder.
Json SiteRecord(const std::string& name, const std::string& file) {
    // The outermost braces of the value make an array and the next ones an object, so AddonName is
    // a list of language entries that a test can push_back a second language onto.
    return {{"AddonName", {{{"Language", 10}, {"Item", name}}}},
            {"ModMainImage", "pictures/1.png"},
            {"LocalizedDescriptions", {{{"Language", 10}, {"Item", "About " + name}}}},
            {"Images", {"pictures/1.png", "pictures/2.png"}},
            {"SupportedVersions", "1.20 – 1.21"},
            {"RewardAdType", 0},
            {"ModFileName", file},
            {"FileSize", "0.5"},
            {"IsLoadFromServer", false},
            {"ServerPathToMod", ""}};
}

// An assets folder with two real pictures (640 x 360) and the add-on files a
// catalogue names, and a site folder to write to.
struct SiteFolder {
    // This has to stay the first member: the three paths below are initialised from it in
    // declaration order.
    Testing::TemporaryFolder temporary;
    fs::path assets = temporary.path() / "assets";
    fs::path out = temporary.path() / "out";
    fs::path catalogue = temporary.path() / "catalogue.json";

    // The out folder is deliberately not created here, so a first build has to make it itself. A
    // missing source picture makes copy_file throw, which fails the test at once.
    SiteFolder() {
        fs::create_directories(assets / "pictures");
        fs::copy_file(fs::path(AC_SOURCE_DIR) / "assets/addons/castle/1.png", assets / "pictures/1.png");
        fs::copy_file(fs::path(AC_SOURCE_DIR) / "assets/addons/castle/2.png", assets / "pictures/2.png");
    }

    // Writes the records as the catalogue and returns options that point at it. Each call
    // overwrites the same catalogue.json, so options from an earlier call build the later records;
    // run GenerateSite before calling this again.
    SiteOptions Options(const std::vector<Json>& records) {
        Json addons = Json::array();
        for (const Json& record : records) {
            addons.push_back(record);
            const std::string file = record["ModFileName"];
            // A packaged record gets a small file with predictable bytes unless one is there
            // already, so records sharing a name share one file. A test that needs the file to be
            // missing must remove it after this call. Served records get none.
            if (!record["IsLoadFromServer"].get<bool>() && !fs::exists(assets / file))
                WriteFile(assets / file, "bytes of " + file);
        }
        WriteFile(catalogue, Json{{"addons", addons}}.dump());
        SiteOptions options;
        options.catalogue = catalogue;
        options.assets = assets;
        options.out = out;
        return options;
    }

    // Takes a path relative to the site's root, so it reads search.json or a copied file as well
    // as pages.
    std::string Page(const std::string& path) const { return ReadFile(out / path); }
};

TEST(SiteGeneratorTest, WritesAnIndexAndAPagePerAddonInEachLanguage) {
    SiteFolder site;
    Json castle = SiteRecord("Castle Pack", "castle.mcaddon");
    castle["AddonName"].push_back({{"Language", 30}, {"Item", "Набор «Замок»"}});
    // The line break inside the text is what the Russian page must turn into two paragraphs.
    castle["LocalizedDescriptions"].push_back({{"Language", 30}, {"Item", "Каменный замок.\nВторая строка."}});
    Json world = SiteRecord("Sky Islands", "sky.mcworld");
    // With null versions the add-on's page must leave the whole row out, heading included, which
    // is checked further down.
    world["SupportedVersions"] = nullptr;
    const auto summary = GenerateSite(site.Options({castle, world}));
    EXPECT_EQ(summary.records, 2U);

    // Indonesian, Portuguese and Spanish have no text in either record, yet they must get the full
    // set of pages, with the same file names as English.
    for (const char* language : {"en", "ru", "id", "pt", "es"}) {
        for (const char* page : {"index.html", "addons.html", "resource-packs.html", "worlds.html", "skins.html",
                                 "addon/castle.mcaddon.html", "addon/sky.mcworld.html", "search.json", "search.js"})
            EXPECT_TRUE(fs::is_regular_file(site.out / language / page)) << language << "/" << page;
    }
    const std::string index = site.Page("en/index.html");
    EXPECT_THAT(index, HasSubstr("<html lang=\"en\">"));
    EXPECT_THAT(index, HasSubstr("<h2>Castle Pack</h2>"));
    // No field of the record says what kind of add-on it is; the two records differ in their file
    // names' endings, and .mcworld is what makes this one a world.
    EXPECT_THAT(index, HasSubstr("<span>World</span><span>0.5 MB</span></p>"));
    // No baseUrl is set here, so the alternates are relative to the page's own folder: from en/ up
    // one level and into ru/.
    EXPECT_THAT(index, HasSubstr("<link rel=\"alternate\" hreflang=\"ru\" href=\"../ru/index.html\">"));
    EXPECT_THAT(index, HasSubstr("<link rel=\"alternate\" hreflang=\"x-default\" href=\"../index.html\">"));
    // The card picture is the smaller copy, with its size, so nothing moves as it comes.
    EXPECT_THAT(index,
                testing::ContainsRegex("<img src=\"../site/pictures/[0-9a-f]{16}-320.webp\" srcset=\"[^\"]+ 320w, "
                                       "[^\"]+ 640w\" sizes=\"[^\"]+\" width=\"320\" height=\"180\" alt=\"\""));
    EXPECT_THAT(site.Page("en/worlds.html"), Not(HasSubstr("Castle Pack")));
    EXPECT_THAT(site.Page("en/worlds.html"), HasSubstr("Sky Islands"));

    const std::string russian = site.Page("ru/addon/castle.mcaddon.html");
    EXPECT_THAT(russian, HasSubstr("<h1>Набор «Замок»</h1>"));
    EXPECT_THAT(russian, HasSubstr("<p>Каменный замок.</p><p>Вторая строка.</p>"));
    EXPECT_THAT(russian, HasSubstr(">Скачать (0.5 МБ)</a>"));
    EXPECT_THAT(russian, HasSubstr("<dt>Поддерживаемые версии</dt><dd>1.20 – 1.21</dd>"));
    // A record without a Russian name shows the English one there, as the cards do.
    EXPECT_THAT(site.Page("ru/index.html"), HasSubstr("<h2>Sky Islands</h2>"));

    const std::string page = site.Page("en/addon/castle.mcaddon.html");
    const std::string bytes = "bytes of castle.mcaddon";
    EXPECT_THAT(page,
                HasSubstr("href=\"../../site/files/castle.mcaddon\" download=\"castle.mcaddon\">Download (0.5 MB)"));
    // This count comes from the file itself, 23 bytes for "bytes of castle.mcaddon", while the 0.5
    // MB in the button is the catalogue's own FileSize text.
    EXPECT_THAT(page, HasSubstr("<span id=\"bytes\">" + std::to_string(bytes.size()) + "</span> bytes"));
    // The digest is worked out here from the same bytes, so the page is held to the real file and
    // not to anything in the record, which carries no hash.
    Engine::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    EXPECT_THAT(page, HasSubstr("<code id=\"sha256\">" + digest.FinishHex() + "</code>"));
    EXPECT_EQ(ReadFile(site.out / "site/files/castle.mcaddon"), bytes);
    // Without a source name, Open in the app is the page's own address.
    EXPECT_THAT(page, HasSubstr("<a class=\"button open\" id=\"open\" href=\"castle.mcaddon.html\">Open in the app"));
    // The first picture comes at once, the others as they come near the view.
    EXPECT_THAT(page, testing::ContainsRegex("alt=\"Castle Pack, picture 1\" fetchpriority=\"high\""));
    EXPECT_THAT(page, testing::ContainsRegex("alt=\"Castle Pack, picture 2\" loading=\"lazy\""));
    EXPECT_THAT(site.Page("en/addon/sky.mcworld.html"), Not(HasSubstr("Supported versions")));

    // Neither record has a Portuguese text, so this index must fall back to the English ones, with
    // the searchable text lower-cased and the name and description joined by a line break.
    const Json search = Json::parse(site.Page("pt/search.json"));
    ASSERT_EQ(search["records"].size(), 2U);
    EXPECT_EQ(search["records"][0]["n"], "Castle Pack");
    EXPECT_EQ(search["records"][0]["f"], "castle pack\nabout castle pack");
    EXPECT_EQ(search["records"][1]["k"], 2);
    EXPECT_EQ(search["records"][1]["p"], "addon/sky.mcworld.html");
    EXPECT_THAT(site.Page("pt/search.js"), HasSubstr("window.addonCatalogueIndex = {"));

    const std::string root = site.Page("index.html");
    EXPECT_THAT(root, HasSubstr("<body data-root>"));
    EXPECT_THAT(root, HasSubstr("<a href=\"ru/index.html\" hreflang=\"ru\" lang=\"ru\">Русский</a>"));
}

TEST(SiteGeneratorTest, HostileCatalogueTextsStayTextAndNamesStayOneSegment) {
    SiteFolder site;
    // The name holds all five characters that HTML escaping must replace. The file name closes an
    // attribute and opens a tag, and Options really creates that file, so the test needs a file
    // system that allows quotes and angle brackets in names.
    Json record = SiteRecord("<script>alert(\"name\")</script>&'", "evil\"><img src=x onerror=alert(1)>.mcaddon");
    // dump() writes the control character as a JSON escape, so it reaches the generator intact,
    // and it is the generator that must drop it from the pages.
    record["LocalizedDescriptions"] = {{{"Language", 10}, {"Item", "<img src=x onerror=alert(1)>\u0001"}}};
    record["SupportedVersions"] = "\"><b>1.20";
    GenerateSite(site.Options({record}));

    // Each character that is not plain becomes one underscore: the quote and two brackets after
    // "evil" give three, the space and the equals sign one each, and the closing parenthesis and
    // bracket the last two.
    const std::string pageName = "evil___img_src_x_onerror_alert_1__.mcaddon.html";
    ASSERT_TRUE(fs::is_regular_file(site.out / "en/addon" / pageName));
    // The first element is spelled as std::string because a braced list in a range-for needs one
    // common type. The two files cover the card and the add-on's own page.
    for (const std::string& file : {std::string("en/index.html"), "en/addon/" + pageName}) {
        const std::string html = site.Page(file);
        EXPECT_THAT(html, Not(HasSubstr("<script>alert"))) << file;
        // The site's own pictures are written with a quoted src, so this unquoted form could only
        // come from the record.
        EXPECT_THAT(html, Not(HasSubstr("<img src=x"))) << file;
        EXPECT_THAT(html, Not(HasSubstr("\"><b>"))) << file;
        EXPECT_THAT(html, Not(HasSubstr("\u0001"))) << file;
        // The ampersand has to be escaped once only: escaping it after the brackets would turn
        // &lt; into &amp;lt; and fail here.
        EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(&quot;name&quot;)&lt;/script&gt;&amp;&#39;")) << file;
        EXPECT_THAT(html, HasSubstr("&quot;&gt;&lt;b&gt;1.20")) << file;
    }
    const std::string page = site.Page("en/addon/" + pageName);
    EXPECT_THAT(page, HasSubstr("&lt;img src=x onerror=alert(1)&gt;"));
    // The file keeps its name in the site; its address and its download name are encoded.
    EXPECT_TRUE(fs::is_regular_file(site.out / "site/files/evil\"><img src=x onerror=alert(1)>.mcaddon"));
    // The same name is encoded in two ways: percent-encoded in the address, where a raw quote or
    // space would break the link, and HTML-escaped in the download attribute, which the browser
    // decodes back to the real name.
    EXPECT_THAT(page,
                HasSubstr("href=\"../../site/files/evil%22%3E%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.mcaddon\" "
                          "download=\"evil&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.mcaddon\""));
    // The search index holds the texts as data; the script shows them as text.
    const Json search = Json::parse(site.Page("en/search.json"));
    EXPECT_EQ(search["records"][0]["n"], "<script>alert(\"name\")</script>&'");
    EXPECT_EQ(search["records"][0]["p"], "addon/" + pageName);

    // A leading dot is replaced, so no result can be ".." or a hidden file, and slashes become
    // underscores, which keeps the result to one segment. An empty name falls back to a fixed
    // word, since a page needs some name.
    EXPECT_EQ(Authoring::Site::Html::PlainSegment(".."), "_.");
    EXPECT_EQ(Authoring::Site::Html::PlainSegment("../../etc/passwd"), "_._.._etc_passwd");
    EXPECT_EQ(Authoring::Site::Html::PlainSegment(""), "addon");
    EXPECT_EQ(Authoring::Site::Html::EncodeSegment("a b/c?d#e%"), "a%20b%2Fc%3Fd%23e%25");
}

TEST(SiteGeneratorTest, PagesOfTheIndexAndRecordsOfOneFileName) {
    SiteFolder site;
    std::vector<Json> records;
    records.reserve(7);
    for (int i = 0; i < 5; ++i)
        records.push_back(SiteRecord("Add-on " + std::to_string(i), fmt::format("a{}.mcaddon", i)));
    // Two records stored under one name (the reader warns) and one differing in case.
    records.push_back(SiteRecord("Twin", "a0.mcaddon"));
    // Lower-cased, all three names are a0.mcaddon, so on a file system that ignores case their
    // pages would overwrite one another. The first keeps the plain name and the later ones get -2
    // and -3 in catalogue order.
    records.push_back(SiteRecord("Upper", "A0.mcaddon"));
    auto options = site.Options(records);
    options.pageSize = 3;
    // The space is there to show that the source name is percent-encoded in the app link.
    options.appLinkSource = "main source";
    options.baseUrl = "https://example.com/addons";
    const auto summary = GenerateSite(options);
    EXPECT_EQ(summary.records, 7U);

    EXPECT_TRUE(fs::exists(site.out / "en/addon/a0.mcaddon.html"));
    EXPECT_THAT(site.Page("en/addon/a0.mcaddon-2.html"), HasSubstr("<h1>Twin</h1>"));
    EXPECT_THAT(site.Page("en/addon/A0.mcaddon-3.html"), HasSubstr("<h1>Upper</h1>"));
    // 7 records, 3 a page: index, page-2, page-3, each linking the others.
    EXPECT_TRUE(fs::exists(site.out / "en/page-3.html"));
    EXPECT_FALSE(fs::exists(site.out / "en/page-4.html"));
    // The list of one kind is split in the same way: all seven records are .mcaddon files, so it
    // also runs to three pages.
    EXPECT_TRUE(fs::exists(site.out / "en/addons-3.html"));
    const std::string second = site.Page("en/page-2.html");
    EXPECT_THAT(second, HasSubstr("<a href=\"index.html\" rel=\"prev\">Previous</a>"));
    EXPECT_THAT(second, HasSubstr("<a href=\"page-3.html\" rel=\"next\">Next</a>"));
    EXPECT_THAT(second, HasSubstr("aria-current=\"page\" aria-label=\"Page 2\">2</a>"));
    // Page 2 holds the records at positions 3 to 5 counted from zero: Add-on 3, Add-on 4 and Twin.
    // Add-on 2 is the last one on the first page.
    EXPECT_THAT(second, HasSubstr("<h2>Add-on 3</h2>"));
    EXPECT_THAT(second, Not(HasSubstr("<h2>Add-on 2</h2>")));
    // With the site's address, the language links are absolute and each page names its own.
    const std::string russian = site.Page("ru/addon/a1.mcaddon.html");
    EXPECT_THAT(russian,
                HasSubstr("<link rel=\"canonical\" href=\"https://example.com/addons/ru/addon/a1.mcaddon.html\">"));
    EXPECT_THAT(russian, HasSubstr("hreflang=\"es\" href=\"https://example.com/addons/es/addon/a1.mcaddon.html\">"));
    EXPECT_THAT(russian,
                HasSubstr("hreflang=\"x-default\" href=\"https://example.com/addons/en/addon/a1.mcaddon.html\">"));
    // The visible language links stay relative even with a baseUrl; only the link elements in the
    // head become absolute.
    EXPECT_THAT(russian, HasSubstr("<li><a href=\"../../es/addon/a1.mcaddon.html\" hreflang=\"es\""));
    EXPECT_THAT(site.Page("index.html"),
                HasSubstr("<link rel=\"canonical\" href=\"https://example.com/addons/index.html\">"));
    EXPECT_THAT(site.Page("en/addon/a1.mcaddon.html"),
                HasSubstr("href=\"addon-catalogue://addon/main%20source/a1.mcaddon\">Open in the app"));
    // All seven records name the same two pictures, so the count must follow the distinct copies
    // and not grow with the records.
    EXPECT_EQ(summary.pictures, 3U) << "two pictures, each copied once: 320 and 640 wide, 640 for the page";
    EXPECT_EQ(summary.picturesReused, 0U);
    // The next build takes the copies of this one.
    const auto again = GenerateSite(options);
    // Fresh copies and reused ones are counted apart, so an unchanged rebuild moves the whole 3
    // from one count to the other.
    EXPECT_EQ(again.pictures, 0U);
    EXPECT_EQ(again.picturesReused, 3U);
    EXPECT_THAT(site.Page("en/index.html"), HasSubstr("-320.webp 320w"));
}

TEST(SiteGeneratorTest, PicturesAreScaledByTheAreaTheyCover) {
    using Authoring::Site::Rgba;
    using Authoring::Site::SitePictures;
    // Red and blue beside each other, then an opaque green beside a transparent red.
    const Rgba picture{4, 1, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 0}};
    // Each new pixel covers two old ones. Red and blue average to 127.5 in both channels, rounded
    // to 128. In the second pair colour is weighted by alpha, so green stays at 255 while alpha
    // averages to 128.
    const Rgba half = SitePictures::Scale(picture, 2, 1);
    EXPECT_EQ(std::vector<int>(half.pixels.begin(), half.pixels.begin() + 4), (std::vector<int>{128, 0, 128, 255}));
    // The transparent pixel lends no colour, only its transparency.
    EXPECT_EQ(std::vector<int>(half.pixels.begin() + 4, half.pixels.end()), (std::vector<int>{0, 255, 0, 128}));

    const Rgba castle = SitePictures::Decode(ReadFile(fs::path(AC_SOURCE_DIR) / "assets/addons/castle/1.png"), "1.png");
    EXPECT_EQ(castle.width, 640);
    EXPECT_EQ(castle.height, 360);
    const std::string webp = SitePictures::EncodeWebp(SitePictures::Scale(castle, 320, 180));
    // A WebP file starts with "RIFF" and a four-byte size, which puts the "WEBP" tag at offset 8.
    EXPECT_EQ(webp.substr(0, 4), "RIFF");
    EXPECT_EQ(webp.substr(8, 4), "WEBP");

    // These are a format that is not accepted, a PNG and a JPEG that have the right first bytes
    // but nothing valid after them, and no bytes at all. The lengths passed must match the
    // literals: 8 + 7 and 3 + 7.
    for (const std::string& bytes : {std::string("GIF89a......"), std::string("\x89PNG\r\n\x1a\n broken", 15),
                                     std::string("\xff\xd8\xff broken", 10), std::string()}) {
        EXPECT_THROW(SitePictures::Decode(bytes, "bad.png"), Authoring::Site::PictureError) << bytes;
    }
}

TEST(SiteGeneratorTest, AFailedBuildLeavesTheLastSiteAndARebuildReplacesIt) {
    SiteFolder site;
    GenerateSite(site.Options({SiteRecord("First", "first.mcaddon"), SiteRecord("Second", "second.mcaddon")}));
    // The generator did not write this file, so it must outlive both the failed builds and the
    // successful one. It is not the catalogue that Options writes, which lies outside the out
    // folder.
    WriteFile(site.out / "catalogue.json", "the signed catalogue beside the site");
    const std::string before = site.Page("en/index.html");

    // Runs a build that must throw SiteError; another kind of exception escapes and fails the
    // test. The exact listing afterwards also proves that no half-built folder is left beside the
    // site.
    const auto fails = [&](const SiteOptions& options, const std::string& message) {
        try {
            GenerateSite(options);
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const SiteError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
        EXPECT_EQ(site.Page("en/index.html"), before);
        EXPECT_THAT(AuthoringTests::Listing(site.out),
                    (std::vector<std::string>{"catalogue.json", "en", "es", "id", "index.html", "pt", "ru", "site"}));
    };
    auto missing = site.Options({SiteRecord("Third", "third.mcaddon")});
    fs::remove(site.assets / "third.mcaddon");
    fails(missing, "catalogue.json: /addons/0: the add-on file third.mcaddon is in none of");
    Json wrong = SiteRecord("Third", "third.mcaddon");
    // A well-formed hash that does not match the file's bytes, so it is the comparison that fails
    // and not the reading of the field.
    wrong["Sha256"] = std::string(64, 'a');
    fails(site.Options({wrong}), "has the SHA-256");
    // Options does create this file, one level above the assets but still inside the temporary
    // folder, so the refusal is about the path and not about a missing file.
    fails(site.Options({SiteRecord("Outside", "../outside.mcaddon")}), "/addons/0/ModFileName");
    Json script = SiteRecord("Script", "");
    script["IsLoadFromServer"] = true;
    // The address ends in .mcworld like a proper one, which leaves its scheme as the reason for
    // the refusal.
    script["ServerPathToMod"] = "javascript:alert(1)//x.mcworld";
    fails(site.Options({script}), "/addons/0/ServerPathToMod");
    auto badAddress = site.Options({SiteRecord("Third", "third.mcaddon")});
    badAddress.baseUrl = "javascript:alert(1)";
    fails(badAddress, "javascript:alert(1): the site's address must be an http or https address");
    Json broken = SiteRecord("Third", "third.mcaddon");
    broken["Images"] = {"pictures/none.png"};
    fails(site.Options({broken}), "none.png");
    // The name says PNG but the bytes do not, so this is refused only when the picture is decoded,
    // and the message must still name the path from the catalogue.
    WriteFile(site.assets / "pictures/text.png", "not a picture at all");
    Json notPicture = SiteRecord("Third", "third.mcaddon");
    notPicture["Images"] = {"pictures/text.png"};
    fails(site.Options({notPicture}), "pictures/text.png");

    // A packaged file found in a folder of files, and a served one that is not found.
    const fs::path files = site.temporary.path() / "files";
    fs::create_directories(files);
    // The bytes differ from the "bytes of ..." that Options writes, so the check on the copied
    // file proves it came from this folder.
    WriteFile(files / "third.mcaddon", "third");
    Json served = SiteRecord("Served", "");
    served["IsLoadFromServer"] = true;
    served["ServerPathToMod"] = "https://example.com/mods/served.mcworld";
    // Upper-case digits are accepted, and the page must show them in lower case. No file is found
    // to hash, so the page repeats the catalogue's value.
    served["Sha256"] = std::string(64, 'B');
    auto options = site.Options({SiteRecord("Third", "third.mcaddon"), served});
    // This has to come after Options, which has just written the file there; with it gone, the
    // build must find the add-on in fileFolders.
    fs::remove(site.assets / "third.mcaddon");
    options.fileFolders = {files};
    GenerateSite(options);
    EXPECT_FALSE(fs::exists(site.out / "en/addon/first.mcaddon.html")) << "the last build's pages are gone";
    EXPECT_EQ(site.Page("catalogue.json"), "the signed catalogue beside the site");
    // ModFileName is empty for this record, so the page takes its name from the last segment of
    // the server address.
    const std::string page = site.Page("en/addon/served.mcworld.html");
    EXPECT_THAT(page, HasSubstr("href=\"https://example.com/mods/served.mcworld\">Download"));
    EXPECT_THAT(page, HasSubstr("<code id=\"sha256\">" + std::string(64, 'b') + "</code>"));
    EXPECT_THAT(page, HasSubstr("<dt>Size</dt><dd>0.5 MB</dd>"));
    EXPECT_EQ(ReadFile(site.out / "site/files/third.mcaddon"), "third");
    EXPECT_THAT(AuthoringTests::Listing(site.out),
                (std::vector<std::string>{"catalogue.json", "en", "es", "id", "index.html", "pt", "ru", "site"}));
}

}  // namespace
