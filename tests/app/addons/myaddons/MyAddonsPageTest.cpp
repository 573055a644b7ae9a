// "My add-ons" in the bundled scene: what it lists and in which order, the state and
// actions of each card, the summary line, "Update all" through the queue with the cards
// following their items, Delete (also of an add-on whose update runs), the page
// destroyed while its item runs, and the damaged-copy check of copies whose record
// gives no digest.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../page/AddonScene.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/myaddons/MyAddonsFiller.h"
#include "app/addons/myaddons/MyAddonsPage.h"
#include "app/localization/NowLanguage.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/WaitUntil.h"

using namespace AddonPagesTesting;
using Addons::MyAddonsPage;
using Addons::MyAddonState;
using nlohmann::json;

namespace {

std::string Sha(const std::string& text) {
    Engine::Sha256 digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

// Read as binary so that no byte is changed on the way. A file that cannot be opened gives an
// empty string, so a missing file fails a comparison and does not throw.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kOld(40 * 1024, 'o');
// Differs from kOld in size and in every byte, so the old copy can't be taken for the update. Half
// of it is 24 KB, the point where a held transfer stands.
const std::string kNew(48 * 1024, 'n');

class MyAddonsPageTest : public ::testing::Test {
protected:
    // Four served add-ons: up to date, with an update, deleted outside, changed outside. The
    // update and the deleted one are held at half until released, so two transfers stay running.
    MyAddonsPageTest() {
        server.Serve("/fresh.mcaddon", {.body = kOld});
        server.Serve("/update.mcaddon", {.body = kNew, .fault = Testing::ServerFault::HoldAtHalf});
        // Held as well, so that the queue's two places stay taken until the test lets
        // them go: a fetch that ended within a frame would let a third one start.
        server.Serve("/gone.mcaddon", {.body = kOld, .fault = Testing::ServerFault::HoldAtHalf});
        server.Serve("/changed.mcaddon", {.body = kOld});
        json list = json::array();
        for (const char* name : {"fresh", "update", "gone", "changed"}) {
            json record = Record(name, 1, 0, "", "");
            record["IsLoadFromServer"] = true;
            record["ServerPathToMod"] = server.Url(std::string("/") + name + ".mcaddon");
            // Every copy on the device holds kOld. Only the record of "update" names another
            // digest, and that alone makes it an add-on with an update.
            record["Sha256"] = std::string(name) == "update" ? Sha(kNew) : Sha(kOld);
            list.push_back(record);
        }
        // The scene is an optional because its catalogue needs the server's addresses, which are
        // known only inside this constructor.
        scene.emplace(json{{"addons", list}});
        auto manifest = AddonManifest::ForFolder(scene->DataFolder());
        // Each add-on is recorded one step later than the one before: fresh 100, update 101, gone
        // 102, changed 103. The page lists the newest first, so it shows them in the opposite
        // order.
        std::int64_t at = 100;
        for (const char* name : {"fresh", "update", "gone", "changed"}) {
            const std::string file = std::string(name) + ".mcaddon";
            // The stream is a temporary, so the file is written and closed at the end of this
            // statement.
            std::ofstream(scene->DataFolder() / file, std::ios::binary) << kOld;
            manifest->Record({file, kOld.size(), Sha(kOld), server.Url("/" + file), at++});
        }
        // The damage is done after the manifest has its entries, so they still promise 40960 bytes
        // for a file that is gone and for one that now has 5.
        fs::remove(scene->DataFolder() / "gone.mcaddon");
        std::ofstream(scene->DataFolder() / "changed.mcaddon", std::ios::binary) << "short";
        // The page is opened last, when the files and the manifest are in the state the tests
        // expect.
        scene->Tap("My add-ons");
    }
    MyAddonsPage& Page() { return scene->Top<MyAddonsPage>(); }
    // The queue is reached through the scene and not through the page, so it can be asked while
    // the page is closed or destroyed.
    Addons::DownloadQueue& Queue() {
        return *scene->host.scene().Find("MyAddons")->GetComponent<Addons::MyAddonsFiller>()->Queue();
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const auto& entry : Page().Entries()) names.push_back(entry.fileName);
        return names;
    }
    // The card is looked up at each use, because the page may give a file another card when its
    // list changes. A missing card throws with the file's name, which tells more than a null
    // reference would.
    Addons::MyAddonCard& Card(const std::string& fileName) {
        for (const auto& card : Page().CardsInUse()) {
            if (card && card->FileName() == fileName) return *card;
        }
        throw std::runtime_error("no card for " + fileName);
    }
    // Transfers move in real time on their own threads, so each frame is followed by a short
    // sleep. The limit of 20000 frames means at least 4 seconds of sleeping. The condition is
    // called again at the end, so it must not change anything. A failure here ends only this
    // helper, not the test that called it.
    void RunUntil(const std::function<bool()>& condition) {
        for (int frame = 0; frame < 20000 && !condition(); ++frame) {
            scene->host.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(condition()) << "did not get there";
    }

    // Declared before the scene and so destroyed after it: a transfer that still runs when the
    // scene goes down has a server to the end.
    Testing::FaultServer server;
    std::optional<AddonScene> scene;
};

TEST_F(MyAddonsPageTest, ListsEveryKnownAddonNewestFirstWithItsStateSizeAndActions) {
    ASSERT_EQ(scene->Stack(), (Strings{"MainMenuPage", "MyAddonsPage"}));
    EXPECT_EQ(Order(), (Strings{"changed.mcaddon", "gone.mcaddon", "update.mcaddon", "fresh.mcaddon"}));
    const auto state = [&](const std::string& name) { return Page().Entry(name)->state; };
    EXPECT_EQ(state("fresh.mcaddon"), MyAddonState::UpToDate);
    EXPECT_EQ(state("update.mcaddon"), MyAddonState::UpdateAvailable);
    EXPECT_EQ(state("gone.mcaddon"), MyAddonState::Missing);
    EXPECT_EQ(state("changed.mcaddon"), MyAddonState::Damaged);
    // The sum is of the bytes on the disk: 40960 + 40960 + 5 = 81925, and the missing file adds
    // nothing. It is shown as 82 KB, so a KB counts 1000 bytes here.
    EXPECT_TRUE(scene->Shows("4 add-ons · 82 KB"));
    // Only the add-on with an update is counted, not the missing or the damaged one.
    EXPECT_TRUE(scene->Shows("Update all (1)"));
    EXPECT_TRUE(scene->Shows("Update available"));
    EXPECT_TRUE(scene->Shows("Missing"));
    EXPECT_TRUE(scene->Shows("Damaged"));
    EXPECT_FALSE(Card("fresh.mcaddon").FetchButtonShown()) << "an add-on up to date has nothing to fetch";
    EXPECT_EQ(Card("update.mcaddon").fetchLabel->text(), "Update");
    EXPECT_EQ(Card("gone.mcaddon").fetchLabel->text(), "Fetch again");
    EXPECT_FALSE(Card("gone.mcaddon").openButton->gameObject().activeSelf()) << "nothing to open";

    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    scene->TapNamed("backButton");
    scene->Tap("Мои дополнения");
    EXPECT_TRUE(scene->Shows("Дополнений: 4 · 82 KB"));
    EXPECT_TRUE(scene->Shows("ru fresh")) << "names in the current language";
}

TEST_F(MyAddonsPageTest, AFileWhoseBytesChangedOutsideShowsDamaged) {
    scene->TapNamed("backButton");
    // The size stays the same and only the bytes differ, so comparing sizes cannot find this
    // damage. The bytes have to be read, which is why the test waits for the state.
    std::ofstream(scene->DataFolder() / "fresh.mcaddon", std::ios::binary) << std::string(kOld.size(), 'x');
    scene->Tap("My add-ons");
    RunUntil([&] { return Page().Entry("fresh.mcaddon")->state == MyAddonState::Damaged; });
    EXPECT_EQ(Card("fresh.mcaddon").fetchLabel->text(), "Fetch again");
    // A copy is compared with the digest stored when it was fetched, not with the catalogue's.
    // Otherwise each add-on with an update would look damaged.
    EXPECT_EQ(Page().Entry("update.mcaddon")->state, MyAddonState::UpdateAvailable) << "its bytes are the stored ones";
}

TEST_F(MyAddonsPageTest, FetchAgainRepairsAndUpdateAllQueuesTheUpdatesWhileTheCardsFollow) {
    scene->Tap("Update all (1)");
    // A percent sign in the state text means that the transfer is running and that the card
    // follows it. The server holds it at half, so it cannot end before the checks below.
    RunUntil([&] { return Card("update.mcaddon").stateText->text().find('%') != std::string::npos; });
    EXPECT_EQ(Card("update.mcaddon").fetchLabel->text(), "Cancel");
    EXPECT_FALSE(scene->Shows("Update all")) << "nothing left to update";
    scene->TapNamed("backButton");
    EXPECT_EQ(Queue().RunningCount(), 1) << "the queue goes on while the user is elsewhere";
    scene->Tap("My add-ons");
    // The page has been closed and opened again, so this proves that the card finds the item that
    // was already in the queue.
    RunUntil([&] { return Card("update.mcaddon").stateText->text().find('%') != std::string::npos; });
    // Held too, so that it is still running in the next frame however fast the machine.
    server.Serve("/gone.mcaddon", {.body = kOld, .fault = Testing::ServerFault::HoldAtHalf});
    Card("gone.mcaddon").fetchButton->Press();
    Card("changed.mcaddon").fetchButton->Press();
    scene->host.RunFrames(1);
    // "update" and "gone" are both held and fill the queue's two places, so "changed" has to wait.
    EXPECT_EQ(Card("changed.mcaddon").stateText->text(), "Waiting") << "two run, the third waits";
    server.Release();
    RunUntil([&] { return Queue().Items().empty(); });
    // The queue is empty as soon as the last item ends; the frames let the page take over the
    // result before its entries are read.
    scene->host.RunFrames(2);
    for (const char* name : {"fresh.mcaddon", "update.mcaddon", "gone.mcaddon", "changed.mcaddon"}) {
        EXPECT_EQ(Page().Entry(name)->state, MyAddonState::UpToDate) << name;
    }
    EXPECT_EQ(Contents(scene->DataFolder() / "update.mcaddon"), kNew);
}

TEST_F(MyAddonsPageTest, DeleteAsksFirstAndStopsARunningUpdate) {
    Card("update.mcaddon").fetchButton->Press();
    // At half the transfer is surely running and cannot finish by itself, so the deletion really
    // meets a running update.
    RunUntil([&] { return Queue().Find("update.mcaddon")->progress >= 0.5f; });
    Card("update.mcaddon").deleteButton->Press();
    // Gives the dialogue box time to open before the stack is compared and its buttons are tapped.
    scene->host.Advance(0.6);
    ASSERT_EQ(scene->Stack(), (Strings{"MainMenuPage", "MyAddonsPage", "DialogueBox"}));
    EXPECT_TRUE(scene->Shows("Delete “update” from this device?"));
    scene->Tap("No");
    EXPECT_NE(Page().Entry("update.mcaddon"), nullptr);
    Card("update.mcaddon").deleteButton->Press();
    scene->host.Advance(0.6);
    scene->Tap("Yes");
    // The entry and the queue's item are gone right after the answer, while the transfer's thread
    // may still need a moment to stop.
    EXPECT_EQ(Page().Entry("update.mcaddon"), nullptr);
    EXPECT_EQ(Queue().Find("update.mcaddon"), nullptr);
    server.Release();
    scene->host.Advance(1);
    // The transfer's thread hears the cancel in real time and takes its part file with it.
    const fs::path part = Engine::WebRequest::TemporaryPathFor(scene->DataFolder() / "update.mcaddon");
    EXPECT_TRUE(Testing::WaitUntil(scene->host, [&] { return !fs::exists(part); })) << "the part file stays";
    // Checked only after the part file has gone: the stopped transfer must not put a finished file
    // back in the place of the deleted one.
    EXPECT_FALSE(fs::exists(scene->DataFolder() / "update.mcaddon"));
    EXPECT_EQ(AddonManifest::ForFolder(scene->DataFolder())->Find("update.mcaddon"), nullptr);
    EXPECT_TRUE(scene->Shows("3 add-ons"));
}

TEST_F(MyAddonsPageTest, ThePageDestroyedWhileItsItemRunsLeavesTheItemRunning) {
    Card("update.mcaddon").fetchButton->Press();
    RunUntil([&] { return Queue().Find("update.mcaddon")->progress >= 0.5f; });
    scene->host.scene().Destroy(Page().gameObject());
    // The page is gone before the server lets the transfer go on, so the item makes its progress
    // and ends with no page to tell.
    scene->host.RunFrames(2);
    server.Release();
    RunUntil([&] { return Queue().Items().empty(); });
    EXPECT_EQ(Contents(scene->DataFolder() / "update.mcaddon"), kNew);
}

TEST_F(MyAddonsPageTest, TheAddonPageOfAQueuedAddonShowsTheQueuedTransferAndLeavingItLeavesTheTransfer) {
    Card("update.mcaddon").fetchButton->Press();
    RunUntil([&] { return Queue().Find("update.mcaddon")->progress >= 0.5f; });
    scene->TapNamed("backButton");
    scene->Tap("Add-ons");
    scene->Tap("update");
    scene->Tap("Get add-on");
    ASSERT_EQ(scene->Stack().back(), "OpenModPage");
    // The held transfer stands at 24576 of 49152 bytes. The add-on's own page shows this number
    // because it follows the queued item.
    RunUntil([&] { return scene->Shows("50 %"); });
    EXPECT_EQ(server.RequestCount("GET", "/update.mcaddon"), 1) << "no second transfer";
    scene->BackKey();
    EXPECT_TRUE(Queue().IsActive("update.mcaddon")) << "leaving the page stops only the showing";

    scene->Tap("Get add-on");
    // The page joins the running item a second time before the server lets it go, so the end of
    // the transfer is seen through the new page.
    scene->host.RunFrames(2);
    server.Release();
    RunUntil([&] { return scene->Shows("The add-on is ready."); });
    EXPECT_EQ(server.RequestCount("GET", "/update.mcaddon"), 1);
    EXPECT_EQ(Contents(scene->DataFolder() / "update.mcaddon"), kNew);
}

TEST(MyAddonsDigestTest, ACopyWhoseRecordHasNoDigestGetsOneAfterwardsAndASameSizeDamageShowsDamaged) {
    // "plain" is fetched here; "old" was kept without a digest, as older manifests keep them.
    Testing::FaultServer server;
    json list = json::array();
    for (const char* name : {"plain", "old"}) {
        server.Serve(std::string("/") + name + ".mcaddon", {.body = kOld});
        json record = Record(name, 1, 0, "", "");
        record["IsLoadFromServer"] = true;
        record["ServerPathToMod"] = server.Url(std::string("/") + name + ".mcaddon");
        // No Sha256 is set in these records, so the catalogue offers nothing to compare the copies
        // with. The digest has to come from the copy itself.
        list.push_back(record);
    }
    AddonScene scene(json{{"addons", list}});
    auto manifest = AddonManifest::ForFolder(scene.DataFolder());
    std::ofstream(scene.DataFolder() / "old.mcaddon", std::ios::binary) << kOld;
    manifest->Record({"old.mcaddon", kOld.size(), "", server.Url("/old.mcaddon"), 100});
    // The result of Find is used unchecked, so this may be called only for a file that the
    // manifest already knows.
    const auto digest = [&](const char* name) { return manifest->Find(name)->Sha256; };
    const auto runUntil = [&](const std::function<bool()>& condition) {
        ASSERT_TRUE(Testing::WaitUntil(scene.host, condition, {.pause = std::chrono::microseconds(200)}));
    };
    const auto toMainMenu = [&] {
        // Stops as soon as one page is left, so the main menu itself gets no back key. Four
        // presses are the limit, which keeps a page that does not close from looping forever.
        for (int i = 0; i < 4 && scene.Stack().size() > 1; ++i) scene.BackKey();
        ASSERT_EQ(scene.Stack(), (Strings{"MainMenuPage"}));
    };

    scene.Tap("Add-ons");
    scene.Tap("plain");
    scene.Tap("Get add-on");
    runUntil([&] { return scene.Shows("The add-on is ready."); });
    // Waited for separately, since the digest may reach the manifest later than the message
    // reaches the page.
    runUntil([&] { return digest("plain.mcaddon") == Sha(kOld); });
    EXPECT_EQ(digest("old.mcaddon"), "") << "nothing has read it yet";
    toMainMenu();
    scene.Tap("My add-ons");
    // Opening the page is what gets the old copy read and its digest stored, so a copy kept
    // without one can be checked from then on.
    runUntil([&] { return digest("old.mcaddon") == Sha(kOld); });
    auto& page = scene.Top<MyAddonsPage>();
    EXPECT_EQ(page.Entry("plain.mcaddon")->state, MyAddonState::UpToDate);
    EXPECT_EQ(page.Entry("old.mcaddon")->state, MyAddonState::UpToDate);

    toMainMenu();
    for (const char* name : {"plain.mcaddon", "old.mcaddon"}) {
        const fs::path file = scene.DataFolder() / name;
        // Read before the file is overwritten, so that the new time can be set one second after
        // it. The size stays at 40960 bytes, which leaves the time and the bytes as the only signs
        // of a change.
        const auto written = fs::last_write_time(file);
        std::ofstream(file, std::ios::binary) << std::string(kOld.size(), 'x');
        // Later whatever the step of the file system's clock, as any later write is.
        fs::last_write_time(file, written + std::chrono::seconds(1));
    }
    scene.Tap("My add-ons");
    runUntil([&] {
        // The page is looked up again for each frame, and both copies must be found damaged at the
        // same moment for the wait to end.
        const MyAddonsPage& shown = scene.Top<MyAddonsPage>();
        return shown.Entry("plain.mcaddon")->state == MyAddonState::Damaged &&
               shown.Entry("old.mcaddon")->state == MyAddonState::Damaged;
    });
    EXPECT_TRUE(scene.Shows("Damaged"));
}

}  // namespace
