/*
 * Runs whole add-on fetches through AddonLoader and checks what reaches the player and the disk:
 * events, messages, reports and stored files. A test picks a source, calls AddonLoad, then runs
 * frames until the end event arrives, while a local fault server can hold a transfer at half so
 * that the middle of a fetch can be examined. The end events add up within a test, so later
 * fetches wait for a higher count. The last tests cover messages read from a scene file and the
 * rules for stored file names.
 */
#include <gtest/gtest.h>

#include <system_error>
#include <thread>

#include "AddonLoaderFixture.h"
#include "app/addons/AddonFileName.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/RegisterAddonLoaderComponents.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/WebRequest.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "support/FaultServer.h"

using namespace AddonsTesting;

namespace {

// Adds a local server to the fixture and two ways to point the loader at a source. As a member of
// the derived class, the server is created after the host and its loader and is destroyed before
// them.
class AddonLoaderTest : public AddonLoaderFixture {
protected:
    // Sets the address only. AddonLoad takes ModName from it, so a test need not set the name for
    // a server fetch.
    void FromServer(const std::string& path) {
        loader->IsLoadFromServer = true;
        loader->ServerPathToMod = server.Url(path);
    }
    // Here ModName itself says which packaged file is wanted. An address left from an earlier
    // FromServer stays in place but is not used.
    void FromAssets(const std::string& name) {
        loader->IsLoadFromServer = false;
        loader->ModName = name;
    }

    Testing::FaultServer server;
};

TEST_F(AddonLoaderTest, DownloadsAServerAddonWithProgressOncePerFrame) {
    const std::string body = Body(200000);
    // The server sends half of the body and then waits for Release, which keeps the fetch in its
    // middle for as long as the test needs.
    server.Serve("/mods/castle.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    // The query and the fragment are there to be cut off: the stored name must come out as
    // "castle.mcaddon".
    FromServer("/mods/castle.mcaddon?v=3#top");
    loader->AddonLoad();
    // Checked before any frame has run: the name and the start event are both due within the
    // AddonLoad call itself.
    EXPECT_EQ(loader->ModName, "castle.mcaddon");
    EXPECT_EQ(starts, 1);
    // Half of 200000 bytes is a progress of 0.5, and the server goes no further by itself, so from
    // here on the value stands still.
    RunUntil([&] { return !progress().empty() && progress().back() >= 0.5f; });

    // While the transfer waits, each frame reports once.
    const std::size_t before = progress().size();
    // Five frames with no new bytes must still give five reports, as reports follow the frames and
    // not the data.
    host.RunFrames(5);
    EXPECT_EQ(progress().size(), before + 5);
    EXPECT_FALSE(fs::exists(DataFolder() / "castle.mcaddon")) << "nothing at the final name before the end";

    server.Release();
    EXPECT_EQ(RunUntilEnd(), LoadResult::Success);
    // RunUntilEnd has already run three frames past the end. The count taken here must hold over
    // five more.
    const std::size_t atEnd = progress().size();
    host.RunFrames(5);
    EXPECT_EQ(progress().size(), atEnd) << "no progress after the end";
    EXPECT_EQ(ReadFile(DataFolder() / "castle.mcaddon"), body);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_TRUE(alert->shown.empty());
    EXPECT_EQ(reporter->Count(), 0u);
}

// The first fetch finds no copy and goes straight to GET. The second asks for the size with HEAD,
// finds 5000 on both sides and ends as a success without a transfer, hence one request of each
// kind over both rounds.
TEST_F(AddonLoaderTest, AStoredCopyOfTheServersSizeIsNotFetchedAgain) {
    const std::string body = Body(5000);
    server.Serve("/castle.mcaddon", {.body = body});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    ASSERT_EQ(RunUntilEnd(), LoadResult::Success);
    // Emptied so that the check for no progress below speaks of the second fetch alone.
    progress_.clear();

    loader->AddonLoad();
    // The end of the first fetch is still in the list, so the second one is awaited as the second
    // entry. Waiting for one would return at once.
    EXPECT_EQ(RunUntilEnd(2), LoadResult::Success);
    EXPECT_EQ(server.RequestCount("HEAD", "/castle.mcaddon"), 1);
    EXPECT_EQ(server.RequestCount("GET", "/castle.mcaddon"), 1);
    EXPECT_TRUE(progress().empty());
    EXPECT_EQ(ReadFile(DataFolder() / "castle.mcaddon"), body);
}

TEST_F(AddonLoaderTest, AStoredCopyOfTheSameNameAndLengthFromAnotherAddressIsFetchedAgain) {
    // Two records whose files share a name and a length: the second must not get the
    // first one's bytes.
    server.Serve("/a/castle.mcaddon", {.body = Body(5000, 'a')});
    // Same length, but the seed shifts every byte by one, so a copy taken from the wrong address
    // cannot pass for the right one.
    server.Serve("/b/castle.mcaddon", {.body = Body(5000, 'b')});
    FromServer("/a/castle.mcaddon");
    loader->AddonLoad();
    ASSERT_EQ(RunUntilEnd(), LoadResult::Success);

    FromServer("/b/castle.mcaddon");
    loader->AddonLoad();
    // Size and name both fit the stored copy; only the address it came from tells that it is
    // another add-on.
    EXPECT_EQ(RunUntilEnd(2), LoadResult::Success);
    EXPECT_EQ(server.RequestCount("GET", "/b/castle.mcaddon"), 1);
    EXPECT_EQ(ReadFile(DataFolder() / "castle.mcaddon"), Body(5000, 'b'));

    // A file the manifest does not know (put there by hand) is no stored copy either.
    WriteFile(DataFolder() / "castle.mcaddon", Body(5000, 'k'));
    // Dropping the record is what makes the file unknown. Its name and its 5000 bytes still match
    // what the server offers, so those alone must not be enough to keep it.
    AddonManifest::ForFolder(DataFolder())->Forget("castle.mcaddon");
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(3), LoadResult::Success);
    EXPECT_EQ(ReadFile(DataFolder() / "castle.mcaddon"), Body(5000, 'b'));
}

TEST_F(AddonLoaderTest, WithoutAServerSizeTheAddonIsFetchedEveryTime) {
    // No Content-Length in the HEAD answer, or a HEAD that is refused: size unknown.
    const std::string body = Body(5000);
    // GET works as usual here; only the HEAD answer lacks the length, so there is nothing to
    // compare the stored copy with.
    server.Serve("/nolength.mcaddon", {.body = body, .headWithoutLength = true});
    for (std::size_t round = 0; round < 2; ++round) {
        FromServer("/nolength.mcaddon");
        loader->AddonLoad();
        EXPECT_EQ(RunUntilEnd(round + 1), LoadResult::Success);
    }
    EXPECT_EQ(server.RequestCount("GET", "/nolength.mcaddon"), 2);
    EXPECT_EQ(server.RequestCount("HEAD", "/nolength.mcaddon"), 1);  // the first round had no copy yet
}

TEST_F(AddonLoaderTest, APackagedAddonIsCopiedOnEveryFetch) {
    const std::string body = Body(70000);
    WriteFile(AssetsFolder() / "castle.mcaddon", body);
    for (std::size_t round = 0; round < 2; ++round) {
        // Put back before each round, so a fetch that skipped the copy would leave "stale" behind
        // and fail the comparison, in the second round too.
        WriteFile(DataFolder() / "castle.mcaddon", "stale");
        FromAssets("castle.mcaddon");
        loader->AddonLoad();
        EXPECT_EQ(RunUntilEnd(round + 1), LoadResult::Success);
        EXPECT_EQ(ReadFile(DataFolder() / "castle.mcaddon"), body);
    }
    EXPECT_EQ(starts, 2);
}

TEST_F(AddonLoaderTest, AnErrorStatusIsAnUnknownErrorThatIsLoggedAndReported) {
    server.Serve("/castle.mcaddon", {.status = 404});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(), LoadResult::UnknownError);
    EXPECT_EQ(alert->shown, std::vector<std::string>{UnknownError});
    // One failure gives one log line, one message and one report. The log joins the kind and the
    // status text, while the report keeps them apart as detail and text.
    EXPECT_EQ(host.log().Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Error, "ProtocolError HTTP/1.1 404 Not Found"));
    const auto reports = reporter->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].form, Analytics::ErrorReportForm::Condition);
    EXPECT_EQ(reports[0].text, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(reports[0].detail, "ProtocolError");
}

TEST_F(AddonLoaderTest, TheMessageFollowsTheCurrentLanguage) {
    // The fixture gives each message a Russian text made of "ru: " and the English one, so the
    // prefix in the alert shows which language was chosen.
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    loader->IsLoadFromServer = true;
    // A port that refuses connections, so the address is set by hand: FromServer would point to
    // the server that is running.
    loader->ServerPathToMod = "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/a.mcpack";
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(), LoadResult::ConnectionError);
    EXPECT_EQ(alert->shown, std::vector<std::string>{std::string("ru: ") + ConnectionError});
}

TEST_F(AddonLoaderTest, AnUnsafeNameEndsTheFetchWithoutWritingAnything) {
    // The first two addresses have an empty last segment and the third has "..", so none of them
    // yields a name that may be stored.
    for (const char* address : {"/", "/mods/", "/mods/.."}) {
        const std::size_t before = ends.size();
        FromServer(address);
        loader->AddonLoad();
        EXPECT_EQ(RunUntilEnd(before + 1), LoadResult::UnknownError) << address;
    }
    // A packaged name is held to the same rule: the slash alone makes it unfit. This is the fourth
    // fetch, hence the count of 4 below.
    FromAssets("../outside.mcaddon");
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(4), LoadResult::UnknownError);
    // A refused name still counts as a fetch, with its start and its end event, so a page that
    // waits for the end is not left hanging.
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(host.log().Count(Engine::LogLevel::Error), 4u);  // one line each
    // The name is judged before anything is sent or written, so the server has seen no request and
    // the folder is still empty.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(fs::is_empty(DataFolder()));
    // Logged and shown, but not sent to the error reporter, unlike the error status above.
    EXPECT_EQ(reporter->Count(), 0u);
}

TEST_F(AddonLoaderTest, ProgressGoesToTheSubscribersOfTheFetchsStart) {
    server.Serve("/castle.mcaddon", {.body = Body(100000), .fault = Testing::ServerFault::HoldAtHalf});
    std::vector<float> leaving;
    // The id is kept so that this subscriber can leave in the middle of the fetch.
    const auto leavingId = loader->OnModProgressUpdate.SubscribeUnbound([&](float p) { leaving.push_back(p); });
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    // Subscribed after AddonLoad, when the fetch has already settled whom it will tell.
    std::vector<float> late;
    loader->OnModProgressUpdate.SubscribeUnbound([&](float p) { late.push_back(p); });
    RunUntil([&] { return !leaving.empty(); });
    // Joining waits for the next fetch, but leaving takes effect at once. The count is taken right
    // after it, with the transfer still held, so a single further call would show.
    loader->OnModProgressUpdate.Unsubscribe(leavingId);
    const std::size_t heard = leaving.size();
    server.Release();
    EXPECT_EQ(RunUntilEnd(), LoadResult::Success);
    EXPECT_TRUE(late.empty()) << "a subscriber added during the fetch hears from the next one";
    EXPECT_EQ(leaving.size(), heard) << "a subscriber that left hears nothing more";
    // The fixture's own subscriber was there from the start and stayed, which shows that progress
    // did go on being told.
    EXPECT_FALSE(progress().empty());
}

TEST_F(AddonLoaderTest, AStopWithoutARunningFetchDoesNotTurnTheNextFailureIntoAnAbort) {
    // With nothing to stop, the call must leave no mark behind. A remembered stop would make the
    // failure below end as Abort, which shows no message.
    loader->StopLoadingAddon();  // the back button of a page whose fetch has ended
    loader->IsLoadFromServer = true;
    loader->ServerPathToMod = "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/a.mcpack";
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(), LoadResult::ConnectionError);
    EXPECT_EQ(alert->shown, std::vector<std::string>{ConnectionError});
}

TEST_F(AddonLoaderTest, DestroyingTheLoaderStopsItsTransferAndRemovesThePart) {
    server.Serve("/castle.mcaddon", {.body = Body(100000), .fault = Testing::ServerFault::HoldAtHalf});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    // Waits until half of the body has come, so that there is a partial file to remove.
    RunUntil([&] { return !progress().empty() && progress().back() >= 0.5f; });
    // The partial file has a name of its own until the transfer ends, so the final name never
    // stands for half an add-on.
    EXPECT_TRUE(fs::exists(Engine::WebRequest::TemporaryPathFor(DataFolder() / "castle.mcaddon")));
    // From here on the fixture's loader pointer must not be used, as its object is being
    // destroyed.
    host.scene().Destroy(loader->gameObject());
    host.RunFrames(3);
    // Neither the partial file nor the final one remains, and the destroyed loader sends no end
    // event to its subscribers.
    EXPECT_TRUE(fs::is_empty(DataFolder()));
    EXPECT_TRUE(ends.empty());
}

TEST_F(AddonLoaderTest, OpenAddonHandsTheStoredFileToTheOpener) {
    // No fetch is needed: OpenAddon builds the path from the data folder and ModName, so a file of
    // that name is enough.
    WriteFile(DataFolder() / "castle.mcaddon", "addon");
    loader->ModName = "castle.mcaddon";
    loader->OpenAddon();
    EXPECT_EQ(opener->opened, std::vector<std::string>{(DataFolder() / "castle.mcaddon").string()});
    EXPECT_TRUE(alert->shown.empty());
}

TEST_F(AddonLoaderTest, TheOpenerGetsAnAbsolutePathAlsoFromARelativeDataFolder) {
    WriteFile(DataFolder() / "castle.mcaddon", "addon");
    const fs::path absolute = DataFolder();
    // The same folder, written relative to the working directory. Another program may run in a
    // different directory, so the path handed over must not depend on it.
    host.host().paths().persistentDataPath = fs::relative(absolute);
    ASSERT_TRUE(host.host().paths().persistentDataPath.is_relative());
    loader->ModName = "castle.mcaddon";
    loader->OpenAddon();
    // Put back before the check, so the host has its own folder again even when the comparison
    // fails.
    host.host().paths().persistentDataPath = absolute;
    EXPECT_EQ(opener->opened, std::vector<std::string>{(absolute / "castle.mcaddon").string()});
}

TEST_F(AddonLoaderTest, AThreadThatCannotStartEndsTheFetchAsAnError) {
    WriteFile(AssetsFolder() / "castle.mcaddon", "addon");
    // Fails the way std::thread does when the system has no thread to give. The error must come
    // back as an ordinary end event and not escape from the loader.
    loader->FileLoader().LoaderSettings().transfer.startWorker = [](const std::function<void()>&) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    };
    FromAssets("castle.mcaddon");
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(), LoadResult::UnknownError);
    // A fetch that never got its worker must not keep the loader marked as busy, or every later
    // AddonLoad would find it taken.
    EXPECT_FALSE(loader->FileLoader().IsAddonLoading());
    EXPECT_EQ(alert->shown, std::vector<std::string>{UnknownError});

    // Once threads come back, the next fetch is not held back by the failed one.
    loader->FileLoader().LoaderSettings().transfer.startWorker = nullptr;
    // Without a substitute the loader starts its worker in its own way again, and this fetch must
    // run through to the end.
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(2), LoadResult::Success);
    EXPECT_EQ(starts, 2);
}

// Leaving an add-on stops its fetch; the next add-on's fetch, asked for before the
// stopped one has ended, starts right after that end instead of being ignored.
TEST_F(AddonLoaderTest, AFetchAskedForWhileAStoppedOneEndsStartsRightAfterIt) {
    // Held at half, this transfer cannot finish by itself, so its end can only come from the stop.
    server.Serve("/held.mcaddon", {.body = Body(100000), .fault = Testing::ServerFault::HoldAtHalf});
    FromServer("/held.mcaddon");
    loader->AddonLoad();
    RunUntil([&] { return !progress().empty() && progress().back() >= 0.5f; });
    std::vector<std::string> order;
    // Subscribed after the first start, so the list begins with the end of the held fetch. ModName
    // is read when the event comes, which shows whose start it was.
    loader->OnModLoadStart.SubscribeUnbound([&] { order.push_back("start " + loader->ModName); });
    loader->OnModLoadEnd.SubscribeUnbound([&](LoadResult r) { order.push_back("end " + std::string(ToString(r))); });

    loader->StopLoadingAddon();
    WriteFile(AssetsFolder() / "next.mcaddon", "next");
    FromAssets("next.mcaddon");
    loader->AddonLoad();  // in the same frame: the stopped fetch has not ended yet
    loader->AddonLoad();  // asked twice, fetched once
    // The stopped fetch counts as an end too: Abort comes first, then the Success of the waiting
    // one, which is the value returned.
    EXPECT_EQ(RunUntilEnd(2), LoadResult::Success);
    // One start for two requests, and it comes after the abort: the two fetches never overlap.
    EXPECT_EQ(order, (std::vector<std::string>{"end Abort", "start next.mcaddon", "end Success"}));
    EXPECT_EQ(ReadFile(DataFolder() / "next.mcaddon"), "next");
    EXPECT_FALSE(fs::exists(DataFolder() / "held.mcaddon"));

    // A stop before the waiting fetch has begun stops it too: it never announces itself.
    ends.clear();
    FromServer("/held.mcaddon");
    loader->AddonLoad();
    // Asks the running request and not progress(), which still holds values from the earlier
    // fetches and would satisfy the condition at once. The loading check stands first because the
    // request is only followed while a fetch runs.
    RunUntil([&] {
        const Engine::WebRequest* request = loader->FileLoader().RunningRequest();
        return loader->FileLoader().IsAddonLoading() && request->DownloadProgress() >= 0.5f;
    });
    // Drops the start of the held fetch, so that only what follows the stop is compared.
    order.clear();
    loader->StopLoadingAddon();
    FromAssets("next.mcaddon");
    loader->AddonLoad();
    // This second stop meets two things: a fetch that is ending and one that waits. Both must go,
    // and only the first has an end to tell.
    loader->StopLoadingAddon();
    EXPECT_EQ(RunUntilEnd(), LoadResult::Abort);
    // Time for a waiting fetch to appear if the stop had missed it. With order still at one entry,
    // neither its start nor its end was told.
    host.RunFrames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"end Abort"}));
    server.Release();
}

TEST_F(AddonLoaderTest, OpenAddonTellsWhyTheFileCouldNotBeOpened) {
    // One way for OpenAddon to fail: whether the file is there, what the opener throws, and the
    // message and number of reports expected for it.
    struct Case {
        const char* name;
        bool fileThere;
        std::function<void()> failWith;
        const char* message;
        std::size_t reports;
    };
    // With no file the opener must not be asked at all. A Java exception from opening means that
    // no application took the file, which is an expected case and not reported; a failure of the
    // bridge itself is unexpected and gives one report.
    const Case cases[] = {
        {"deleted before open", false, nullptr, FileDeleted, 0},
        {"no application", true, [] { throw Engine::JavaException("java.lang.IllegalStateException", "none", ""); },
         MineNotInstall, 0},
        {"other failure", true, [] { throw Engine::JavaBridgeException("Java class not found"); }, UnknownError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file and with alert and reporter emptied, so nothing
        // carries over from the case before.
        fs::remove(DataFolder() / "castle.mcaddon");
        if (c.fileThere) WriteFile(DataFolder() / "castle.mcaddon", "addon");
        alert->shown.clear();
        reporter->Clear();
        opener->failWith = c.failWith;
        loader->ModName = "castle.mcaddon";
        loader->OpenAddon();
        EXPECT_EQ(alert->shown, std::vector<std::string>{c.message});
        EXPECT_EQ(reporter->Count(), c.reports);
        // In the first case the opener would have recorded the path had it been called. In the
        // others it throws before recording.
        EXPECT_TRUE(opener->opened.empty());
    }
    // The reporter is cleared at the start of each round, so what remains here belongs to the last
    // case, the only one that expects a report.
    const auto reports = reporter->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].errorType, "Engine::JavaBridgeException");
    EXPECT_NE(reports[0].detail.find("AddonLoader.OpenAddon"), std::string::npos);
}

// The desktop's opener is not waited for; what it tells later gets the same messages.
TEST_F(AddonLoaderTest, AFailureTheOpenerTellsLaterGetsItsMessage) {
    // make_exception_ptr packs the exceptions without throwing them, just as the opener keeps a
    // failure until it is asked for it.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {std::make_exception_ptr(Engine::JavaException("android.content.ActivityNotFoundException", "none", "")),
         MineNotInstall},
        {std::make_exception_ptr(Engine::InvalidOperationException("the opener failed")), UnknownError},
    };
    for (const auto& [failure, message] : cases) {
        alert->shown.clear();
        // The recorder hands this out once and then holds null again, so one frame takes it and
        // later frames find nothing to tell.
        opener->late = failure;
        host.RunFrames(1);
        EXPECT_EQ(alert->shown, std::vector<std::string>{message});
    }
    EXPECT_EQ(reporter->Count(), 1u) << "only the unexpected failure is reported";
}

TEST_F(AddonLoaderTest, ShowLoadResultRefusesAValueOutsideTheList) {
    try {
        // A value cast from 7 is no member of the enumeration. It must be refused by name of the
        // parameter and not pass silently or show some message.
        loader->ShowLoadResult(static_cast<LoadResult>(7));
        FAIL() << "no error";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.paramName(), "result");
    }
    // Both are valid results that call for no message: the fetch went well, or the user stopped
    // it.
    loader->ShowLoadResult(LoadResult::Success);
    loader->ShowLoadResult(LoadResult::Abort);
    EXPECT_TRUE(alert->shown.empty());
}

TEST(AddonLoaderConfigurationTest, TheMessagesComeFromTheSceneFile) {
    // Stands apart from the fixture, which fills the message lists in code. Here they have to come
    // from the scene text.
    Testing::TestHost host;
    Engine::ComponentRegistry registry;
    // Both registrations must come before LoadText, since the scene names its component types by
    // text and the registry turns them into objects.
    Engine::RegisterEngineComponents(registry);
    RegisterAddonLoaderComponents(registry);
    Engine::SceneLoader scene(host.scene(), host.host().paths().packagedAssetsPath, registry);
    scene.LoadText("scene.json", R"({"objects": [{"name": "AddonLoader", "transform": {}, "components": [{
        "type": "AddonLoader",
        "connectionErrorMessageBoxLocalizedStrings": [{"Language": 10, "Item": "No connection."},
                                                      {"Language": 30, "Item": "Нет соединения."}]}]}]})");
    auto* loader = host.scene().Find("AddonLoader")->GetComponent<AddonLoader>();
    ASSERT_NE(loader, nullptr);
    auto alert = std::make_shared<RecordingAlert>();
    // UseSubstitute hands back what was in place before. It is restored right after the call under
    // test, ahead of the check.
    const auto previous = NativeMessageBoxWrapper::UseSubstitute(alert);
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    loader->ShowLoadResult(LoadResult::ConnectionError);
    NativeMessageBoxWrapper::UseSubstitute(previous);
    EXPECT_EQ(alert->shown, std::vector<std::string>{"Нет соединения."});
}

TEST(AddonFileNameTest, TheStoredNameIsTheLastSegmentOfThePath) {
    // The query and the fragment go before the last slash is looked for, as "x=/y" and "#part/2"
    // have slashes of their own. A bare host is no segment and gives an empty name, and "%20"
    // stays as it is written.
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/mods/castle.mcaddon", "castle.mcaddon"},
        {"https://host/mods/castle.mcaddon?v=2&x=/y", "castle.mcaddon"},
        {"http://host/castle.mcpack#part/2", "castle.mcpack"},
        {"http://host", ""},
        {"http://host?file=a.mcpack", ""},
        {"http://host/mods/", ""},
        {"/app/assets/castle.mcworld", "castle.mcworld"},
        {"castle.mcworld", "castle.mcworld"},
        {"file:///app/assets/castle%20two.mcaddon", "castle%20two.mcaddon"},
    };
    for (const auto& [address, name] : cases) EXPECT_EQ(AddonFileName::LastPathSegment(address), name) << address;

    for (const char* safe :
         {"castle.mcaddon", "a", ".castle", "castle pack.mcpack", "замок.mcworld", "ж\u2010ж", "\u05D0\u05D1.mcpack"}) {
        // A leading dot, a space inside and letters of other scripts are all allowed; the rule is
        // not limited to ASCII.
        EXPECT_TRUE(AddonFileName::IsSafe(safe)) << safe;
    }
    // Names that leave the folder, and names that read as other names.
    for (const std::string& unsafe :
         {std::string(),           std::string("."),         std::string(".."),       std::string("..."),
          std::string("a/b"),      std::string("a\\b"),      std::string("a\0b", 3),  std::string("a "),
          std::string("a."),       std::string("a.mcpack "), std::string("\u202Aa"),  std::string("a\u202Bb"),
          std::string("a\u202Cb"), std::string("a\u202Db"),  std::string("a\u202Eb"), std::string("a\u2066b"),
          std::string("a\u2067b"), std::string("a\u2068b"),  std::string("a\u2069"),  std::string("a\u200Eb"),
          std::string("a\u200Fb"), std::string("a\u061Cb"),  std::string("a\u200Bb"), std::string("a\u200Cb"),
          std::string("a\u200Db"), std::string("a\u2060b"),  std::string("\uFEFFa")}) {
        // The list holds std::string so that "a\0b" keeps its three characters; as a plain C
        // string it would end after "a" and count as a good name. An ending space or dot is
        // refused, and so are the invisible characters that turn the writing direction or have no
        // width, since two different names could then look alike.
        EXPECT_FALSE(AddonFileName::IsSafe(unsafe)) << unsafe;
    }
}

}  // namespace
