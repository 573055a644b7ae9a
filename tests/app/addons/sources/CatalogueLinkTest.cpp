#include <gtest/gtest.h>

#include "app/addons/sources/CatalogueLink.h"

using Addons::CatalogueLink;

namespace {

const std::string kKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

TEST(CatalogueLinkTest, AnAddonLinkAndASourceLinkAreRead) {
    const CatalogueLink addon = CatalogueLink::Read("addon-catalogue://addon/Main%20Catalogue/castle.mcaddon");
    ASSERT_FALSE(addon.refusal) << *addon.refusal;
    EXPECT_EQ(addon.kind, CatalogueLink::Kind::Addon);
    EXPECT_EQ(addon.source, "Main Catalogue");
    EXPECT_EQ(addon.file, "castle.mcaddon");
    EXPECT_FALSE(CatalogueLink::Read("ADDON-CATALOGUE://addon/M/ch%C3%A2teau.mcworld").refusal) << "UTF-8 escapes";

    const CatalogueLink source =
        CatalogueLink::Read("addon-catalogue://source?url=https%3A%2F%2Fmods.example%2Fc%2Fcatalogue.json&key=" + kKey);
    ASSERT_FALSE(source.refusal) << *source.refusal;
    EXPECT_EQ(source.kind, CatalogueLink::Kind::Source);
    EXPECT_EQ(source.url, "https://mods.example/c/catalogue.json");
    EXPECT_EQ(source.key, kKey) << "the key's = padding stays";
    EXPECT_FALSE(
        CatalogueLink::Read("addon-catalogue://source?key=" + kKey + "&url=http://127.0.0.1:8080/c.json").refusal);
}

TEST(CatalogueLinkTest, HostileAndMalformedLinksAreRefusedWithAMessage) {
    const std::string good = "https://mods.example/catalogue.json";
    const std::pair<std::string, const char*> cases[] = {
        {"https://mods.example/addon/Main/castle.mcaddon", "not an addon-catalogue:// link"},
        {"javascript:alert(1)", "not an addon-catalogue:// link"},
        {"addon-catalogue:addon/Main/castle.mcaddon", "not an addon-catalogue:// link"},
        {"addon-catalogue://addon/" + std::string(5000, 'a') + "/x.mcaddon", "too long"},
        {"addon-catalogue://addon/Main/../../etc/passwd", "addon-catalogue://addon/SOURCE/FILE"},
        {"addon-catalogue://addon/Main/%2E%2E", "names no add-on file"},
        {"addon-catalogue://addon/Main/a%2Fb.mcaddon", "names no add-on file"},
        {"addon-catalogue://addon/Main/castle%00.mcaddon", "control character"},
        {"addon-catalogue://addon/Main/castle%0A.mcaddon", "control character"},
        {"addon-catalogue://addon/Main/castle%E2%80%AEnoddacm.exe", "names no add-on file"},
        {"addon-catalogue://addon/Main/castle%C0%AE.mcaddon", "control character"},  // overlong UTF-8
        {"addon-catalogue://addon/Main/castle%ZZ.mcaddon", "bad escape"},
        {"addon-catalogue://addon/Main/castle.mcaddon%", "bad escape"},
        {"addon-catalogue://addon//castle.mcaddon", "names no source"},
        {"addon-catalogue://addon/Main/castle.mcaddon?x=1", "no query"},
        {"addon-catalogue://addon/Main/castle.mcaddon#top", "fragment"},
        {"addon-catalogue://settings", "neither an add-on nor a source"},
        {"addon-catalogue://source?url=" + good, "needs both url and key"},
        {"addon-catalogue://source?url=" + good + "&key=" + kKey + "&url=" + good, "not url=...&key="},
        {"addon-catalogue://source?url=" + good + "&key=" + kKey + "&extra=1", "not url=...&key="},
        {"addon-catalogue://source?url=file:///etc/passwd&key=" + kKey, "not an http:// or https://"},
        {"addon-catalogue://source?url=https://user:pw@mods.example/c.json&key=" + kKey, "user name or password"},
        {"addon-catalogue://source?url=https://mods.example/c.json%0D%0AX:1&key=" + kKey, "control character"},
        {"addon-catalogue://source?url=" + good + "&key=AAAA", "not an Ed25519 public key"},
    };
    for (const auto& [text, why] : cases) {
        const CatalogueLink link = CatalogueLink::Read(text);
        ASSERT_TRUE(link.refusal) << text;
        EXPECT_EQ(link.refusal->rfind("This link cannot be opened: ", 0), 0u) << *link.refusal;
        EXPECT_NE(link.refusal->find(why), std::string::npos) << text << ": " << *link.refusal;
    }
}

}  // namespace
