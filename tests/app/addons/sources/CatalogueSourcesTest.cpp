#include <gtest/gtest.h>

#include <fstream>

#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/sources/CatalogueSources.h"
#include "support/TestHost.h"

using Addons::CatalogueSignature;
using Addons::CatalogueSource;
using Addons::CatalogueSources;

namespace {

// 32 zero bytes: a key in form, whose digest is known.
const std::string kZeroKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

TEST(CatalogueSourcesTest, AKeyIsShownByTheDigestOfItsBytesInGroupsOfFour) {
    EXPECT_EQ(CatalogueSignature::Fingerprint(kZeroKey),
              "6668 7aad f862 bd77 6c8f c18b 8e9f 8e20 0897 1485 6ee2 33b3 902a 591d 0d5f 2925");
    for (const char* bad : {"", "AAAA", "not base64 at all!", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})
        EXPECT_FALSE(CatalogueSignature::Fingerprint(bad)) << bad;
}

TEST(CatalogueSourcesTest, AnAddressOrKeyThatCannotBeASourceIsRefusedWithTheReason) {
    const std::vector<CatalogueSource> existing{{"https://one.example/c/catalogue.json", kZeroKey, "One"}};
    EXPECT_EQ(CatalogueSources::Refusal("https://two.example/catalogue.json", kZeroKey, existing), std::nullopt);
    EXPECT_EQ(CatalogueSources::Refusal("http://127.0.0.1:8080/a/catalogue.json", kZeroKey, existing), std::nullopt);
    const std::pair<std::string, const char*> bad[] = {
        {"ftp://two.example/catalogue.json", "not an http:// or https://"},
        {"file:///etc/passwd", "not an http:// or https://"},
        {"javascript:alert(1)", "not an http:// or https://"},
        {"https://two.example/catalogue.json?x=1", "query or a fragment"},
        {"https://two.example/catalogue.json#top", "query or a fragment"},
        {"https://user:pass@two.example/catalogue.json", "user name or password"},
        {"https://two.example/", "names no catalogue file"},
        {"https://two.example", "names no catalogue file"},
        {"https:///catalogue.json", "names no server"},
        {"https://two.example/cat alogue.json", "a space"},
        {std::string("https://two.example/c\0.json", 27), "control character"},
        {"https://two.example/c\r\nHost: evil.json", "control character"},
        {"https://two.example/" + std::string(3000, 'a') + ".json", "longer than 2048"},
        {"HTTPS://ONE.example/c/catalogue.json", "a source already (One)"},
    };
    for (const auto& [url, why] : bad) {
        const auto refusal = CatalogueSources::Refusal(url, kZeroKey, existing);
        ASSERT_TRUE(refusal) << url;
        EXPECT_NE(refusal->find(why), std::string::npos) << url << ": " << *refusal;
    }
    for (const char* key : {"", "AAAA", "not a key"}) {
        const auto refusal = CatalogueSources::Refusal("https://two.example/catalogue.json", key, existing);
        ASSERT_TRUE(refusal) << key;
        EXPECT_NE(refusal->find("not an Ed25519 public key"), std::string::npos) << *refusal;
    }
}

TEST(CatalogueSourcesTest, TheListIsKeptInOrderAndABadFileIsMovedAside) {
    Testing::TemporaryFolder data;
    EXPECT_TRUE(CatalogueSources::Read(data.path()).empty());
    const std::vector<CatalogueSource> sources{{"https://b.example/catalogue.json", kZeroKey, "B", true},
                                               {"https://a.example/catalogue.json", kZeroKey, "A", false}};
    CatalogueSources::Write(data.path(), sources);
    EXPECT_EQ(CatalogueSources::Read(data.path()), sources);
    EXPECT_NE(sources[0].FolderName(), sources[1].FolderName());
    EXPECT_EQ(sources[0].FolderName().size(), 16u);

    // An entry that is no source is left out; the others stay.
    std::ofstream(CatalogueSources::File(data.path()))
        << R"([{"url": "ftp://x/c.json", "key": ")" << kZeroKey << R"("}, {"url": "https://c.example/c.json", "key": ")"
        << kZeroKey << R"(", "name": "C"}])";
    const auto read = CatalogueSources::Read(data.path());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "C");
    EXPECT_TRUE(read[0].enabled);

    std::ofstream(CatalogueSources::File(data.path())) << "{not json";
    EXPECT_TRUE(CatalogueSources::Read(data.path()).empty());
    EXPECT_TRUE(std::filesystem::exists(CatalogueSources::File(data.path()).concat(".bad")));
}

Addons::AddonPageDataPtr Served(const std::string& name, const std::string& address) {
    auto record = std::make_shared<Addons::AddonPageData>();
    record->AddonName = {{Localization::LanguageCode::English, name}};
    record->IsLoadFromServer = true;
    record->ServerPathToMod = address;
    return record;
}

TEST(CatalogueSourcesTest, ARecordTwoSourcesHaveShowsOnceFromTheFirstAndNamesTheOther) {
    const auto castleA = Served("Castle A", "https://a.example/f/castle.mcaddon");
    const auto sky = Served("Sky", "https://a.example/f/sky.mcworld");
    const auto castleB = Served("Castle B", "https://b.example/mirror/castle.mcaddon?v=2");
    const auto dragons = Served("Dragons", "https://b.example/dragons.mcaddon");
    const auto castleC = Served("Castle C", "https://c.example/castle.mcaddon");
    const auto merged = CatalogueSources::Merge({{castleA, sky}, {castleB, dragons, castleB}, {castleC}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].record, castleA);
    EXPECT_EQ(merged[0].source, 0u);
    EXPECT_EQ(merged[0].alsoIn, (std::vector<std::size_t>{1, 2})) << "each other source named once";
    EXPECT_EQ(merged[1].record, sky);
    EXPECT_EQ(merged[2].record, dragons);
    EXPECT_EQ(merged[2].source, 1u);
    EXPECT_TRUE(merged[2].alsoIn.empty());
}

}  // namespace
