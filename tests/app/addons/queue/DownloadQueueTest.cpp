// The download queue: how many run, the order of the waiting ones, one item per add-on,
// every way an item ends (done, failed, cancelled while running, waiting or waiting to
// try again, disk full), and the queue kept across the program's end.

#include "app/addons/queue/DownloadQueue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/addons/AddonManifest.h"
#include "app/addons/queue/QueueCatalogue.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/FaultyDisk.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Addons::DownloadQueue;
using State = DownloadQueue::State;

// Fills the body with a pattern of period 19, so seed 'a' runs from 'a' to 's' and starts again.
// Different seeds give different bodies, which lets a test tell which address a file came from.
std::string QueueBody(std::size_t size, char seed) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(static_cast<std::size_t>(seed) + i % 19);
    return body;
}

// A file that cannot be opened reads as an empty string, so a missing file fails the comparison
// with a body instead of throwing.
std::string QueuedContents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// 65536 bytes; a transfer held at half has delivered 32768 of them.
constexpr std::size_t kSize = 64 * 1024;

// Gives the tests a queue on the host's data folder and a local server whose faults hold or refuse
// transfers. The usual path is Serve, Resume, Add, then RunUntil, which runs the frames that move
// the queue on, while ends collects the results in the order they are told. The members are
// destroyed in reverse order, so the subscription and the queue go while the server and the host
// still stand.
class DownloadQueueTest : public ::testing::Test {
protected:
    DownloadQueueTest() { Reopen(); }

    // Stands for a new start of the program: a new queue on the same folder, not yet resumed.
    void Reopen() {
        // The old queue is let go first; a plain assignment would build the new one while the old
        // one still worked on the same folder.
        queue.reset();
        queue = std::make_shared<DownloadQueue>(Folder());
        auto& settings = queue->LoaderSettings();
        // Two delays allow three tries in all. The settings belong to the queue's loader, so a
        // reopened queue needs them set again.
        settings.retryDelays = {std::chrono::milliseconds(500), std::chrono::milliseconds(500)};
        settings.transfer.stallTimeout = std::chrono::milliseconds(500);
        settings.sizeCheck.stallTimeout = std::chrono::milliseconds(500);
        ends.clear();
        onEnd = queue->OnItemEnd.Listen(
            [this](const std::string& key, LoadResult result) { ends.emplace_back(key, result); });
    }
    fs::path Folder() { return host.host().paths().persistentDataPath; }
    // The name may hold a folder, as in "v2/a.mcaddon"; the returned address is the one to ask
    // for.
    std::string Serve(const std::string& name, Testing::ServedFile file) {
        server.Serve("/" + name, std::move(file));
        return server.Url("/" + name);
    }
    // The key is the file name under which the item is stored in the folder; the third field is
    // the sha256.
    DownloadQueue::Request Request(const std::string& name) { return {name, server.Url("/" + name), ""}; }
    void Add(const std::string& name) { ASSERT_TRUE(queue->Add(Request(name))); }
    // An item that is not in the queue also reads as Failed, so a test that expects a real failure
    // checks Find first.
    State StateOf(const std::string& name) {
        const DownloadQueue::Item* item = queue->Find(name);
        return item ? item->state : State::Failed;
    }
    // Runs frames until the condition holds, for at most 30000 frames with a sleep of 200
    // microseconds or more after each, so at least 6 seconds. The condition is asked once more
    // after the loop, so it must stay true once it is reached and have no side effects.
    void RunUntil(const std::function<bool()>& condition) {
        for (int frame = 0; frame < 30000 && !condition(); ++frame) {
            host.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(condition()) << "the queue did not get there";
    }
    bool HasPartial(const std::string& name) {
        return fs::exists(Engine::WebRequest::TemporaryPathFor(Folder() / name));
    }

    Testing::TestHost host;
    Testing::FaultServer server;
    std::shared_ptr<DownloadQueue> queue;
    std::vector<std::pair<std::string, LoadResult>> ends;
    Engine::Subscription onEnd;
};

TEST_F(DownloadQueueTest, TwoRunAtATimeTheOthersWaitInOrderAndEveryOneIsStored) {
    for (const char* name : {"a.mcaddon", "b.mcaddon", "c.mcaddon", "d.mcaddon"}) {
        Serve(name, {.body = QueueBody(kSize, name[0]), .fault = Testing::ServerFault::HoldAtHalf});
    }
    // The queue is resumed before anything is added, so the states can be checked right after the
    // adds without running a frame.
    queue->Resume();
    for (const char* name : {"a.mcaddon", "b.mcaddon", "c.mcaddon", "d.mcaddon"}) Add(name);
    EXPECT_FALSE(queue->Add(Request("b.mcaddon"))) << "the same add-on twice is one item";
    ASSERT_EQ(queue->Items().size(), 4u);
    EXPECT_EQ(StateOf("a.mcaddon"), State::Running);
    EXPECT_EQ(StateOf("b.mcaddon"), State::Running);
    EXPECT_EQ(StateOf("c.mcaddon"), State::Waiting);
    EXPECT_EQ(StateOf("d.mcaddon"), State::Waiting);
    // The server holds both bodies at half, so progress stops at 0.5 and both places stay taken
    // while the third is checked.
    RunUntil([&] { return queue->Find("a.mcaddon")->progress >= 0.5f && queue->Find("b.mcaddon")->progress >= 0.5f; });
    EXPECT_EQ(server.RequestCount("GET", "/c.mcaddon"), 0) << "a third waits";

    server.Release();
    // The first room that frees goes to the one asked for first (both may free in one
    // frame; c and d then end in either order, as two transfers side by side do).
    RunUntil([&] { return !ends.empty(); });
    EXPECT_GE(server.RequestCount("GET", "/c.mcaddon"), server.RequestCount("GET", "/d.mcaddon"))
        << "the waiting ones start in the order they were asked for";
    RunUntil([&] { return ends.size() == 4; });
    EXPECT_TRUE(queue->Items().empty());
    for (const auto& [key, result] : ends) EXPECT_EQ(result, LoadResult::Success) << key;
    auto manifest = AddonManifest::ForFolder(Folder());
    for (const char* name : {"a.mcaddon", "b.mcaddon", "c.mcaddon", "d.mcaddon"}) {
        EXPECT_EQ(QueuedContents(Folder() / name), QueueBody(kSize, name[0]));
        EXPECT_NE(manifest->Find(name), nullptr) << name;
    }
    // Finished items also leave the kept file, or the next start would fetch them again.
    EXPECT_TRUE(DownloadQueue::ReadKept(Folder() / DownloadQueue::FileName).empty());
}

TEST_F(DownloadQueueTest, TheSettingSetsHowManyRun) {
    host.settings().SetInt(DownloadQueue::MaxRunningSetting, 1);
    for (const char* name : {"a.mcaddon", "b.mcaddon"}) {
        Serve(name, {.body = QueueBody(kSize, name[0]), .fault = Testing::ServerFault::HoldBeforeHeaders});
        Add(name);
    }
    // Both items were added before this, so Resume alone decides how many start: one, by the
    // setting.
    queue->Resume();
    EXPECT_EQ(queue->RunningCount(), 1);
    server.Release();
    RunUntil([&] { return ends.size() == 2; });
}

// The moment of the cancel: on the running item, on a waiting one, between two tries, or on the
// whole queue at once.
enum class CancelWhen { Running, Waiting, RetryWait, All };
struct CancelCase {
    const char* name;
    CancelWhen when;
};

// Adds the parameter to the queue fixture, so the four cases share one test body.
class Cancels : public DownloadQueueTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancels, ACancelledItemGoesWithItsPartialFileAndTheNextOneTakesItsPlace) {
    const CancelWhen when = GetParam().when;
    // With a single place, a holds it while b and c wait, so a cancel of a has to let b start.
    host.settings().SetInt(DownloadQueue::MaxRunningSetting, 1);
    if (when == CancelWhen::RetryWait) {
        // The 503 makes the loader wait 500 ms before it tries again, and the cancel falls in that
        // wait.
        Serve("a.mcaddon", {.status = 503});
    } else {
        Serve("a.mcaddon", {.body = QueueBody(kSize, 'a'),
                            .fault = Testing::ServerFault::HoldAtHalf,
                            .ranges = true,
                            .etag = "\"a\""});
    }
    Serve("b.mcaddon", {.body = QueueBody(kSize, 'b')});
    Serve("c.mcaddon", {.body = QueueBody(kSize, 'c')});
    queue->Resume();
    Add("a.mcaddon");
    Add("b.mcaddon");
    Add("c.mcaddon");
    if (when == CancelWhen::RetryWait) {
        RunUntil([&] { return StateOf("a.mcaddon") == State::RetryWait; });
    } else {
        RunUntil([&] { return queue->Find("a.mcaddon")->progress >= 0.5f; });
    }
    switch (when) {
        case CancelWhen::Running:
        case CancelWhen::RetryWait:
            queue->Cancel("a.mcaddon");
            break;
        case CancelWhen::Waiting:
            queue->Cancel("b.mcaddon");
            break;
        case CancelWhen::All:
            queue->CancelAll();
            break;
    }
    if (when == CancelWhen::All) {
        EXPECT_TRUE(queue->Items().empty());
        // The items are gone at once, but the partial file goes only when the transfer has let go
        // of it, so frames are run until then.
        RunUntil([&] { return !HasPartial("a.mcaddon"); });
        host.RunFrames(3);
        EXPECT_EQ(server.RequestCount("GET", "/b.mcaddon"), 0) << "no waiting one starts in the freed place";
        EXPECT_TRUE(DownloadQueue::ReadKept(Folder() / DownloadQueue::FileName).empty());
        return;
    }
    const std::string cancelled = when == CancelWhen::Waiting ? "b.mcaddon" : "a.mcaddon";
    EXPECT_EQ(queue->Find(cancelled), nullptr);
    server.Release();
    // Three items were added and one was cancelled, so two ends are expected.
    const std::size_t left = 2;
    RunUntil([&] { return ends.size() == left; });
    for (const auto& [key, result] : ends) {
        EXPECT_NE(key, cancelled) << "a cancelled item tells no end";
        EXPECT_EQ(result, LoadResult::Success) << key;
    }
    EXPECT_FALSE(HasPartial(cancelled));
    EXPECT_FALSE(fs::exists(Folder() / cancelled));
    // Two seconds go well past the 500 ms retry delay, so a try still planned would show in the
    // count. A running or retrying item has made one request by now, a waiting one none.
    host.Advance(2);
    EXPECT_LE(server.RequestCount("GET", "/" + cancelled), 1) << "no try after the cancel";
}

INSTANTIATE_TEST_SUITE_P(Cases, Cancels,
                         ::testing::Values(CancelCase{"WhileRunning", CancelWhen::Running},
                                           CancelCase{"WhileWaiting", CancelWhen::Waiting},
                                           CancelCase{"DuringTheRetryWait", CancelWhen::RetryWait},
                                           CancelCase{"All", CancelWhen::All}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Both items run side by side. The first needs three tries with 500 ms between them, so the second
// ends before it although it was added later.
TEST_F(DownloadQueueTest, OneServerAnswering500FailsItsItemWhileTheOtherSucceeds) {
    Serve("a.mcaddon", {.status = 500});
    Serve("b.mcaddon", {.body = QueueBody(kSize, 'b')});
    queue->Resume();
    Add("a.mcaddon");
    Add("b.mcaddon");
    RunUntil([&] { return ends.size() == 2; });
    EXPECT_EQ(ends[0], std::make_pair(std::string("b.mcaddon"), LoadResult::Success));
    EXPECT_EQ(ends[1], std::make_pair(std::string("a.mcaddon"), LoadResult::UnknownError));
    EXPECT_EQ(server.RequestCount("GET", "/a.mcaddon"), 3) << "a server error is tried again, as a single fetch does";
    ASSERT_NE(queue->Find("a.mcaddon"), nullptr) << "a failed item stays, with its result";
    EXPECT_EQ(StateOf("a.mcaddon"), State::Failed);
    EXPECT_TRUE(DownloadQueue::ReadKept(Folder() / DownloadQueue::FileName).empty()) << "and is not kept";

    server.Serve("/a.mcaddon", {.body = QueueBody(kSize, 'a')});
    // Only a failed item may be added again under the same key; one that runs or waits is turned
    // down, as the first test shows.
    EXPECT_TRUE(queue->Add(Request("a.mcaddon"))) << "asked again, it runs again";
    RunUntil([&] { return ends.size() == 3; });
    EXPECT_EQ(ends[2].second, LoadResult::Success);
    EXPECT_TRUE(queue->Items().empty());
}

TEST_F(DownloadQueueTest, DiskFullDuringTheSecondOfTwoFailsOnlyTheSecond) {
    host.settings().SetInt(DownloadQueue::MaxRunningSetting, 1);
    auto disk = std::make_shared<Testing::FaultyDisk>();
    disk->writeError = ENOSPC;
    // The limit is 65536 + 32768 = 98304 bytes over both files: the first takes 65536, and the
    // second meets ENOSPC after half its body. This needs the single place set above, since two
    // transfers side by side would share the room in no fixed order.
    disk->writeLimit = kSize + kSize / 2;
    // Set before Resume, so that the first transfer already writes through this disk and counts
    // towards the limit.
    queue->LoaderSettings().transfer.disk = disk;
    Serve("a.mcaddon", {.body = QueueBody(kSize, 'a')});
    Serve("b.mcaddon", {.body = QueueBody(kSize, 'b')});
    queue->Resume();
    Add("a.mcaddon");
    Add("b.mcaddon");
    RunUntil([&] { return ends.size() == 2; });
    EXPECT_EQ(ends[0].second, LoadResult::Success);
    EXPECT_EQ(ends[1], std::make_pair(std::string("b.mcaddon"), LoadResult::DiskIsFull));
    EXPECT_EQ(server.RequestCount("GET", "/b.mcaddon"), 1) << "a full disk is not tried again";
    EXPECT_EQ(QueuedContents(Folder() / "a.mcaddon"), QueueBody(kSize, 'a'));
    EXPECT_FALSE(fs::exists(Folder() / "b.mcaddon"));
}

// The same end and new start as in the killed test, but within one process: Reopen destroys the
// queue while the server holds two transfers at half.
TEST_F(DownloadQueueTest, TheProgramEndingWithTwoRunningAndThreeWaitingGoesOnAtTheNextStart) {
    const std::vector<std::string> names = {"a.mcaddon", "b.mcaddon", "c.mcaddon", "d.mcaddon", "e.mcaddon"};
    for (const std::string& name : names) {
        Serve(name, {.body = QueueBody(kSize, name[0]),
                     .fault = Testing::ServerFault::HoldAtHalf,
                     .ranges = true,
                     .etag = "\"" + name + "\""});
    }
    queue->Resume();
    for (const std::string& name : names) Add(name);
    RunUntil([&] { return queue->Find("a.mcaddon")->progress >= 0.5f && queue->Find("b.mcaddon")->progress >= 0.5f; });
    // Refers to an item owned by the queue, so it is not to be used after Reopen.
    const DownloadQueue::Item& running = *queue->Find("a.mcaddon");
    EXPECT_EQ(running.state, State::Running);

    Reopen();  // the program ends; the next one starts with the kept queue
    // The ended run's transfers let go of their partial files, holding what arrived.
    const auto partSize = [&](const std::string& name) {
        std::error_code error;
        const auto size = fs::file_size(Engine::WebRequest::TemporaryPathFor(Folder() / name), error);
        return error ? 0 : size;
    };
    RunUntil([&] { return partSize("a.mcaddon") == kSize / 2 && partSize("b.mcaddon") == kSize / 2; });
    // Twenty more frames give anything left over from the ended run time to reach the new queue
    // before its items are checked.
    for (int i = 0; i < 20; ++i) {
        host.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(queue->Items().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(queue->Items()[i].request.key, names[i]);
    EXPECT_EQ(queue->RunningCount(), 0) << "nothing runs before Resume";

    server.Release();
    queue->Resume();
    RunUntil([&] { return ends.size() == names.size(); });
    for (const std::string& name : names) EXPECT_EQ(QueuedContents(Folder() / name), QueueBody(kSize, name[0])) << name;
    int resumed = 0;
    // Counts the requests that ask for the rest from the middle, "bytes=32768-". The server sends
    // an etag and accepts ranges, which the continued fetch relies on.
    for (const auto& [range, ifRange] : server.RangeRequests())
        resumed += range == "bytes=" + std::to_string(kSize / 2) + "-";
    EXPECT_EQ(resumed, 2) << "the two that ran continue their partial files";
}

TEST_F(DownloadQueueTest, ANewCatalogueRetargetsTheItemsWhoseRecordChangedAndCancelsThoseThatWentAway) {
    host.settings().SetInt(DownloadQueue::MaxRunningSetting, 1);
    Serve("a.mcaddon", {.body = QueueBody(kSize, 'a'), .fault = Testing::ServerFault::HoldAtHalf});
    // The capital seed gives the new address other bytes than the old one, so the stored file
    // tells which of them was fetched.
    const std::string moved = Serve("v2/a.mcaddon", {.body = QueueBody(kSize, 'A')});
    Serve("b.mcaddon", {.body = QueueBody(kSize, 'b')});
    Serve("c.mcaddon", {.body = QueueBody(kSize, 'c')});
    queue->Resume();
    Add("a.mcaddon");
    Add("b.mcaddon");
    Add("c.mcaddon");
    RunUntil([&] { return queue->Find("a.mcaddon")->progress >= 0.5f; });

    // Builds a catalogue record with only the two fields this test needs: that the add-on is
    // served, and its address.
    auto record = [&](const std::string& url) {
        auto data = std::make_shared<Addons::AddonPageData>();
        data->IsLoadFromServer = true;
        data->ServerPathToMod = url;
        return Addons::AddonPageDataPtr(data);
    };
    // The new catalogue moves a, leaves out b and keeps c as it was. The records carry no key
    // here, so a is matched by its address, which still ends in "a.mcaddon".
    Addons::FollowCatalogue(*queue, {record(moved), record(server.Url("/c.mcaddon"))});
    EXPECT_EQ(queue->Find("b.mcaddon"), nullptr) << "its record went away";
    EXPECT_EQ(queue->Find("a.mcaddon")->request.source, moved);
    // The server is never released in this test, so the first transfer of a cannot finish; its
    // success has to come from the new address.
    RunUntil([&] { return ends.size() == 2; });
    EXPECT_EQ(ends[0], std::make_pair(std::string("a.mcaddon"), LoadResult::Success));
    EXPECT_EQ(QueuedContents(Folder() / "a.mcaddon"), QueueBody(kSize, 'A')) << "fetched from the record's new address";
    EXPECT_EQ(ends[1].first, "c.mcaddon");
    EXPECT_EQ(server.RequestCount("GET", "/b.mcaddon"), 0);
    // The manifest also names the new address as the place the file came from.
    EXPECT_EQ(AddonManifest::ForFolder(Folder())->Find("a.mcaddon")->ServerPathToMod, moved);
}

// The texts go wrong at different depths: no JSON at all, JSON cut short, an array in place of the
// object, items that are no list, and a key that would lead out of the data folder.
TEST_F(DownloadQueueTest, AQueueFileThatCannotBeReadStartsEmpty) {
    for (const std::string text :
         {"", "{", "[]", "{\"items\": 3}", "{\"items\": [{\"key\": \"../x\", \"source\": \"s\"}]}"}) {
        std::ofstream(Folder() / DownloadQueue::FileName) << text;
        EXPECT_TRUE(DownloadQueue::ReadKept(Folder() / DownloadQueue::FileName).empty()) << text;
    }
    // Writes over the last broken text and reads it back, which shows that a sound file is still
    // accepted and the third field returns as sha256.
    DownloadQueue::WriteKept(Folder() / DownloadQueue::FileName, {{"x.mcaddon", "http://h/x.mcaddon", "ab"}});
    const auto kept = DownloadQueue::ReadKept(Folder() / DownloadQueue::FileName);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].sha256, "ab");
}

TEST_F(DownloadQueueTest, TheQueueGoneWhileItsItemsRunEndsNothing) {
    Serve("a.mcaddon", {.body = QueueBody(kSize, 'a'), .fault = Testing::ServerFault::HoldAtHalf});
    queue->Resume();
    Add("a.mcaddon");
    RunUntil([&] { return queue->Find("a.mcaddon")->progress >= 0.5f; });
    std::weak_ptr<DownloadQueue> gone = queue;
    queue.reset();
    // The test held the only lasting shared pointer: a running transfer must not keep the queue
    // alive, or it would go on working after its owner dropped it.
    EXPECT_TRUE(gone.expired());
    // Released only now, so the rest of the body can arrive when the queue is already gone; the
    // frames after it would deliver an end if one were still told.
    server.Release();
    host.RunFrames(10);
    EXPECT_TRUE(ends.empty());
    EXPECT_FALSE(fs::exists(Folder() / "a.mcaddon"));
}

}  // namespace
