// The digest of a fetched copy whose record gives none: worked out after "ready", off
// the main thread, and written into the manifest only while the entry still names the
// file that was read; every way the entry can change while the digest runs (the file
// deleted, fetched again, replaced outside), and the program ending, leave no wrong one.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "AddonLoaderFixture.h"
#include "app/addons/AddonManifest.h"
#include "engine/platform/DiskAccess.h"
#include "engine/platform/Sha256.h"
#include "support/FaultServer.h"

using namespace AddonsTesting;

namespace LaterDigestTesting {

std::string DigestOf(const std::string& text) {
    Engine::Sha256 digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

// Holds every read until the test releases it: the digest is then known to be running.
class HeldReads final : public Engine::DiskAccess {
public:
    long long Read(int fd, void* data, std::size_t size) override {
        std::unique_lock lock(_mutex);
        ++_held;
        _changed.wait(lock, [&] { return _released; });
        lock.unlock();
        return DiskAccess::Read(fd, data, size);
    }
    int Held() {
        std::lock_guard lock(_mutex);
        return _held;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _held = 0;
    bool _released = false;
};

// The digest the manifest file on disk keeps for the copy; nullopt when it has no entry.
std::optional<std::string> StoredDigest(const fs::path& folder) {
    const nlohmann::json root = nlohmann::json::parse(ReadFile(folder / AddonManifest::FileName));
    for (const auto& item : root["files"]) {
        if (item["FileName"] == "castle.mcaddon") return item["Sha256"].get<std::string>();
    }
    return std::nullopt;
}

const std::string Whole = Body(96 * 1024);
const std::string Other = Body(64 * 1024, 'q');

class LaterDigestTest : public AddonLoaderFixture {
protected:
    LaterDigestTest() {
        manifest->SetDigestDisk(disk);
        server.Serve("/castle.mcaddon", {.body = Whole});
        loader->IsLoadFromServer = true;
        loader->ServerPathToMod = server.Url("/castle.mcaddon");
        loader->OnModLoadEnd.SubscribeUnbound([this](LoadResult) {
            const AddonManifest::Entry* entry = manifest->Find("castle.mcaddon");
            digestsAtReady.push_back(entry ? entry->Sha256 : "no entry");
        });
    }
    // A failing test must not leave the worker held while the host waits for it.
    ~LaterDigestTest() override { disk->Release(); }

    fs::path Final() { return DataFolder() / "castle.mcaddon"; }
    // Fetches the file; its digest is then held.
    void FetchHeld() {
        loader->AddonLoad();
        ASSERT_EQ(RunUntilEnd(ends.size() + 1), LoadResult::Success);
        RunUntil([&] { return disk->Held() > 0; });
        EXPECT_TRUE(manifest->IsDigesting());
    }

public:
    // What "Delete" on "My add-ons" does.
    void Delete() {
        fs::remove(Final());
        manifest->Forget("castle.mcaddon");
    }
    // An update of another size: the new copy gets its own digest, never the old one's.
    void FetchAgain() {
        server.Serve("/castle.mcaddon", {.body = Other});
        loader->AddonLoad();
        ASSERT_EQ(RunUntilEnd(ends.size() + 1), LoadResult::Success);
        ASSERT_EQ(ReadFile(Final()), Other);
    }
    // Bytes of the same size written outside the application: the digest would be theirs.
    void ReplaceOutside() {
        const auto written = fs::last_write_time(Final());
        WriteFile(Final(), std::string(Whole.size(), 'x'));
        // Later whatever the step of the file system's clock, as any later write is.
        fs::last_write_time(Final(), written + std::chrono::seconds(1));
    }

protected:
    Testing::FaultServer server;
    std::shared_ptr<AddonManifest> manifest = AddonManifest::ForFolder(DataFolder());
    std::shared_ptr<HeldReads> disk = std::make_shared<HeldReads>();
    std::vector<std::string> digestsAtReady;
};

TEST_F(LaterDigestTest, ACopyWithoutARecordDigestIsReadyBeforeItsDigestWhichComesAfter) {
    FetchHeld();
    // "Ready" came while the digest could not have been worked out.
    EXPECT_EQ(digestsAtReady, std::vector<std::string>{""});
    EXPECT_EQ(manifest->Find("castle.mcaddon")->Sha256, "");
    disk->Release();
    RunUntil([&] { return !manifest->IsDigesting(); });
    EXPECT_EQ(manifest->Find("castle.mcaddon")->Sha256, DigestOf(Whole));
    EXPECT_EQ(StoredDigest(DataFolder()), DigestOf(Whole)) << "written to the manifest file";
}

struct ChangeCase {
    const char* name;
    void (LaterDigestTest::*change)();
    // The digest the entry ends with; nullopt: no entry.
    std::optional<std::string> expected;
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

class LaterDigestChangeTest : public LaterDigestTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LaterDigestChangeTest, AnEntryThatChangesWhileItsDigestRunsKeepsNoWrongDigest) {
    FetchHeld();
    (this->*GetParam().change)();
    disk->Release();
    RunUntil([&] { return !manifest->IsDigesting(); });
    const AddonManifest::Entry* entry = manifest->Find("castle.mcaddon");
    ASSERT_EQ(entry != nullptr, GetParam().expected.has_value());
    if (entry) {
        EXPECT_EQ(entry->Sha256, *GetParam().expected);
    }
    EXPECT_EQ(StoredDigest(DataFolder()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, LaterDigestChangeTest,
                         ::testing::Values(ChangeCase{"Deleted", &LaterDigestTest::Delete, std::nullopt},
                                           ChangeCase{"FetchedAgain", &LaterDigestTest::FetchAgain, DigestOf(Other)},
                                           ChangeCase{"ReplacedOutside", &LaterDigestTest::ReplaceOutside, ""}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LaterDigestTest, TheProgramEndingWhileADigestRunsIsClean) {
    // Big enough that the reading is still under way as the host ends: the loader, its
    // manifest and the task that awaits the digest go with it, and the worker is joined.
    server.Serve("/castle.mcaddon", {.body = Body(8 * 1024 * 1024, 'b')});
    FetchHeld();
    disk->Release();
}

}  // namespace LaterDigestTesting
