// The served catalogue: its signature, its fetch and every way a fetch can end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "../page/AddonScene.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/list/AddonDataFiller.h"
#include "app/addons/list/AddonsListPage.h"
#include "app/localization/LocalizedString.h"
#include "engine/platform/Sha256.h"
#include "support/FaultServer.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using Addons::CatalogueSignature;
using Addons::ServedCatalogue;
using nlohmann::json;
using Testing::ServerFault;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const CatalogueSignature::KeyPair& Keys() {
    static const CatalogueSignature::KeyPair keys = CatalogueSignature::GenerateKeyPair();
    return keys;
}

std::string ServedDigestOf(const std::string& bytes) {
    Engine::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishHex();
}

// The served picture: the bundled castle's first.
const std::string& ServedPicture() {
    static const std::string picture = ReadBytes(AddonPagesTesting::kAssets / "addons/castle/1.png");
    return picture;
}

// A catalogue of the given Version whose records show served pictures, with their digests.
json ServedCatalogueOf(std::uint64_t version, const std::vector<std::string>& names) {
    json addons = json::array();
    for (const std::string& name : names) {
        json record = AddonPagesTesting::Record(name, 1, 0, "", name + ".mcaddon");
        record["ModMainImage"] = "pictures/main.png";
        record["Images"] = {"pictures/main.png"};
        addons.push_back(record);
    }
    return {{"Version", version},
            {"addons", addons},
            {"PictureSha256", {{"pictures/main.png", ServedDigestOf(ServedPicture())}}}};
}

std::string NameOf(const Addons::AddonPageDataPtr& record) { return record->AddonName.front().Item; }

std::string LogText(const Engine::CaptureLogSink& log) {
    std::string text;
    for (const auto& entry : log.Entries()) text += entry.text + "\n";
    return text;
}

class ServedCatalogueTest : public ::testing::Test {
protected:
    ServedCatalogueTest() {
        ServedCatalogue::SetLimits({});
        ServedCatalogue::SetMainKeptVersion(0);
        ServedCatalogue::Configure(server.Url("/shop/catalogue.json"), Keys().publicKey);
    }
    ~ServedCatalogueTest() override {
        ServedCatalogue::Configure({}, {});
        ServedCatalogue::SetMainKeptVersion(0);
        ServedCatalogue::SetLimits({});
    }

    // Serves the catalogue with a signature of its bytes (or the one given) and its picture.
    void Publish(const json& catalogue, Testing::ServedFile file = {}, std::optional<std::string> signature = {}) {
        file.body = catalogue.dump();
        const std::string sig = signature ? *signature : CatalogueSignature::Sign(file.body, Keys().privateKeyPem);
        server.Serve("/shop/catalogue.json", file);
        server.Serve("/shop/catalogue.json.sig", {.body = sig});
        server.Serve("/shop/pictures/main.png", {.body = picture});
    }

    // One fetch on the main loop, until it ends.
    std::optional<ServedCatalogue::Records> Fetch() {
        std::optional<std::optional<ServedCatalogue::Records>> result;
        auto task = [&]() -> Engine::Task<> { result = co_await ServedCatalogue::Fetch(host.dataFolder()); };
        host.host().tasks().Start(task());
        Testing::WaitUntil(host, [&] { return result.has_value(); });
        EXPECT_TRUE(result) << "the fetch did not end";
        return result ? *result : std::nullopt;
    }

    fs::path Current() const { return ServedCatalogue::Folder(host.dataFolder()) / "current"; }

    Testing::TestHost host;
    Testing::FaultServer server;
    const std::string picture = ServedPicture();
};

TEST(CatalogueSignatureTest, HoldsOnlyForTheExactBytesAndTheRightKey) {
    const auto& keys = Keys();
    const std::string data = R"({"Version": 1, "addons": []})";
    const std::string signature = CatalogueSignature::Sign(data, keys.privateKeyPem);
    EXPECT_EQ(CatalogueSignature::Check(data, signature, keys.publicKey), std::nullopt);
    EXPECT_EQ(CatalogueSignature::Check(data, signature + "\n", keys.publicKey), std::nullopt);
    EXPECT_EQ(CatalogueSignature::PublicKeyOf(keys.privateKeyPem), keys.publicKey);

    std::string tampered = data;
    tampered[tampered.find('1')] = '2';
    EXPECT_NE(CatalogueSignature::Check(tampered, signature, keys.publicKey), std::nullopt);
    EXPECT_NE(CatalogueSignature::Check(data, signature, CatalogueSignature::GenerateKeyPair().publicKey),
              std::nullopt);
    for (const char* bad : {"", "not base64!", "AAAA"})
        EXPECT_NE(CatalogueSignature::Check(data, bad, keys.publicKey), std::nullopt) << bad;
    EXPECT_FALSE(CatalogueSignature::IsPublicKey(""));
    EXPECT_FALSE(CatalogueSignature::IsPublicKey("AAAA"));
    EXPECT_THROW(CatalogueSignature::Sign(data, "not a key"), Engine::ArgumentException);
}

TEST(ServedCatalogueSettingsTest, AnAddressNeedsHttpAndAPublicKeyOfItsOwn) {
    EXPECT_THROW(ServedCatalogue::Configure("ftp://example.com/c.json", Keys().publicKey), Engine::ArgumentException);
    EXPECT_THROW(ServedCatalogue::Configure("https://example.com/c.json?x=1", Keys().publicKey),
                 Engine::ArgumentException);
    EXPECT_THROW(ServedCatalogue::Configure("https://example.com/", Keys().publicKey), Engine::ArgumentException);
    // No key is built in: without one the address is refused.
    EXPECT_THROW(ServedCatalogue::Configure("https://example.com/c.json", ""), Engine::ArgumentException);
    EXPECT_FALSE(ServedCatalogue::IsEnabled());
    ServedCatalogue::Configure({}, {});
    EXPECT_FALSE(ServedCatalogue::IsEnabled());
}

TEST_F(ServedCatalogueTest, ANewerCatalogueIsKeptWithItsPicturesAndAnUnchangedOneIsNotFetchedAgain) {
    Publish(ServedCatalogueOf(2, {"Alpha", "Beta"}), {.etag = "\"e2\""});
    const auto records = Fetch();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ(NameOf((*records)[1]), "Beta");
    EXPECT_EQ(ServedCatalogue::KeptVersion(), 2u);
    EXPECT_EQ(ReadBytes(Current() / "pictures/main.png"), picture);
    EXPECT_FALSE(fs::exists(ServedCatalogue::Folder(host.dataFolder()) / "staging"));

    // The next start reads what was kept, and asks the server only for news.
    ServedCatalogue::SetMainKeptVersion(0);
    const auto kept = ServedCatalogue::ReadKept(host.dataFolder());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 2u);
    EXPECT_EQ(ServedCatalogue::KeptVersion(), 2u);
    EXPECT_EQ(Fetch(), std::nullopt);
    EXPECT_TRUE(host.log().Contains("has not changed"));
    EXPECT_EQ(server.RequestCount("GET", "/shop/catalogue.json.sig"), 1) << "a 304 needs no signature";
}

// Every refusal keeps the catalogue shown and the kept files, with one warning naming why.
TEST_F(ServedCatalogueTest, ARefusedCatalogueKeepsTheLastGoodOneAndSaysWhy) {
    Publish(ServedCatalogueOf(2, {"Alpha"}));
    ASSERT_TRUE(Fetch());
    const std::string keptBytes = ReadBytes(Current() / "catalogue.json");

    struct Case {
        const char* name;
        std::function<void()> publish;
        const char* reason;
    };
    const json newer = ServedCatalogueOf(3, {"Alpha", "Gamma"});
    const std::vector<Case> cases{
        {"a tampered byte",
         [&] {
             const std::string good = CatalogueSignature::Sign(newer.dump(), Keys().privateKeyPem);
             std::string body = newer.dump();
             body[body.find("Gamma")] = 'g';
             server.Serve("/shop/catalogue.json", {.body = body});
             server.Serve("/shop/catalogue.json.sig", {.body = good});
         },
         "signature"},
        {"a wrong key",
         [&] {
             Publish(newer, {},
                     CatalogueSignature::Sign(newer.dump(), CatalogueSignature::GenerateKeyPair().privateKeyPem));
         },
         "signature"},
        {"no signature",
         [&] {
             Publish(newer);
             server.Serve("/shop/catalogue.json.sig", {.status = 404});
         },
         "no signature"},
        {"an old catalogue replayed", [&] { Publish(ServedCatalogueOf(1, {"Old"})); }, "older than the kept Version 2"},
        {"a catalogue that does not parse",
         [&] {
             const std::string body = "{\"Version\": 3, \"addons\": [";
             server.Serve("/shop/catalogue.json", {.body = body});
             server.Serve("/shop/catalogue.json.sig", {.body = CatalogueSignature::Sign(body, Keys().privateKeyPem)});
         },
         "served catalogue"},
        {"a record that fails the checks",
         [&] {
             json bad = newer;
             bad["addons"][1]["FileSize"] = 12;
             Publish(bad);
         },
         "/addons/1/FileSize"},
        {"a picture path out of the folder",
         [&] {
             json bad = newer;
             bad["addons"][1]["Images"] = {"../../etc/passwd"};
             Publish(bad);
         },
         "../../etc/passwd"},
        {"a truncated body", [&] { Publish(newer, {.fault = ServerFault::OneByteShort}); }, "did not come"},
        {"a body cut after its headers", [&] { Publish(newer, {.fault = ServerFault::CloseAfterHeaders}); },
         "did not come"},
        {"a body longer than announced", [&] { Publish(newer, {.fault = ServerFault::LengthLargerThanBody}); },
         "did not come"},
        {"a server error", [&] { Publish(newer, {.status = 500}); }, "HTTP status 500"},
        {"a body over the cap",
         [&] {
             ServedCatalogue::SetLimits({.catalogueBytes = 64});
             Publish(newer);
         },
         "did not come"},
        {"a catalogue that trickles",
         [&] {
             ServedCatalogue::SetLimits({.transferTime = std::chrono::milliseconds(300)});
             Publish(newer, {.trickleChunk = 1, .tricklePause = std::chrono::milliseconds(20)});
         },
         "the catalogue did not come within 300 ms"},
        {"pictures over the total cap",
         [&] {
             ServedCatalogue::SetLimits({.allPicturesBytes = 16});
             Publish(newer);
         },
         "pictures are larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServedCatalogue::SetLimits({});
        c.publish();
        host.log().Clear();
        EXPECT_EQ(Fetch(), std::nullopt);
        EXPECT_EQ(host.log().Count(Engine::LogLevel::Warning), 1u) << LogText(host.log());
        EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Warning, c.reason)) << LogText(host.log());
        EXPECT_EQ(ServedCatalogue::KeptVersion(), 2u);
        EXPECT_EQ(ReadBytes(Current() / "catalogue.json"), keptBytes);
        EXPECT_FALSE(fs::exists(ServedCatalogue::Folder(host.dataFolder()) / "staging"));
    }
}

// A data folder where nothing can be stored: the fetch ends as a refusal that says
// why, and nothing escapes it.
TEST_F(ServedCatalogueTest, ACatalogueThatCannotBeStagedIsRefusedWithTheReason) {
    Publish(ServedCatalogueOf(2, {"Alpha"}));
    // A file where the catalogue's folder would be: nothing can be made beneath it.
    std::ofstream(ServedCatalogue::Folder(host.dataFolder())) << "not a folder";
    EXPECT_EQ(Fetch(), std::nullopt);
    EXPECT_EQ(host.log().Count(Engine::LogLevel::Warning), 1u) << LogText(host.log());
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Warning, "served catalogue refused: it cannot be staged in"))
        << LogText(host.log());
    EXPECT_EQ(host.log().Count(Engine::LogLevel::Error), 0u) << LogText(host.log());
    EXPECT_EQ(ServedCatalogue::KeptVersion(), 0u);
}

TEST_F(ServedCatalogueTest, AServerThatIsDownLeavesTheBundledCatalogue) {
    ServedCatalogue::Configure(
        "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/catalogue.json",
        Keys().publicKey);
    EXPECT_EQ(Fetch(), std::nullopt);
    EXPECT_EQ(host.log().Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(host.log().Contains("served catalogue refused: the catalogue did not come"));
    EXPECT_FALSE(fs::exists(Current()));
    EXPECT_EQ(ServedCatalogue::ReadKept(host.dataFolder()), std::nullopt);
}

TEST_F(ServedCatalogueTest, AKeptCatalogueAlteredOnDiskOrSignedWithAnotherKeyIsNotShown) {
    Publish(ServedCatalogueOf(2, {"Alpha"}));
    ASSERT_TRUE(Fetch());
    ServedCatalogue::SetMainKeptVersion(0);
    std::string bytes = ReadBytes(Current() / "catalogue.json");
    bytes[bytes.find("Alpha")] = 'a';
    std::ofstream(Current() / "catalogue.json", std::ios::binary) << bytes;
    EXPECT_EQ(ServedCatalogue::ReadKept(host.dataFolder()), std::nullopt);
    EXPECT_TRUE(host.log().Contains("the kept catalogue is not used"));

    // A FIFO in place of the signature is one error, not a hang.
    fs::remove(Current() / "catalogue.json.sig");
    ASSERT_EQ(::mkfifo((Current() / "catalogue.json.sig").c_str(), 0600), 0);
    EXPECT_EQ(ServedCatalogue::ReadKept(host.dataFolder()), std::nullopt);
    EXPECT_EQ(ServedCatalogue::KeptVersion(), 0u);
}

// A kept copy that fails its check is not news the server can call unchanged: the next
// fetch asks for the catalogue whole, without its tag, and keeps it again.
TEST_F(ServedCatalogueTest, AKeptCopyThatFailsItsCheckIsFetchedAgainWhole) {
    const json catalogue = ServedCatalogueOf(2, {"Alpha"});
    struct Case {
        const char* name;
        std::function<void()> spoil;
        // What the start shows meanwhile: nothing of the kept copy, or the kept copy
        // with a placeholder for the picture that is gone.
        const char* meanwhile;
    };
    const std::vector<Case> cases{
        {"a kept picture removed", [&] { fs::remove(Current() / "pictures/main.png"); },
         "picture \"pictures/main.png\" is a placeholder until it is fetched again"},
        {"the key changed",
         [&] {
             // The author signs the same bytes with a new key; the server's tag stays.
             const auto keys = CatalogueSignature::GenerateKeyPair();
             ServedCatalogue::Configure(server.Url("/shop/catalogue.json"), keys.publicKey);
             Publish(catalogue, {.etag = "\"e2\""}, CatalogueSignature::Sign(catalogue.dump(), keys.privateKeyPem));
         },
         "the kept catalogue is not used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServedCatalogue::Configure(server.Url("/shop/catalogue.json"), Keys().publicKey);
        fs::remove_all(ServedCatalogue::Folder(host.dataFolder()));
        ServedCatalogue::SetMainKeptVersion(0);
        Publish(catalogue, {.etag = "\"e2\""});
        ASSERT_TRUE(Fetch());

        c.spoil();
        ServedCatalogue::SetMainKeptVersion(0);
        host.log().Clear();
        const bool placeholder = std::string_view(c.meanwhile).find("placeholder") != std::string_view::npos;
        EXPECT_EQ(ServedCatalogue::ReadKept(host.dataFolder()).has_value(), placeholder);
        EXPECT_TRUE(host.log().Contains(c.meanwhile)) << LogText(host.log());
        const auto records = Fetch();
        ASSERT_TRUE(records) << LogText(host.log());
        EXPECT_EQ(records->size(), 1u);
        ServedCatalogue::SetMainKeptVersion(0);
        EXPECT_TRUE(ServedCatalogue::ReadKept(host.dataFolder())) << "kept whole again";
    }
}

// The program may end at any point of a fetch: the transfer is aborted, and what was
// kept before stays the catalogue of the next start.
TEST_F(ServedCatalogueTest, EndingMidFetchAbortsAtOnceAndKeepsTheLastGoodCatalogue) {
    Publish(ServedCatalogueOf(2, {"Alpha"}));
    ASSERT_TRUE(Fetch());
    const json newer = ServedCatalogueOf(3, {"Alpha", "Gamma"});
    for (const std::string held : {"/shop/catalogue.json", "/shop/pictures/main.png"}) {
        SCOPED_TRACE(held);
        Publish(newer);
        server.Serve(held,
                     {.body = held.ends_with(".json") ? newer.dump() : picture, .fault = ServerFault::HoldAtHalf});
        const int before = server.RequestCount("GET", held);
        Engine::GameObject& owner = host.scene().CreateObject("owner");
        auto task = [&]() -> Engine::Task<> { co_await ServedCatalogue::Fetch(host.dataFolder()); };
        host.host().tasks().Start(task(), &owner);
        Testing::WaitUntil(host, [&] { return server.RequestCount("GET", held) > before; });
        ASSERT_GT(server.RequestCount("GET", held), before);

        // The owner goes as the scene goes when the program ends.
        const auto start = std::chrono::steady_clock::now();
        host.scene().Destroy(owner);
        host.RunFrames(1);
        EXPECT_EQ(host.host().tasks().RunningCount(), 0u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the abort waited";
        ServedCatalogue::SetMainKeptVersion(0);
        const auto kept = ServedCatalogue::ReadKept(host.dataFolder());
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->size(), 1u);
    }
    // A fetch after that starts clean and takes the newer one.
    Publish(newer);
    ServedCatalogue::SetMainKeptVersion(2);
    const auto records = Fetch();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 2u);
}

// The pictures a record names, as files: where its sprites' textures are read from
// ("" for a placeholder, which has no file).
std::vector<std::string> PictureFilesOf(const Addons::AddonPageData& record) {
    std::vector<std::string> files{record.ModMainImage->texture()->source()};
    for (const auto& image : record.Images) files.push_back(image->texture()->source());
    return files;
}

// Records name their pictures where they live after the swap, and a record read
// before it (an add-on page open meanwhile) still finds its own.
TEST_F(ServedCatalogueTest, RecordsNameThePicturesOfTheKeptFolderAndEarlierOnesKeepTheirs) {
    Publish(ServedCatalogueOf(2, {"Alpha"}));
    const auto first = Fetch();
    ASSERT_TRUE(first);
    for (const std::string& file : PictureFilesOf(*first->front())) {
        EXPECT_TRUE(file.starts_with(Current().string())) << file;
        EXPECT_EQ(ReadBytes(file), picture) << file;
    }

    // Edition 3 names another picture only.
    json newer = ServedCatalogueOf(3, {"Alpha", "Beta"});
    for (auto& record : newer["addons"]) {
        record["ModMainImage"] = "pictures/other.png";
        record["Images"] = {"pictures/other.png"};
    }
    const std::string other = ReadBytes(AddonPagesTesting::kAssets / "addons/castle/2.png");
    newer["PictureSha256"] = {{"pictures/other.png", ServedDigestOf(other)}};
    Publish(newer);
    server.Serve("/shop/pictures/other.png", {.body = other});
    const auto second = Fetch();
    ASSERT_TRUE(second);
    for (const auto& record : *second) {
        for (const std::string& file : PictureFilesOf(*record)) EXPECT_EQ(ReadBytes(file), other) << file;
    }
    for (const std::string& file : PictureFilesOf(*first->front()))
        EXPECT_EQ(ReadBytes(file), picture) << "the page open during the swap lost its picture " << file;
}

// A picture that does not come, or not as its digest says, is a placeholder: the rest
// of the catalogue is taken, and the next refresh fetches the picture again.
TEST_F(ServedCatalogueTest, APictureThatDoesNotComeIsAPlaceholderUntilTheNextRefresh) {
    const std::string other = ReadBytes(AddonPagesTesting::kAssets / "addons/castle/2.png");
    struct Case {
        const char* name;
        Testing::ServedFile served;
        bool digest;
        const char* reason;
        // How long each file of the fetch may take to come.
        std::chrono::milliseconds time = std::chrono::seconds(60);
    };
    const std::vector<Case> cases{
        {"not there", {.status = 404}, true, "did not come: HTTP status 404"},
        {"other bytes", {.body = picture}, true, "do not have the catalogue's SHA-256"},
        {"no digest", {.body = other}, false, "gives no SHA-256"},
        {"trickling",
         {.body = other, .trickleChunk = 1, .tricklePause = std::chrono::milliseconds(20)},
         true,
         "did not come within 300 ms",
         std::chrono::milliseconds(300)},
    };
    std::uint64_t version = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A first start: nothing kept whose pictures could stand in.
        fs::remove_all(ServedCatalogue::Folder(host.dataFolder()));
        ServedCatalogue::SetMainKeptVersion(0);
        json catalogue = ServedCatalogueOf(++version, {"Alpha", "Beta"});
        catalogue["addons"][1]["ModMainImage"] = "pictures/other.png";
        if (c.digest) catalogue["PictureSha256"]["pictures/other.png"] = ServedDigestOf(other);
        Publish(catalogue, {.etag = "\"e" + std::to_string(version) + "\""});
        server.Serve("/shop/pictures/other.png", c.served);
        ServedCatalogue::SetLimits({.transferTime = c.time});
        host.log().Clear();
        const auto records = Fetch();
        ServedCatalogue::SetLimits({});
        ASSERT_TRUE(records) << LogText(host.log());
        ASSERT_EQ(records->size(), 2u);
        EXPECT_EQ(host.log().Count(Engine::LogLevel::Warning), 1u) << LogText(host.log());
        EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Warning, "picture \"pictures/other.png\" is a placeholder"));
        EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Warning, c.reason)) << LogText(host.log());
        EXPECT_EQ((*records)[1]->ModMainImage->texture()->source(), "") << "a placeholder";
        EXPECT_EQ(ReadBytes((*records)[1]->Images.front()->texture()->source()), picture) << "the others are shown";
        EXPECT_EQ(ReadBytes((*records)[0]->ModMainImage->texture()->source()), picture);
        EXPECT_FALSE(fs::exists(Current() / "pictures/other.png") && c.digest && c.served.status != 200)
            << "a picture that did not come is not kept";

        // The next start shows the kept catalogue with its placeholder, and its refresh
        // (the catalogue itself unchanged: 304) fetches the picture again.
        ServedCatalogue::SetMainKeptVersion(0);
        const auto kept = ServedCatalogue::ReadKept(host.dataFolder());
        ASSERT_TRUE(kept);
        EXPECT_EQ((*kept)[1]->ModMainImage->texture()->source(), "");
        if (!c.digest) continue;  // nothing can be shown until the catalogue names its digest
        server.Serve("/shop/pictures/other.png", {.body = other});
        const auto mended = Fetch();
        ASSERT_TRUE(mended) << LogText(host.log());
        EXPECT_TRUE(host.log().Contains("has not changed"));
        EXPECT_EQ(ReadBytes((*mended)[1]->ModMainImage->texture()->source()), other);
        EXPECT_EQ(Fetch(), std::nullopt) << "nothing left to mend";
    }
}

// A newer catalogue that comes while the list is on screen changes nothing under the
// user's finger; the list shows it the next time it is opened.
TEST(ServedCatalogueListTest, ANewerCatalogueArrivingWhileTheListIsShownComesWithTheNextOpening) {
    Testing::FaultServer server;
    const std::string body = ServedCatalogueOf(5, {"Served One", "Served Two"}).dump();
    server.Serve("/catalogue.json", {.body = body, .fault = ServerFault::HoldBeforeHeaders});
    server.Serve("/catalogue.json.sig", {.body = CatalogueSignature::Sign(body, Keys().privateKeyPem)});
    server.Serve("/pictures/main.png", {.body = ReadBytes(AddonPagesTesting::kAssets / "addons/castle/1.png")});
    ServedCatalogue::SetMainKeptVersion(0);
    ServedCatalogue::Configure(server.Url("/catalogue.json"), Keys().publicKey);
    struct Unconfigure {
        ~Unconfigure() {
            ServedCatalogue::Configure({}, {});
            ServedCatalogue::SetMainKeptVersion(0);
        }
    } unconfigure;
    AddonPagesTesting::AddonScene scene;
    scene.Tap("Add-ons");
    auto& page = scene.Top<Addons::AddonsListPage>();
    const std::size_t bundled = page.ShownCount();
    ASSERT_GT(bundled, 0u);
    EXPECT_FALSE(scene.Shows("Served One"));

    auto& filler = *scene.host.scene().Find("AddonPages/AddonsList")->GetComponent<Addons::AddonDataFiller>();
    server.Release();
    Testing::WaitUntil(scene.host, [&] { return filler.HasPendingCatalogue(); });
    ASSERT_TRUE(filler.HasPendingCatalogue());
    EXPECT_EQ(page.ShownCount(), bundled);
    EXPECT_FALSE(scene.Shows("Served One"));

    scene.TapNamed("backButton");
    scene.Tap("Add-ons");
    EXPECT_EQ(scene.Top<Addons::AddonsListPage>().ShownCount(), 2u);
    EXPECT_TRUE(scene.Shows("Served One"));
    EXPECT_FALSE(filler.HasPendingCatalogue());
}

}  // namespace
