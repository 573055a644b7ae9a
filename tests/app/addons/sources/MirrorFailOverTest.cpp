// A served catalogue with mirrors, against real servers: the catalogue, its pictures
// and its files come from a mirror when the catalogue's own server is stopped, a
// mirror that serves other bytes is passed over, a partial file is never continued
// from another server, and an end that races a fail-over is clean.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../AddonLoaderFixture.h"
#include "../page/AddonScene.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/sources/Mirrors.h"
#include "engine/platform/Sha256.h"
#include "support/FaultServer.h"

namespace {

namespace fs = std::filesystem;
using Addons::CatalogueSignature;
using Addons::ServedCatalogue;
using AddonsTesting::Body;
using AddonsTesting::ReadFile;
using nlohmann::json;
using Testing::FaultServer;
using Testing::ServedFile;
using Testing::ServerFault;

const CatalogueSignature::KeyPair& Keys() {
    static const CatalogueSignature::KeyPair keys = CatalogueSignature::GenerateKeyPair();
    return keys;
}

std::string DigestOf(const std::string& bytes) {
    Engine::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishHex();
}

const std::string& Picture() {
    static const std::string picture = ReadFile(AddonPagesTesting::kAssets / "addons/castle/1.png");
    return picture;
}

const std::string kFile = Body(64 * 1024);

class MirrorFailOverTest : public AddonsTesting::AddonLoaderFixture {
protected:
    MirrorFailOverTest() {
        ServedCatalogue::SetLimits({});
        ServedCatalogue::SetMainKeptVersion(0);
        ServedCatalogue::Configure(CatalogueUrl(), Keys().publicKey);
        loader->FileLoader().LoaderSettings().retryDelays = {};
    }
    ~MirrorFailOverTest() override {
        ServedCatalogue::Configure({}, {});
        ServedCatalogue::SetMainKeptVersion(0);
    }

    // The first server's addresses, which stay when it is stopped.
    const std::string& CatalogueUrl() const { return catalogueUrl; }
    const std::string& FileUrl() const { return fileUrl; }
    std::string MirrorBase(const FaultServer& server) const { return server.Url("/copy/"); }

    // Edition `version`, listing the two mirrors; its one record's file is on the server.
    json Edition(std::uint64_t version) const {
        json record = AddonPagesTesting::Record("Castle " + std::to_string(version), 1, 0, "", "castle.mcaddon");
        record["ModMainImage"] = "pictures/main.png";
        record["Images"] = {"pictures/main.png"};
        record["IsLoadFromServer"] = true;
        record["ServerPathToMod"] = FileUrl();
        record["Sha256"] = DigestOf(kFile);
        return {{"Version", version},
                {"addons", {record}},
                {"PictureSha256", {{"pictures/main.png", DigestOf(Picture())}}},
                {"Mirrors", {MirrorBase(*mirror), MirrorBase(*third)}}};
    }

    // What a copy of the published folder serves under `prefix`; a bad copy serves
    // other bytes under the same names (and a signature of its own catalogue with
    // another key).
    static void Publish(FaultServer& server, const std::string& prefix, const json& catalogue, bool bad = false) {
        const std::string bytes = catalogue.dump();
        const std::string key = bad ? CatalogueSignature::GenerateKeyPair().privateKeyPem : Keys().privateKeyPem;
        server.Serve(prefix + "catalogue.json", {.body = bytes});
        server.Serve(prefix + "catalogue.json.sig", {.body = CatalogueSignature::Sign(bytes, key)});
        server.Serve(prefix + "pictures/main.png", {.body = bad ? Picture().substr(1) : Picture()});
        server.Serve(prefix + "castle.mcaddon", {.body = bad ? Body(kFile.size(), 'q') : kFile});
    }

    std::optional<ServedCatalogue::Records> Fetch() {
        std::optional<std::optional<ServedCatalogue::Records>> result;
        auto task = [&]() -> Engine::Task<> { result = co_await ServedCatalogue::Fetch(host.dataFolder()); };
        host.host().tasks().Start(task());
        Testing::WaitUntil(
            host, [&] { return result.has_value(); }, kPatience);
        EXPECT_TRUE(result) << "the fetch did not end";
        return result ? *result : std::nullopt;
    }

    std::optional<LoadResult> GetFile(const std::string& sha256) {
        loader->IsLoadFromServer = true;
        loader->ServerPathToMod = FileUrl();
        loader->Sha256 = sha256;
        loader->AddonLoad();
        return RunUntilEnd(ends.size() + 1);
    }

    fs::path Stored() { return DataFolder() / "castle.mcaddon"; }
    fs::path ChoiceFile() const { return ServedCatalogue::Folder(host.dataFolder()) / "mirror"; }

    std::unique_ptr<FaultServer> own = std::make_unique<FaultServer>();
    std::unique_ptr<FaultServer> mirror = std::make_unique<FaultServer>();
    std::unique_ptr<FaultServer> third = std::make_unique<FaultServer>();
    const std::string catalogueUrl = own->Url("/shop/catalogue.json");
    const std::string fileUrl = own->Url("/shop/castle.mcaddon");
};

TEST_F(MirrorFailOverTest, WithTheFirstServerStoppedTheCatalogueAPictureAndAFileComeFromTheMirror) {
    Publish(*own, "/shop/", Edition(2));
    ASSERT_TRUE(Fetch());  // the kept edition names the mirrors
    EXPECT_EQ(mirror->Requests(), std::vector<std::string>{});

    const std::string mirrorBase = MirrorBase(*mirror);
    Publish(*mirror, "/copy/", Edition(3));
    own.reset();  // stopped: its port refuses
    const auto records = Fetch();
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[0]->AddonName.front().Item, "Castle 3");
    EXPECT_EQ(ReadFile(ServedCatalogue::Folder(host.dataFolder()) / "current/pictures/main.png"), Picture());
    EXPECT_TRUE(host.log().Contains("catalogue.json and its signature came from mirror 1 " + mirrorBase));
    EXPECT_TRUE(host.log().Contains("picture \"pictures/main.png\" came from mirror 1 " + mirrorBase));
    EXPECT_EQ(ReadFile(ChoiceFile()).substr(0, mirrorBase.size() + 1), mirrorBase + "\n") << "remembered";

    // The file: the mirror is tried first now, and the manifest knows the copy by the
    // record's own address.
    ASSERT_EQ(GetFile(DigestOf(kFile)), LoadResult::Success);
    EXPECT_EQ(ReadFile(Stored()), kFile);
    EXPECT_TRUE(host.log().Contains("castle.mcaddon came from mirror 1 " + mirrorBase));
    EXPECT_TRUE(AddonManifest::ForFolder(DataFolder())->IsCopyOf("castle.mcaddon", FileUrl(), DigestOf(kFile)));
    EXPECT_EQ(mirror->RequestCount("GET", "/copy/castle.mcaddon"), 1);

    // A file the catalogue gives no SHA-256 for comes from the catalogue's own address
    // only: nothing would tell a mirror's other bytes.
    fs::remove(Stored());
    EXPECT_EQ(GetFile(""), LoadResult::ConnectionError);
    EXPECT_EQ(mirror->RequestCount("GET", "/copy/castle.mcaddon"), 1);
    EXPECT_FALSE(fs::exists(Stored()));
}

TEST_F(MirrorFailOverTest, ASourceTheUserAddedFailsOverToItsOwnMirrors) {
    // A source of its own, beside the application's catalogue, with its own folder and
    // the same two mirrors under another path.
    const std::string shelfUrl = own->Url("/shelf/catalogue.json");
    auto edition = [&](std::uint64_t version) {
        json catalogue = Edition(version);
        catalogue["Name"] = "Shelf";
        catalogue["Mirrors"] = {mirror->Url("/shelf-copy/"), third->Url("/shelf-copy/")};
        return catalogue;
    };
    Publish(*own, "/shelf/", edition(2));
    ServedCatalogue shelf(shelfUrl, Keys().publicKey, host.dataFolder() / "sources" / "shelf");
    auto fetch = [&] {
        std::optional<std::optional<ServedCatalogue::Records>> result;
        auto task = [&]() -> Engine::Task<> { result = co_await shelf.Fetch(); };
        host.host().tasks().Start(task());
        Testing::WaitUntil(
            host, [&] { return result.has_value(); }, kPatience);
        EXPECT_TRUE(result) << "the fetch did not end";
        return result ? *result : std::nullopt;
    };
    ASSERT_TRUE(fetch());
    EXPECT_EQ(shelf.name(), "Shelf");

    Publish(*mirror, "/shelf-copy/", edition(3));
    own.reset();
    const auto records = fetch();
    ASSERT_TRUE(records) << shelf.lastRefusal();
    EXPECT_EQ((*records)[0]->AddonName.front().Item, "Castle 3");
    EXPECT_TRUE(
        host.log().Contains("catalogue.json and its signature came from mirror 1 " + mirror->Url("/shelf-copy/")));
    EXPECT_TRUE(fs::exists(host.dataFolder() / "sources" / "shelf" / "mirror")) << "remembered in its own folder";
    EXPECT_FALSE(fs::exists(ChoiceFile())) << "the application's catalogue keeps no choice of the source's";
}

TEST_F(MirrorFailOverTest, AMirrorThatServesOtherBytesIsPassedOverForTheNext) {
    Publish(*own, "/shop/", Edition(2));
    ASSERT_TRUE(Fetch());
    own.reset();

    // The first mirror's catalogue is signed with another key: the third's is taken.
    Publish(*mirror, "/copy/", Edition(3), true);
    Publish(*third, "/copy/", Edition(3));
    auto records = Fetch();
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[0]->AddonName.front().Item, "Castle 3");
    EXPECT_TRUE(host.log().Contains("catalogue.json and its signature did not come from mirror 1"));
    EXPECT_TRUE(host.log().Contains("catalogue.json and its signature came from mirror 2 " + MirrorBase(*third)));

    // Next edition: the first mirror's catalogue is good but its picture and file are
    // not. Its own catalogue's signature is good, so it serves that; the picture
    // comes from the third.
    Publish(*mirror, "/copy/", Edition(4), true);
    mirror->Serve("/copy/catalogue.json", {.body = Edition(4).dump()});
    mirror->Serve("/copy/catalogue.json.sig",
                  {.body = CatalogueSignature::Sign(Edition(4).dump(), Keys().privateKeyPem)});
    third->Serve("/copy/catalogue.json", {.status = 503});
    records = Fetch();
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[0]->AddonName.front().Item, "Castle 4");
    EXPECT_EQ(ReadFile(ServedCatalogue::Folder(host.dataFolder()) / "current/pictures/main.png"), Picture());
    EXPECT_TRUE(host.log().Contains("picture \"pictures/main.png\" did not come from mirror 1 " + MirrorBase(*mirror) +
                                    " (wrong bytes: its bytes do not have the catalogue's SHA-256)"));
    EXPECT_TRUE(host.log().Contains("picture \"pictures/main.png\" came from mirror 2"));

    // The file: the third (remembered) has gone bad too, the first still is: nothing is
    // stored, and the user hears the file came damaged.
    third->Serve("/copy/castle.mcaddon", {.body = Body(kFile.size(), 'z')});
    EXPECT_EQ(GetFile(DigestOf(kFile)), LoadResult::FileDamaged);
    EXPECT_FALSE(fs::exists(Stored()));
    EXPECT_EQ(third->RequestCount("GET", "/copy/castle.mcaddon"), 1);
    EXPECT_EQ(mirror->RequestCount("GET", "/copy/castle.mcaddon"), 1);
    // The first mirror mended: its copy is taken after the third's is refused.
    mirror->Serve("/copy/castle.mcaddon", {.body = kFile});
    EXPECT_EQ(GetFile(DigestOf(kFile)), LoadResult::Success);
    EXPECT_EQ(ReadFile(Stored()), kFile);
}

TEST_F(MirrorFailOverTest, APartialFileIsNeverContinuedFromAnotherServer) {
    Publish(*own, "/shop/", Edition(2));
    ASSERT_TRUE(Fetch());
    // Both give the file the same strong tag; the first cuts its body half-way.
    const ServedFile same{.body = kFile, .ranges = true, .etag = "\"castle-1\""};
    ServedFile cut = same;
    cut.cuts = {kFile.size() / 2};
    own->Serve("/shop/castle.mcaddon", cut);
    mirror->Serve("/copy/castle.mcaddon", same);
    ASSERT_EQ(GetFile(DigestOf(kFile)), LoadResult::Success);
    EXPECT_EQ(ReadFile(Stored()), kFile);
    EXPECT_EQ(own->RequestCount("GET", "/shop/castle.mcaddon"), 1);
    const std::vector<std::pair<std::string, std::string>> whole{{"", ""}};
    EXPECT_EQ(mirror->RangeRequests(), whole) << "the mirror was asked for the whole file";
    EXPECT_EQ(loader->FileLoader().RunningRequest()->ResumedBytes(), 0u);
    EXPECT_FALSE(fs::exists(Engine::WebRequest::TemporaryPathFor(Stored())));
}

// Every end that can meet a fail-over half-way: the stop button, the page (the
// loader's object) going, the program ending with the catalogue's fetch on a mirror.
TEST_F(MirrorFailOverTest, AnEndRacingAFailOverIsClean) {
    Publish(*own, "/shop/", Edition(2));
    ASSERT_TRUE(Fetch());
    own.reset();
    Publish(*mirror, "/copy/", Edition(3));
    mirror->Serve("/copy/castle.mcaddon", {.body = kFile, .fault = ServerFault::HoldAtHalf});

    // Stopped while the mirror sends.
    loader->IsLoadFromServer = true;
    loader->ServerPathToMod = FileUrl();
    loader->Sha256 = DigestOf(kFile);
    loader->AddonLoad();
    RunUntil([&] { return mirror->RequestCount("GET", "/copy/castle.mcaddon") == 1; });
    loader->StopLoadingAddon();
    EXPECT_EQ(RunUntilEnd(), LoadResult::Abort);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(third->RequestCount("GET", "/copy/castle.mcaddon"), 0) << "an abort is no fail-over";
    EXPECT_FALSE(fs::exists(Stored()));

    // The loader's object destroyed while the mirror sends.
    loader->AddonLoad();
    RunUntil([&] { return mirror->RequestCount("GET", "/copy/castle.mcaddon") == 2; });
    host.scene().Destroy(loader->gameObject());
    host.RunFrames(2);
    EXPECT_FALSE(fs::exists(Stored()));

    // The catalogue's fetch dropped (the program ends) while its picture comes from the mirror.
    mirror->Serve("/copy/pictures/main.png", {.body = Picture(), .fault = ServerFault::HoldAtHalf});
    Engine::GameObject& owner = host.scene().CreateObject("owner");
    auto task = [&]() -> Engine::Task<> { co_await ServedCatalogue::Fetch(host.dataFolder()); };
    host.host().tasks().Start(task(), &owner);
    RunUntil([&] { return mirror->RequestCount("GET", "/copy/pictures/main.png") == 1; });
    host.scene().Destroy(owner);
    host.RunFrames(1);
    EXPECT_EQ(host.host().tasks().RunningCount(), 0u);
    EXPECT_FALSE(fs::exists(ServedCatalogue::Folder(host.dataFolder()) / "staging" / "pictures" / "main.png"));
    ServedCatalogue::SetMainKeptVersion(0);
    const auto kept = ServedCatalogue::ReadKept(host.dataFolder());
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[0]->AddonName.front().Item, "Castle 2");
}

}  // namespace
