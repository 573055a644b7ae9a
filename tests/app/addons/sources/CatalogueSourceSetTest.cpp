// The sources a user adds: each way an addition ends, the kept copy offline, and a
// source removed while its catalogue or one of its add-ons is being fetched.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "../page/AddonScene.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/addons/queue/DownloadQueue.h"
#include "app/addons/sources/CatalogueSourceSet.h"
#include "app/addons/sources/SourceActions.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using Addons::CatalogueSignature;
using Addons::CatalogueSourceSet;
using Addons::ServedCatalogue;
using Outcome = CatalogueSourceSet::Outcome;
using nlohmann::json;

std::string SourceBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const CatalogueSignature::KeyPair& SourceKeys() {
    static const CatalogueSignature::KeyPair keys = CatalogueSignature::GenerateKeyPair();
    return keys;
}

std::string SourceDigest(const std::string& bytes) {
    Engine::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishHex();
}

const std::string& SourcePicture() {
    static const std::string picture = SourceBytes(AddonPagesTesting::kAssets / "addons/castle/1.png");
    return picture;
}

// A catalogue named `name` whose records are fetched from `files` (a base address).
json SourceCatalogue(const std::string& name, std::uint64_t version, const std::vector<std::string>& files,
                     const std::string& filesBase) {
    json addons = json::array();
    for (const std::string& file : files) {
        json record = AddonPagesTesting::Record(file, 1, 0, "", file);
        record["ModMainImage"] = "pictures/main.png";
        record["Images"] = {"pictures/main.png"};
        record["IsLoadFromServer"] = true;
        record["ServerPathToMod"] = filesBase + file;
        addons.push_back(record);
    }
    json catalogue = {{"Version", version},
                      {"addons", addons},
                      {"PictureSha256", {{"pictures/main.png", SourceDigest(SourcePicture())}}}};
    if (!name.empty()) catalogue["Name"] = name;
    return catalogue;
}

class CatalogueSourceSetTest : public ::testing::Test {
protected:
    CatalogueSourceSetTest() {
        CatalogueSourceSet::ForgetAll();
        ServedCatalogue::SetLimits({});
    }
    ~CatalogueSourceSetTest() override {
        CatalogueSourceSet::ForgetAll();
        ServedCatalogue::SetLimits({});
    }

    void Publish(const std::string& path, const json& catalogue, Testing::ServedFile file = {},
                 const std::string& privateKey = SourceKeys().privateKeyPem) {
        file.body = catalogue.dump();
        server.Serve(path, file);
        server.Serve(path + ".sig", {.body = CatalogueSignature::Sign(file.body, privateKey)});
        server.Serve(path.substr(0, path.find_last_of('/') + 1) + "pictures/main.png", {.body = SourcePicture()});
    }

    fs::path Data() { return host.host().paths().persistentDataPath; }
    std::shared_ptr<CatalogueSourceSet> Sources() { return CatalogueSourceSet::ForFolder(Data()); }

    template <class T>
    T Run(Engine::Task<T> task) {
        std::optional<T> result;
        auto wrapper = [&](Engine::Task<T> inner) -> Engine::Task<> { result = co_await std::move(inner); };
        host.host().tasks().Start(wrapper(std::move(task)));
        Testing::WaitUntil(host, [&] { return result.has_value(); });
        EXPECT_TRUE(result) << "the task did not end";
        return result ? *result : T{};
    }

    // Every folder under DATA/sources (not the list file).
    std::vector<fs::path> SourceFolders() {
        std::vector<fs::path> folders;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(Data() / "sources", ignored)) {
            if (entry.is_directory()) folders.push_back(entry.path());
        }
        return folders;
    }

    Testing::TestHost host;
    Testing::FaultServer server;
};

TEST_F(CatalogueSourceSetTest, AnAddedSourceIsKeptWithItsNameAndShowsOfflineAtTheNextStart) {
    Publish("/two/catalogue.json", SourceCatalogue("Second Shelf", 1, {"a.mcaddon", "b.mcaddon"}, server.Url("/f/")));
    const auto added = Run(Sources()->Add(server.Url("/two/catalogue.json"), SourceKeys().publicKey));
    ASSERT_EQ(added.outcome, Outcome::Added) << added.detail;
    EXPECT_EQ(added.name, "Second Shelf");
    EXPECT_EQ(added.records, 2u);
    const auto listed = Addons::CatalogueSources::Read(Data());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Second Shelf");
    EXPECT_TRUE(fs::exists(Data() / "sources" / listed[0].FolderName() / "current" / "catalogue.json"));

    // The next start, with the server gone: the kept copy, checked again.
    server.Serve("/two/catalogue.json", {.status = 503});
    CatalogueSourceSet::ForgetAll();
    auto again = Sources();
    ASSERT_EQ(again->Sources().size(), 1u);
    EXPECT_EQ(again->Sources()[0].records.size(), 2u);
    EXPECT_EQ(again->Sources()[0].served->name(), "Second Shelf");
    EXPECT_FALSE(Run(again->Refresh(server.Url("/two/catalogue.json")))) << "a refused refresh keeps what it had";
    EXPECT_EQ(again->Sources()[0].records.size(), 2u);

    // A name the catalogue does not give is its server's; off and on are kept.
    Publish("/three/catalogue.json", SourceCatalogue("", 1, {"c.mcaddon"}, server.Url("/f/")));
    const auto unnamed = Run(again->Add(server.Url("/three/catalogue.json"), SourceKeys().publicKey));
    ASSERT_EQ(unnamed.outcome, Outcome::Added) << unnamed.detail;
    EXPECT_EQ(unnamed.name, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_TRUE(again->SetEnabled(server.Url("/three/catalogue.json"), false));
    EXPECT_FALSE(Addons::CatalogueSources::Read(Data())[1].enabled);
}

TEST_F(CatalogueSourceSetTest, EveryRefusalIsSaidAndLeavesNeitherAListedSourceNorAFolder) {
    const std::string url = server.Url("/shop/catalogue.json");
    struct Case {
        const char* name;
        std::function<void()> serve;
        std::string url;
        std::string key;
        Outcome outcome;
        std::vector<std::string> others = {};
    };
    const std::string good = SourceKeys().publicKey;
    const json catalogue = SourceCatalogue("Shop", 1, {"a.mcaddon"}, server.Url("/f/"));
    const std::vector<Case> cases{
        {"an address that is not http", [] {}, "ftp://127.0.0.1/catalogue.json", good, Outcome::BadAddress},
        {"an address with user info", [] {}, "http://me:pw@127.0.0.1/catalogue.json", good, Outcome::BadAddress},
        {"an address that names no file", [] {}, server.Url("/shop/"), good, Outcome::BadAddress},
        {"a text that is no key", [] {}, url, "not a key", Outcome::BadKey},
        {"the application's own catalogue", [] {}, url, good, Outcome::AlreadyThere, {url}},
        {"a signature of another key",
         [&] { Publish("/shop/catalogue.json", catalogue, {}, CatalogueSignature::GenerateKeyPair().privateKeyPem); },
         url, good, Outcome::BadSignature},
        {"a catalogue that is not one",
         [&] {
             server.Serve("/shop/catalogue.json", {.body = "[1, 2"});
             server.Serve("/shop/catalogue.json.sig",
                          {.body = CatalogueSignature::Sign("[1, 2", SourceKeys().privateKeyPem)});
         },
         url, good, Outcome::BadCatalogue},
        {"an address that is not there", [&] { server.Serve("/shop/catalogue.json", {.status = 404}); }, url, good,
         Outcome::Unreachable},
        {"a server that never answers",
         [&] {
             Publish("/shop/catalogue.json", catalogue, {.fault = Testing::ServerFault::HoldBeforeHeaders});
             ServedCatalogue::SetLimits({.transferTime = std::chrono::seconds(1)});
         },
         url, good, Outcome::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        const auto result = Run(Sources()->Add(c.url, c.key, c.others));
        ServedCatalogue::SetLimits({});
        EXPECT_EQ(result.outcome, c.outcome) << result.detail;
        EXPECT_FALSE(result.detail.empty());
        EXPECT_TRUE(Sources()->Sources().empty());
        EXPECT_TRUE(Addons::CatalogueSources::Read(Data()).empty());
        EXPECT_TRUE(SourceFolders().empty()) << "nothing half-written stays";
        EXPECT_FALSE(Addons::AddResultText(result).empty());
        EXPECT_NE(Addons::AddResultText(result).front().Item, Addons::AddResultText({}).front().Item)
            << "the message is not the one of success";
    }
    server.Release();
}

TEST_F(CatalogueSourceSetTest, ASourceRemovedWhileItsCatalogueComesLeavesNoFolderBehind) {
    Publish("/two/catalogue.json", SourceCatalogue("Two", 1, {"a.mcaddon"}, server.Url("/f/")));
    const std::string url = server.Url("/two/catalogue.json");
    ASSERT_EQ(Run(Sources()->Add(url, SourceKeys().publicKey)).outcome, Outcome::Added);
    // A newer edition whose picture is held half-way: the refresh waits on it.
    json newer = SourceCatalogue("Two", 2, {"a.mcaddon", "b.mcaddon"}, server.Url("/f/"));
    Publish("/two/catalogue.json", newer);
    server.Serve("/two/pictures/main.png", {.body = SourcePicture(), .fault = Testing::ServerFault::HoldAtHalf});
    std::optional<bool> refreshed;
    auto refresh = [&]() -> Engine::Task<> { refreshed = co_await Sources()->Refresh(url); };
    host.host().tasks().Start(refresh());
    Testing::WaitUntil(host, [&] { return server.RequestCount("GET", "/two/pictures/main.png") > 1; });
    const fs::path folder = Data() / "sources" / Sources()->Sources()[0].source.FolderName();
    ASSERT_TRUE(fs::exists(folder / "staging"));
    EXPECT_EQ(Sources()->Remove(url).size(), 1u);
    EXPECT_FALSE(fs::exists(folder));
    server.Release();
    Testing::WaitUntil(host, [&] { return refreshed.has_value(); });
    ASSERT_TRUE(refreshed);
    EXPECT_FALSE(*refreshed);
    EXPECT_FALSE(fs::exists(folder)) << "the fetch wrote nothing after the removal";
    EXPECT_TRUE(Addons::CatalogueSources::Read(Data()).empty());
}

TEST_F(CatalogueSourceSetTest, ASourceRemovedWhileOneOfItsAddonsIsFetchedEndsThatFetchCleanly) {
    const std::string body(64 * 1024, 'x');
    server.Serve("/f/a.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    server.Serve("/f/b.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    server.Serve("/f/other.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    Publish("/two/catalogue.json", SourceCatalogue("Two", 1, {"a.mcaddon", "b.mcaddon"}, server.Url("/f/")));
    const std::string url = server.Url("/two/catalogue.json");
    ASSERT_EQ(Run(Sources()->Add(url, SourceKeys().publicKey)).outcome, Outcome::Added);

    auto queue = std::make_shared<Addons::DownloadQueue>(Data());
    host.settings().SetInt(Addons::DownloadQueue::MaxRunningSetting, 2);
    queue->Resume();
    // One running, one waiting, and one of another source that goes on.
    ASSERT_TRUE(queue->Add({"other.mcaddon", server.Url("/f/other.mcaddon"), ""}));
    ASSERT_TRUE(queue->Add({"a.mcaddon", server.Url("/f/a.mcaddon"), ""}));
    ASSERT_TRUE(queue->Add({"b.mcaddon", server.Url("/f/b.mcaddon"), ""}));
    Testing::WaitUntil(host, [&] {
        const auto* item = queue->Find("a.mcaddon");
        return item && item->progress >= 0.5f;
    });
    Addons::RemoveSource(url, queue.get(), nullptr);
    EXPECT_EQ(queue->Find("a.mcaddon"), nullptr);
    EXPECT_EQ(queue->Find("b.mcaddon"), nullptr);
    ASSERT_NE(queue->Find("other.mcaddon"), nullptr);
    Testing::WaitUntil(host, [&] { return !fs::exists(Engine::WebRequest::TemporaryPathFor(Data() / "a.mcaddon")); });
    server.Release();
    Testing::WaitUntil(host, [&] { return queue->Find("other.mcaddon") == nullptr; });
    EXPECT_TRUE(SourceBytes(Data() / "other.mcaddon") == body) << "the other source's add-on is stored whole";
    EXPECT_FALSE(fs::exists(Data() / "a.mcaddon"));
    EXPECT_FALSE(fs::exists(Data() / "b.mcaddon"));
    EXPECT_TRUE(Sources()->Sources().empty());
}

}  // namespace
