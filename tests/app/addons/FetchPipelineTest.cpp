// The fetch beyond a single transfer: retries with backoff (and every way a waiting
// fetch can end), resume across tries, the record's SHA-256 for fetched and stored
// copies, the status line's figures and the manifest's badges.

#include <gtest/gtest.h>

#include <cerrno>

#include "AddonLoaderFixture.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/open/TransferStatusText.h"
#include "app/localization/NowLanguage.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/FaultServer.h"
#include "support/FaultyDisk.h"

using namespace AddonsTesting;
using Localization::LanguageCode;

namespace {

// Runs the add-on loader against a local server that fails on demand, and checks what the fetch
// leaves behind: its end, messages, request counts, files and manifest entry. FromServer fills the
// loader's record, AddonLoad starts the fetch, and frames are then run until an end arrives or a
// condition holds. The status subscription made in the fixture's constructor feeds both Waiting
// and the timing checks. Served paths have to be set before the load starts, and ends add up over
// a test, so a second load is awaited with RunUntilEnd(2). The last tests leave the network out
// and check the status text and the manifest on their own.
constexpr const char* Damaged = "The downloaded file is damaged. Please try again.";
constexpr const char* Etag = "\"castle-1\"";

// Works out the expected digest from the bytes in memory, so no test carries a literal that would
// have to change with its body.
std::string DigestOf(const std::string& text) {
    Engine::Sha256 digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

// Adds the server and a record of status events to the loader fixture. Each test gets a fresh
// object, so counts start from zero.
class FetchPipelineTest : public AddonLoaderFixture {
protected:
    FetchPipelineTest() {
        loader->OnModTransferStatus.SubscribeUnbound([this](const TransferStatus& status) {
            // The two lists grow together, so statusTimes[i] is the moment statuses[i] arrived.
            // The time is the host's clock, the one that Advance moves, not the wall clock.
            statuses.push_back(status);
            statusTimes.push_back(host.clock().Now());
        });
    }
    // Sets all three fields on each call. Leaving the digest out therefore clears one given by an
    // earlier call, and the loader then has no digest in its record.
    void FromServer(const std::string& path, std::string sha256 = {}) {
        loader->IsLoadFromServer = true;
        loader->ServerPathToMod = server.Url(path);
        loader->Sha256 = std::move(sha256);
    }
    fs::path Final() { return DataFolder() / "castle.mcaddon"; }
    // Counts GET requests alone, so the HEAD of the size check does not disturb the number of
    // tries.
    int Gets() { return server.RequestCount("GET", "/castle.mcaddon"); }
    // Looks at the latest status, not at the whole history: it turns false again once a later
    // report comes without a retry time.
    bool Waiting() const { return !statuses.empty() && statuses.back().RetryInSeconds.has_value(); }

    Testing::FaultServer server;
    std::vector<TransferStatus> statuses;
    std::vector<Engine::TimePoint> statusTimes;
};

// 98304 bytes, so a cut at half leaves a part of 49152. It has to stay above the suites below,
// whose cases are built from it.
const std::string Whole = Body(96 * 1024);

struct RetryCase {
    const char* name;
    Testing::ServedFile served;
    // Goes into the loader's record; empty means the record has no digest to check the download
    // against.
    std::string sha256;
    // An errno value for the disk to fail with; 0 leaves the loader's own disk in place.
    int diskError = 0;
    LoadResult expected;
    // Tries in all, the first one included: 4 means one try and three retries.
    int gets;
    const char* message;  // nullptr: none
    // True where the last try must ask for the second half and not for the whole file.
    bool resumed = false;
};
// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.name; }

class Retries : public FetchPipelineTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(Retries, TransientFailuresAreTriedAgainAndOnlyTheLastOneIsTold) {
    const RetryCase& c = GetParam();
    server.Serve("/castle.mcaddon", c.served);
    // The replacement disk has to be in the settings before AddonLoad. Its limit of 1000 is far
    // below the 98304-byte body, so the error is met in the middle of the transfer.
    if (c.diskError) {
        auto disk = std::make_shared<Testing::FaultyDisk>();
        disk->writeError = c.diskError;
        disk->writeLimit = 1000;
        loader->FileLoader().LoaderSettings().transfer.disk = disk;
    }
    FromServer("/castle.mcaddon", c.sha256);
    loader->AddonLoad();
    const std::optional<LoadResult> result = RunUntilEnd();
    // Stops here when no end came, since the lines below dereference the result.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected) << ToString(*result);
    EXPECT_EQ(Gets(), c.gets);
    // The retries stay inside one fetch: even a case with four GETs gives one start and one end.
    EXPECT_EQ(ends.size(), 1u) << "one end for the whole fetch";
    EXPECT_EQ(starts, 1);
    if (c.message) {
        EXPECT_EQ(alert->shown, std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(alert->shown.empty()) << alert->shown.front();
    }
    // An upper bound, as the cases that succeed and those that fail share this line.
    EXPECT_LE(reporter->Count(), 1u) << "only the last failure is reported";
    // More than one GET means there was a wait. The check works both ways: a case with one GET
    // must have no status announcing 1 s, and a status without a retry time compares unequal to 1,
    // so it needs no separate test.
    const bool retried = c.gets > 1;
    EXPECT_EQ(
        std::any_of(statuses.begin(), statuses.end(), [](const TransferStatus& s) { return s.RetryInSeconds == 1; }),
        retried)
        << "the page hears \"Retrying in 1 s\" before the first retry";
    if (c.resumed) {
        // For Whole this is "bytes=49152-": the server sent 98304 / 2 bytes before the break, and
        // the next try asks for what follows them.
        EXPECT_EQ(server.RangeRequests().back().first, "bytes=" + std::to_string(Whole.size() / 2) + "-");
    }
    // Holds for failures as well as for success: once the fetch has ended for good, no part stays
    // beside the final file. A fetch that is dropped while waiting is different, as a later test
    // shows.
    EXPECT_FALSE(fs::exists(Engine::WebRequest::TemporaryPathFor(Final())));
    if (*result == LoadResult::Success) {
        EXPECT_EQ(ReadFile(Final()), Whole);
        // The digest is worked out on the way only when the catalogue gives one to check
        // it with; without one, the copy's own comes after "ready", off the main thread,
        // and may or may not be in yet.
        const AddonManifest::Entry* entry = AddonManifest::ForFolder(DataFolder())->Find("castle.mcaddon");
        // The entry is dereferenced below, so a missing one must end the test here.
        ASSERT_NE(entry, nullptr);
        if (c.sha256.empty()) {
            EXPECT_TRUE(entry->Sha256.empty() || entry->Sha256 == DigestOf(Whole)) << entry->Sha256;
        } else {
            EXPECT_EQ(entry->Sha256, c.sha256);
        }
    }
}

// The fields go by position: name, served file, record digest, disk error, end, GETs, message,
// resumed. ServerErrorThenSuccess answers 503 and then takes 200 from its list, which makes two
// GETs. CutEveryTimeWithoutValidators needs four cuts, one for each of its four tries; with fewer,
// a later try would get the whole body. DamagedIsNotRetried serves good bytes but gives the digest
// of another text, so the mismatch comes from the record. Both resumed cases give an ETag and
// ranges.
INSTANTIATE_TEST_SUITE_P(
    Cases, Retries,
    ::testing::Values(
        RetryCase{"ServerErrorThenSuccess",
                  {.status = 503, .body = Whole, .statuses = {200}},
                  {},
                  0,
                  LoadResult::Success,
                  2,
                  nullptr},
        RetryCase{"CheckedAgainstTheCatalogue", {.body = Whole}, DigestOf(Whole), 0, LoadResult::Success, 1, nullptr},
        RetryCase{"ServerErrorEveryTime", {.status = 503}, {}, 0, LoadResult::UnknownError, 4, UnknownError},
        RetryCase{"NotFoundIsNotRetried", {.status = 404}, {}, 0, LoadResult::UnknownError, 1, UnknownError},
        RetryCase{"CutThenResumed",
                  {.body = Whole, .ranges = true, .etag = Etag, .cuts = {Whole.size() / 2}},
                  {},
                  0,
                  LoadResult::Success,
                  2,
                  nullptr,
                  true},
        RetryCase{"CutEveryTimeWithoutValidators",
                  {.body = Whole, .cuts = {100, 100, 100, 100}},
                  {},
                  0,
                  LoadResult::ConnectionError,
                  4,
                  ConnectionError},
        // A stall costs the whole stall timeout: tried again once, not three times.
        RetryCase{"StallIsTriedAgainOnce",
                  {.body = Whole, .fault = Testing::ServerFault::Stall},
                  {},
                  0,
                  LoadResult::ConnectionError,
                  2,
                  ConnectionError},
        RetryCase{"StallThenResumed",
                  {.body = Whole, .fault = Testing::ServerFault::Stall, .ranges = true, .etag = Etag},
                  {},
                  0,
                  LoadResult::Success,
                  2,
                  nullptr,
                  true},
        RetryCase{"DamagedIsNotRetried", {.body = Whole}, DigestOf("other"), 0, LoadResult::FileDamaged, 1, Damaged},
        RetryCase{"DiskFullIsNotRetried", {.body = Whole}, {}, ENOSPC, LoadResult::DiskIsFull, 1, DiskFull}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An abort must cut the wait short and not merely mark the fetch to stop when the wait is over.
TEST_F(FetchPipelineTest, AnAbortDuringTheRetryWaitEndsTheFetchAtOnce) {
    server.Serve("/castle.mcaddon", {.status = 503});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    RunUntil([&] { return Waiting(); });
    loader->StopLoadingAddon();
    // Two frames are far less than the announced wait of 1 s, so an end seen after them cannot
    // come from the wait running out.
    host.RunFrames(2);
    ASSERT_EQ(ends, std::vector<LoadResult>{LoadResult::Abort}) << "not when the wait would have ended";
    EXPECT_TRUE(alert->shown.empty());
    EXPECT_EQ(reporter->Count(), 0u);
    // Ten seconds take the clock well past the first retry. A timer that was still alive would
    // send a second GET here.
    host.Advance(10);
    EXPECT_EQ(Gets(), 1) << "no try after the abort";
}

TEST_F(FetchPipelineTest, TheLoaderGoneDuringBackoffEndsNothingAndKeepsThePartForTheNextRun) {
    // The program ends while a fetch waits to try again: no end event, no further try,
    // and the next run continues the part that the broken transfer kept.
    server.Serve("/castle.mcaddon", {.body = Whole, .ranges = true, .etag = Etag, .cuts = {Whole.size() / 2}});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    RunUntil([&] { return Waiting(); });
    // Destroying the object stands for the program's end. Unlike StopLoadingAddon it must raise no
    // end event, which is why ends is expected to be empty below.
    host.scene().Destroy(loader->gameObject());
    host.RunFrames(2);
    host.Advance(10);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(Gets(), 1);
    // The part holds the 49152 bytes that came before the cut, and the resume record lies beside
    // it. The request below starts with both in place.
    EXPECT_EQ(fs::file_size(Engine::WebRequest::TemporaryPathFor(Final())), Whole.size() / 2);
    EXPECT_TRUE(fs::exists(Engine::WebRequest::ResumeRecordPathFor(Final())));

    // Stands for the next run with a bare request instead of a loader. It uses the same address
    // and the same final path, and the part's path is derived from the final one, so it finds what
    // the first run left.
    Engine::WebRequestOptions options;
    options.resumable = true;
    // The digest covers the whole file, the old half and the new one together, so a join at the
    // wrong offset would fail the request.
    options.expectedSha256 = DigestOf(Whole);
    Engine::WebRequest next(server.Url("/castle.mcaddon"), Final(), options);
    next.Send();
    RunUntil([&] { return next.IsDone(); });
    EXPECT_EQ(next.Result(), Engine::WebRequestResult::Success) << next.Error();
    // Shows that the second half alone was fetched; matching contents would also follow from
    // starting over.
    EXPECT_EQ(next.ResumedBytes(), Whole.size() / 2);
    EXPECT_EQ(ReadFile(Final()), Whole);
}

TEST_F(FetchPipelineTest, TheTestHostEndingDuringBackoffIsClean) {
    // The host (and with it the main loop) goes while the fetch waits: nothing runs after.
    server.Serve("/castle.mcaddon", {.status = 503});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    // No expectation follows. The test body ends with the retry still pending, and taking the
    // fixture down in that state is the step under test.
    RunUntil([&] { return Waiting(); });
}

// The second try has half of the file already, so its progress must count that half and not just
// the bytes it receives itself.
TEST_F(FetchPipelineTest, AResumedFetchStartsItsBarAtTheResumedFraction) {
    server.Serve("/castle.mcaddon", {.body = Whole, .ranges = true, .etag = Etag, .cuts = {Whole.size() / 2}});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    RunUntil([&] { return Waiting(); });
    // Drops the values of the first try, which rose from the start towards 0.5 and would fail the
    // check below.
    progress_.clear();
    EXPECT_EQ(RunUntilEnd(), LoadResult::Success);
    ASSERT_FALSE(progress().empty());
    // A plain 0 is accepted as a reset of the bar. A value such as 0.1 would mean that the 49152
    // bytes already on disk were left out.
    EXPECT_TRUE(progress().front() == 0.0f || progress().front() >= 0.5f) << progress().front();
    for (float p : progress()) EXPECT_TRUE(p == 0.0f || p >= 0.5f) << "the bar never goes back below the part";
}

// Holding the transfer at half gives the host's clock time to pass while the fetch is running, so
// the number of reports does not depend on how fast the local server sends.
TEST_F(FetchPipelineTest, StatusReportsComeAtMostFourTimesASecondWithSizeSpeedAndTimeLeft) {
    const std::string body = Body(2 * 1024 * 1024);
    server.Serve("/castle.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    // The clock is moved only after the first half has arrived; otherwise the three seconds could
    // pass before the hold.
    RunUntil([&] { return !progress().empty() && progress().back() >= 0.5f; });
    host.Advance(3);  // the transfer holds at half: three seconds of frames
    server.Release();
    EXPECT_EQ(RunUntilEnd(), LoadResult::Success);
    // Four reports a second over three seconds leave room for about twelve, so five is a loose
    // lower bound. It also keeps the loop below from passing on an empty list.
    ASSERT_GE(statuses.size(), 5u);
    for (std::size_t i = 1; i < statusTimes.size(); ++i) {
        // 250 ms is a second divided by four. It applies to every neighbouring pair, so two
        // reports close together fail even when the average is low.
        EXPECT_GE(statusTimes[i] - statusTimes[i - 1], std::chrono::milliseconds(250));
    }
    EXPECT_EQ(statuses.back().TotalBytes, body.size());
    EXPECT_FALSE(statuses.front().BytesPerSecond.has_value()) << "unknown at first";
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                            [](const TransferStatus& s) { return s.BytesPerSecond.has_value(); }));
}

TEST_F(FetchPipelineTest, AStoredCopyIsCheckedAgainstTheRecordsDigestBeforeReuseAndBeforeOpening) {
    server.Serve("/castle.mcaddon", {.body = Whole});
    FromServer("/castle.mcaddon", DigestOf(Whole));
    loader->AddonLoad();
    ASSERT_EQ(RunUntilEnd(), LoadResult::Success);
    ASSERT_EQ(Gets(), 1);

    // The bytes change on the device, the length stays.
    std::string changed = Whole;
    // One byte is replaced and none added, so a comparison of sizes would still accept the file.
    // The digest alone can tell the difference.
    changed[10] = '#';
    WriteFile(Final(), changed);
    loader->OpenAddon();
    // The outcome is awaited over frames, since OpenAddon need not have finished the check when it
    // returns.
    RunUntil([&] { return !alert->shown.empty(); });
    EXPECT_EQ(alert->shown, std::vector<std::string>{Damaged});
    EXPECT_TRUE(opener->opened.empty()) << "a damaged copy never reaches the game";

    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(2), LoadResult::Success);
    // The second GET shows that the load checked the stored file's contents: its size still equals
    // the one the server gives.
    EXPECT_EQ(Gets(), 2) << "fetched again, not reused";
    EXPECT_EQ(ReadFile(Final()), Whole);
    loader->OpenAddon();
    RunUntil([&] { return !opener->opened.empty(); });
    EXPECT_EQ(opener->opened, std::vector<std::string>{Final().string()});
}

// Offline: a stored copy known to come from the address (with the record's digest,
// where it has one) opens at once when the size check cannot reach the server.
struct OfflineCase {
    const char* name;
    bool refused;  // false: the server takes the connection and never answers the HEAD
    // Whether the loader's record has the digest. The manifest entry written by the test has one
    // in either case.
    bool recordDigest;
    // One byte differs from what the manifest entry describes, while the size stays the same.
    bool damagedCopy;
    LoadResult expected;
};
void PrintTo(const OfflineCase& c, std::ostream* out) { *out << c.name; }

class Offline : public FetchPipelineTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(Offline, AStoredCopyOpensWithoutTheServer) {
    const OfflineCase& c = GetParam();
    // Matters where refused is false. The HEAD is then left unanswered, and the size check has to
    // give up by itself.
    server.Serve("/castle.mcaddon", {.body = Whole, .holdHead = true});
    // The refused cases point to a port that turns connections away, so nothing in them reaches
    // the server of this fixture.
    const std::string address =
        c.refused ? "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/castle.mcaddon"
                  : server.Url("/castle.mcaddon");
    std::string copy = Whole;
    if (c.damagedCopy) copy[10] = '#';
    WriteFile(Final(), copy);
    // Written by hand in place of an earlier fetch. The address must equal the one given to the
    // loader below, as that is what ties the stored copy to the record. The digest is that of the
    // undamaged bytes, also when the copy on disk was changed.
    AddonManifest::ForFolder(DataFolder())->Record({"castle.mcaddon", Whole.size(), DigestOf(Whole), address, 0});
    loader->IsLoadFromServer = true;
    loader->ServerPathToMod = address;
    loader->Sha256 = c.recordDigest ? DigestOf(Whole) : "";

    loader->AddonLoad();
    ASSERT_EQ(RunUntilEnd(), c.expected);
    // Counts the lines instead of asking whether one is there, so a message logged twice fails as
    // well. The lambda runs at once, after the fetch has ended.
    const auto used = [&] {
        std::size_t count = 0;
        for (const auto& entry : host.log().Entries())
            count += entry.text.find("using the stored castle.mcaddon") != std::string::npos ? 1U : 0U;
        return count;
    }();
    if (c.expected == LoadResult::Success) {
        EXPECT_TRUE(alert->shown.empty()) << alert->shown.front();
        EXPECT_EQ(Gets(), 0);
        EXPECT_TRUE(std::none_of(statuses.begin(), statuses.end(), [](const TransferStatus& s) {
            return s.RetryInSeconds.has_value();
        })) << "no retries";
        EXPECT_EQ(used, 1u) << "one info line tells it";
        EXPECT_TRUE(host.log().Contains(Engine::LogLevel::Info, "using the stored castle.mcaddon"));
        // Being offline with a usable copy is an ordinary case and must leave no warning in the
        // log.
        EXPECT_EQ(host.log().Count(Engine::LogLevel::Warning), 0u);
        EXPECT_EQ(ReadFile(Final()), Whole);
    } else {
        EXPECT_EQ(used, 0u) << "a damaged copy is never used";
        // The user is told about the connection and not about damage: the copy could not be used,
        // and the server could not be reached for a new one.
        EXPECT_EQ(alert->shown, std::vector<std::string>{ConnectionError});
    }
}

// The damaged case also gives the record's digest, so the changed byte can be noticed.
// RefusedWithoutADigest leaves the record's digest out and still has to succeed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Offline,
    ::testing::Values(OfflineCase{"RefusedWithTheRecordsDigest", true, true, false, LoadResult::Success},
                      OfflineCase{"RefusedWithoutADigest", true, false, false, LoadResult::Success},
                      OfflineCase{"HeadTimedOut", false, true, false, LoadResult::Success},
                      OfflineCase{"RefusedWithADamagedCopy", true, true, true, LoadResult::ConnectionError}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FetchPipelineTest, ADamagedDownloadKeepsTheEarlierGoodCopy) {
    server.Serve("/castle.mcaddon", {.body = Whole});
    FromServer("/castle.mcaddon");
    loader->AddonLoad();
    ASSERT_EQ(RunUntilEnd(), LoadResult::Success);

    // One byte longer than the stored copy, 98305 against 98304, so the stored file cannot pass
    // for the served one by its size and a new download has to run.
    server.Serve("/castle.mcaddon", {.body = Body(Whole.size() + 1, 'z')});
    // The digest is that of the old contents, which the served bytes cannot match. The transfer
    // itself completes and fails at the digest check.
    FromServer("/castle.mcaddon", DigestOf(Whole));
    loader->AddonLoad();
    EXPECT_EQ(RunUntilEnd(2), LoadResult::FileDamaged);
    // The new bytes must not take the final name before their digest has been checked, or the good
    // copy would be lost here.
    EXPECT_EQ(ReadFile(Final()), Whole);
    EXPECT_FALSE(fs::exists(Engine::WebRequest::TemporaryPathFor(Final())));
    EXPECT_EQ(alert->shown, std::vector<std::string>{Damaged});
}

// Texts exist in English and Russian alone. Spanish shows that words and number format are chosen
// apart: the words fall back to English while the decimal comma stays, as in "3,2 MB of 10,0 MB".
TEST(TransferStatusTextTest, FormatsSizesSpeedAndTimeLeftInTheLanguage) {
    const std::vector<Localization::LocalizedString> patterns{
        {LanguageCode::English, "{done} of {total} \u00b7 {speed} \u00b7 {left} left"},
        {LanguageCode::Russian, "{done} из {total} \u00b7 {speed} \u00b7 осталось {left}"}};
    const std::vector<Localization::LocalizedString> retry{{LanguageCode::English, "Retrying in {seconds} s"},
                                                           {LanguageCode::Russian, "Повтор через {seconds} с"}};
    Testing::TestHost host;
    Engine::Text& text = host.scene().CreateObject<Engine::RectTransform>("line").AddComponent<Engine::Text>();
    const Addons::TransferStatusText line(
        text, patterns, retry,
        {{LanguageCode::English, "Connecting\u2026"},
         {LanguageCode::Russian, "\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435\u2026"}});
    // The fields are bytes done, total, speed, seconds left and seconds until the retry. No bytes
    // and no speed give the connecting text, although the total is known.
    const TransferStatus nothingYet{0, 10'000'000, std::nullopt, std::nullopt, std::nullopt};
    // Units are decimal: 3'200'000 bytes are 3.2 MB. The 6.2 seconds left are rounded up to 7.
    const TransferStatus running{3'200'000, 10'000'000, 1'100'000, 6.2, std::nullopt};
    // Bytes have arrived but the total is unknown, so the pattern is used with a dash for each
    // missing figure.
    const TransferStatus early{12'000, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // A retry time takes precedence over the byte figures, which are not shown although both are
    // set.
    const TransferStatus waiting{5'000'000, 10'000'000, std::nullopt, std::nullopt, 4};
    struct Case {
        const TransferStatus* status;
        LanguageCode language;
        const char* shown;
    } cases[] = {
        {&running, LanguageCode::English, "3.2 MB of 10.0 MB \u00b7 1.1 MB/s \u00b7 7 s left"},
        {&running, LanguageCode::Russian, "3,2 МБ из 10,0 МБ \u00b7 1,1 МБ/с \u00b7 осталось 7 с"},
        {&running, LanguageCode::Spanish, "3,2 MB of 10,0 MB \u00b7 1,1 MB/s \u00b7 7 s left"},
        {&early, LanguageCode::English, "12 KB of \u2014 \u00b7 \u2014 \u00b7 \u2014 left"},
        {&waiting, LanguageCode::English, "Retrying in 4 s"},
        {&waiting, LanguageCode::Russian, "Повтор через 4 с"},
        {&nothingYet, LanguageCode::English, "Connecting\u2026"},
        {&nothingYet, LanguageCode::Russian,
         "\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435\u2026"},
        {&nothingYet, LanguageCode::Spanish, "Connecting\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(line.Format(*c.status, c.language), c.shown);
    EXPECT_EQ(Addons::TransferStatusText::Size(999, LanguageCode::English), "999 B");
    EXPECT_EQ(Addons::TransferStatusText::Size(2.5e9, LanguageCode::English), "2.5 GB");
    // 125 s are 2 min 5 s, and the rest is dropped, not rounded up as the seconds are above. 3900
    // s are 3600 + 300, which gives 1 h 5 min.
    EXPECT_EQ(Addons::TransferStatusText::Duration(125, LanguageCode::English), "2 min");
    EXPECT_EQ(Addons::TransferStatusText::Duration(3900, LanguageCode::English), "1 h 5 min");
}

// The line has to remember what it shows and not just the finished string, or Refresh could not
// build it again in another language.
TEST(TransferStatusTextTest, TheLineShownNowIsShownAgainInTheLanguageChosenLater) {
    Testing::TestHost host;
    Engine::Text& text = host.scene().CreateObject<Engine::RectTransform>("line").AddComponent<Engine::Text>();
    Addons::TransferStatusText line(
        text, {{LanguageCode::English, "{done} of {total} \u00b7 {speed} \u00b7 {left} left"}},
        {{LanguageCode::English, "Retrying in {seconds} s"},
         {LanguageCode::Russian, "\u041f\u043e\u0432\u0442\u043e\u0440 {seconds} \u0441"}},
        {{LanguageCode::English, "Connecting\u2026"}, {LanguageCode::Spanish, "Conectando\u2026"}});
    auto& language = Language::NowLanguage::Instance();
    line.ShowConnecting();
    EXPECT_EQ(text.text(), "Connecting\u2026");
    language.SetLanguage(LanguageCode::Spanish);
    // The test calls Refresh itself after each change of language; the text is checked after that
    // call.
    line.Refresh();
    EXPECT_EQ(text.text(), "Conectando\u2026");
    // Replaces the connecting text as the thing remembered, so the next Refresh must give the
    // retry line, with its 4 seconds, in Russian.
    line.Show(TransferStatus{5'000'000, 10'000'000, std::nullopt, std::nullopt, 4});
    language.SetLanguage(LanguageCode::Russian);
    line.Refresh();
    EXPECT_EQ(text.text(), "\u041f\u043e\u0432\u0442\u043e\u0440 4 \u0441");
    line.Clear();
    // After Clear there is nothing left to build again, so a change of language must not bring the
    // old line back.
    line.Refresh();
    EXPECT_EQ(text.text(), "");
    // The language is held by a shared instance that outlives the line, so it is set back for the
    // tests that follow.
    language.SetLanguage(LanguageCode::English);
}

// Works on files in a temporary folder, with no loader and no server, so the manifest's own rules
// are tested alone.
class ManifestTest : public ::testing::Test {
protected:
    // Builds the page's side of the comparison. An empty digest means the page does not say which
    // contents it expects.
    Addons::AddonPageData Record(const std::string& address, const std::string& sha256 = {}) {
        Addons::AddonPageData record;
        record.IsLoadFromServer = true;
        record.ServerPathToMod = address;
        record.Sha256 = sha256;
        return record;
    }
    Testing::TemporaryFolder folder;
};

TEST_F(ManifestTest, BadgesFollowTheStoredCopyItsAddressAndItsDigest) {
    // Five bytes, the size the entries below give, so the file and its entry agree.
    WriteFile(folder.path() / "castle.mcaddon", "12345");
    {
        // The block lets go of this manifest before the folder is asked for one again, so the
        // later lookups do not lean on the object held here.
        auto manifest = AddonManifest::ForFolder(folder.path());
        manifest->Record({"castle.mcaddon", 5, DigestOf("12345"), "https://a/castle.mcaddon", 1});
        using Badge = AddonManifest::Badge;
        EXPECT_EQ(manifest->BadgeFor(Record("https://a/castle.mcaddon")), Badge::Downloaded);
        EXPECT_EQ(manifest->BadgeFor(Record("https://a/castle.mcaddon", DigestOf("12345"))), Badge::Downloaded);
        // Same address but another digest: the stored copy is an older one, which makes it an
        // update and not a missing file.
        EXPECT_EQ(manifest->BadgeFor(Record("https://a/castle.mcaddon", DigestOf("new"))), Badge::Update);
        // The file name is the same on both hosts, so a comparison by name alone would wrongly
        // show this page as downloaded.
        EXPECT_EQ(manifest->BadgeFor(Record("https://b/castle.mcaddon")), Badge::None) << "another record's file";
        EXPECT_EQ(manifest->BadgeFor(Record("https://a/tower.mcaddon")), Badge::None);
    }
    // Written to disk: a new run reads it; a copy deleted outside the app drops its entry.
    EXPECT_NE(AddonManifest::ForFolder(folder.path())->Find("castle.mcaddon"), nullptr);
    fs::remove(folder.path() / "castle.mcaddon");
    EXPECT_EQ(AddonManifest::ForFolder(folder.path())->Find("castle.mcaddon"), nullptr);
    // No file with the ".new" suffix may stay beside the manifest after it has been saved.
    EXPECT_FALSE(fs::exists(folder.path() / (std::string(AddonManifest::FileName) + ".new")));
}

TEST_F(ManifestTest, ADamagedManifestCountsAsEmpty) {
    // The file is really there with its five bytes, so a missing entry below comes from the
    // manifest's contents and not from a missing file.
    WriteFile(folder.path() / "castle.mcaddon", "12345");
    // Broken in two ways: the text stops before its brackets close, and a file name is a number.
    // Loading must give an empty manifest and not throw.
    WriteFile(folder.path() / AddonManifest::FileName, "{\"files\": [{\"FileName\": 3}, \"x\"");
    EXPECT_EQ(AddonManifest::ForFolder(folder.path())->Find("castle.mcaddon"), nullptr);
    // This text parses as JSON, but its entries are unusable: one name leads out of the folder,
    // and the other entry has its size as a string. Both have to be left out.
    WriteFile(folder.path() / AddonManifest::FileName,
              R"({"files": [{"FileName": "../escape", "Size": 5}, {"FileName": "castle.mcaddon", "Size": "5"}]})");
    EXPECT_EQ(AddonManifest::ForFolder(folder.path())->Find("../escape"), nullptr);
    EXPECT_EQ(AddonManifest::ForFolder(folder.path())->Find("castle.mcaddon"), nullptr);
}

}  // namespace
