// Resumed and checked downloads: a transfer cut short keeps its ".part" and sidecar,
// the next one continues it with Range and If-Range, and every way the continuation
// can go wrong (a changed file, 416, a wrong Content-Range, a damaged or lying
// sidecar, a damaged part, a full disk, an abort racing the end, the program killed
// mid-transfer) ends with the right bytes or a clean failure.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/FaultyDisk.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

// Runs WebRequest against a scripted FaultServer, in two steps: a first transfer, or hand-written
// files, leaves a state on disk, then a second transfer to the same target has to cope with it.
// The steps share only the fixture's temporary folder and server, so a test must set up the
// server's answer before it starts a transfer. Checks look at the final bytes and digest, at which
// files remain, and at the Range and If-Range headers the server recorded. The last test goes
// further: it starts this same program again as a child process, kills it at random moments and
// lets the next child carry on.
extern char** environ;

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The inner quotes belong to the tag as it travels in the header. Without a W/ prefix it is a
// strong tag, the kind that If-Range accepts.
constexpr const char* Etag = "\"v1-castle\"";
// Used as the file's Last-Modified. The weak-validator cases also use it as the response's Date,
// to put both in the same second.
constexpr const char* Date = "Sat, 02 Jan 2027 07:00:00 GMT";
// The Date of a response some seconds after the file's Last-Modified: the date is strong.
constexpr const char* LaterDate = "Sat, 02 Jan 2027 07:00:05 GMT";

// The bytes repeat every 23, so a block written 1024 bytes out of place shows up (1024 % 23 is
// 12). Bodies of one size with seeds 'a' and 'k' differ at every offset, so a file spliced from
// both matches neither.
std::string ServedBody(std::size_t size, char seed = 'a') {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(static_cast<std::size_t>(seed) + i % 23);
    return body;
}

// A file that cannot be opened reads as an empty string, so comparing with a served body also
// fails when the file is missing.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so a transfer
// started next sees all the bytes. An existing file is replaced.
void WriteBytes(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Hashes the whole text in one go, as a reference for the digest a transfer builds up, possibly
// across a resume.
std::string DigestOf(const std::string& text) {
    Sha256 digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

// GoogleTest builds a new fixture for each test, so no part, sidecar or target carries over from
// one test to another.
class WebRequestResumeTest : public ::testing::Test {
protected:
    fs::path Target() const { return folder.path() / "castle.mcaddon"; }
    // The names of the part and the sidecar come from WebRequest itself, so tests that plant or
    // damage these files hit the ones a transfer will look for.
    fs::path Part() const { return WebRequest::TemporaryPathFor(Target()); }
    fs::path Sidecar() const { return WebRequest::ResumeRecordPathFor(Target()); }

    std::unique_ptr<WebRequest> Run(WebRequestOptions options = {}) {
        // Both flags are set here whatever the caller passed; callers add only what is special to
        // them, such as expectedSha256 or a disk. Address and target are the same on every call,
        // which is why a second Run finds what the first one left.
        options.resumable = true;
        options.computeSha256 = true;
        auto request = std::make_unique<WebRequest>(server.Url("/castle.mcaddon"), Target(), std::move(options));
        request->Send();
        // A timeout is recorded but does not stop the test; the caller's check of Result() then
        // decides whether it goes on.
        EXPECT_TRUE(Testing::WaitUntil([&] { return request->IsDone(); }));
        return request;
    }

    // A first transfer cut at `cut` bytes that leaves a part and a sidecar.
    void CutAt(std::size_t cut) {
        // The server must already be set to break its next GET at `cut` and to send a strong
        // validator, or no part is kept. A failed ASSERT returns from this helper only, not from
        // the test that called it.
        const auto first = Run();
        ASSERT_EQ(first->Result(), WebRequestResult::ConnectionError) << first->Error();
        // The size must match exactly: the next Range starts at the part's length, so a byte lost
        // or added here would shift everything after it.
        ASSERT_EQ(fs::file_size(Part()), cut);
        ASSERT_TRUE(fs::exists(Sidecar()));
        EXPECT_FALSE(fs::exists(Target()));
    }

    // Members are destroyed in reverse order, so the server goes before the folder is removed.
    Testing::TemporaryFolder folder;
    Testing::FaultServer server;
};

struct CutCase {
    const char* name;
    double fraction;
    bool etag;  // false: Last-Modified only
};
// GoogleTest calls this to print the parameter; without it a failure would show the struct as raw
// bytes.
void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class CutAndResume : public WebRequestResumeTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutAndResume, ContinuesWhereTheCutLeftTheFileAndEndsWithTheWholeDigest) {
    const std::string body = ServedBody(400 * 1024);
    // For example, 409600 bytes at 0.50 give a cut at 204800, and the second request must then ask
    // for "bytes=204800-".
    const auto cut = static_cast<std::size_t>(static_cast<double>(body.size()) * GetParam().fraction);
    server.Serve("/castle.mcaddon", {.body = body,
                                     .ranges = true,
                                     .etag = GetParam().etag ? Etag : "",
                                     .lastModified = Date,
                                     .date = LaterDate,
                                     .cuts = {cut}});
    CutAt(cut);

    const auto second = Run();
    ASSERT_EQ(second->Result(), WebRequestResult::Success) << second->Error();
    // The right bytes alone would not prove a resume, since a fresh download gives them too. The
    // 206 and the count of resumed bytes show that the kept part was really used.
    EXPECT_EQ(second->ResponseCode(), 206);
    EXPECT_EQ(second->ResumedBytes(), cut);
    EXPECT_EQ(ReadBytes(Target()), body);
    EXPECT_EQ(second->Digest(), DigestOf(body)) << "the digest covers the resumed part too";
    EXPECT_FALSE(fs::exists(Part()));
    EXPECT_FALSE(fs::exists(Sidecar()));
    // Each entry is a pair: the Range header first, the If-Range header second, with an empty
    // string where the request carried none.
    const auto ranges = server.RangeRequests();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].first, "");
    EXPECT_EQ(ranges[1].first, "bytes=" + std::to_string(cut) + "-");
    EXPECT_EQ(ranges[1].second, GetParam().etag ? Etag : Date) << "If-Range: the ETag, else the date";
}

// The last argument builds the test names from the case names; GoogleTest wants letters and digits
// there, so the names have no spaces or percent signs.
INSTANTIATE_TEST_SUITE_P(Cuts, CutAndResume,
                         ::testing::Values(CutCase{"At10PercentWithEtag", 0.10, true},
                                           CutCase{"At50PercentWithEtag", 0.50, true},
                                           CutCase{"At99PercentWithEtag", 0.99, true},
                                           CutCase{"At50PercentWithDateOnly", 0.50, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The three ways differ in cost: a changed file is answered with the whole body at once, while the
// other two give an answer that is of no use and need one more request.
enum class Change { FileChanged, Always416, WrongContentRange };

struct StartOverCase {
    const char* name;
    Change change;
    // Counts all GETs of the test, with the one that was cut. 2 is the cut and a 200 with the
    // whole file; 3 is the cut, the refused range and a new whole request.
    int expectedGets;
};
void PrintTo(const StartOverCase& c, std::ostream* out) { *out << c.name; }

class StartOver : public WebRequestResumeTest, public ::testing::WithParamInterface<StartOverCase> {};

TEST_P(StartOver, ARangeThatCannotContinueTheFileStartsOverWithTheWholeFile) {
    const std::string body = ServedBody(200 * 1024);
    const std::size_t cut = body.size() / 2;
    Testing::ServedFile served{.body = body, .ranges = true, .etag = Etag, .cuts = {cut}};
    server.Serve("/castle.mcaddon", served);
    CutAt(cut);

    std::string now = body;
    switch (GetParam().change) {
        case Change::FileChanged:
            // Another file of the same length under a new tag: If-Range fails, 200 comes.
            now = ServedBody(body.size(), 'k');
            // The length stays the same on purpose, so only the tag can tell the two files apart.
            served.body = now;
            served.etag = "\"v2-castle\"";
            break;
        case Change::Always416:
            served.rangeFault = Testing::ServedFile::RangeFault::Always416;
            break;
        case Change::WrongContentRange:
            served.rangeFault = Testing::ServedFile::RangeFault::WrongContentRange;
            break;
    }
    served.cuts = {body.size(), body.size(), body.size()};  // later GETs are whole
    server.Serve("/castle.mcaddon", served);

    const auto second = Run();
    ASSERT_EQ(second->Result(), WebRequestResult::Success) << second->Error();
    // Zero although a part was there: a part that was thrown away must not count as resumed.
    EXPECT_EQ(second->ResumedBytes(), 0u);
    EXPECT_EQ(ReadBytes(Target()), now);
    // The digest has to start over with the file. A hash that had already taken in the old part
    // would be wrong even though the file on disk is right.
    EXPECT_EQ(second->Digest(), DigestOf(now));
    EXPECT_EQ(server.RequestCount("GET", "/castle.mcaddon"), GetParam().expectedGets);
    EXPECT_FALSE(fs::exists(Sidecar()));
}

INSTANTIATE_TEST_SUITE_P(Changes, StartOver,
                         ::testing::Values(StartOverCase{"ServerFileChanged", Change::FileChanged, 2},
                                           StartOverCase{"RangeNotSatisfiable", Change::Always416, 3},
                                           StartOverCase{"WrongContentRange", Change::WrongContentRange, 3}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// No strong validator, no resume: a file replaced within the second of its
// Last-Modified (same size, same date) must never be spliced onto the old one's bytes.
struct WeakCase {
    const char* name;
    const char* etag;
    // Compared with the fixed Last-Modified of 07:00:00. A Date in the same second or before it,
    // such as 06:59:59, does not make that time a strong validator; 07:00:05 would.
    const char* date;  // the responses' Date
};
void PrintTo(const WeakCase& c, std::ostream* out) { *out << c.name; }

class WeakValidators : public WebRequestResumeTest, public ::testing::WithParamInterface<WeakCase> {};

TEST_P(WeakValidators, AreNeverSentAndTheFileStartsOver) {
    const std::string body = ServedBody(100 * 1024);
    Testing::ServedFile served{.body = body,
                               .ranges = true,
                               .etag = GetParam().etag,
                               .lastModified = Date,
                               .date = GetParam().date,
                               .cuts = {body.size() / 2}};
    server.Serve("/castle.mcaddon", served);
    // CutAt does not fit here, because it demands that a part and a sidecar remain, and these
    // cases demand the opposite.
    const auto first = Run();
    EXPECT_EQ(first->Result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(fs::exists(Part())) << "nothing that can be continued safely: the part goes";

    const std::string replaced = ServedBody(body.size(), 'k');
    served.body = replaced;
    served.cuts = {};
    server.Serve("/castle.mcaddon", served);
    const auto second = Run();
    ASSERT_EQ(second->Result(), WebRequestResult::Success) << second->Error();
    EXPECT_EQ(second->ResumedBytes(), 0u);
    EXPECT_EQ(ReadBytes(Target()), replaced) << "never the old file's first half and the new one's rest";
    // Goes through the requests of both transfers, so a weak validator sent even once would be
    // caught.
    for (const auto& [range, ifRange] : server.RangeRequests()) {
        EXPECT_EQ(range, "");
        EXPECT_EQ(ifRange, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Validators, WeakValidators,
                         ::testing::Values(WeakCase{"DateInTheSameSecond", "", Date},
                                           WeakCase{"DateWithoutAResponseDate", "", ""},
                                           WeakCase{"DateAfterTheResponse", "", "Sat, 02 Jan 2027 06:59:59 GMT"},
                                           // An entity tag is held: never a date in its place.
                                           WeakCase{"WeakEtagBesideAStrongDate", "W/\"v1-castle\"", LaterDate}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A server that answers the range whatever If-Range says, with the part of a file
// under another tag: the part is not appended, the file starts over.
TEST_F(WebRequestResumeTest, APartUnderAnotherEtagStartsOver) {
    const std::string body = ServedBody(200 * 1024);
    Testing::ServedFile served{.body = body, .ranges = true, .etag = Etag, .cuts = {body.size() / 2}};
    server.Serve("/castle.mcaddon", served);
    CutAt(body.size() / 2);

    const std::string now = ServedBody(body.size(), 'k');
    served.body = now;
    served.etag = "\"v2-castle\"";
    // Unlike the changed file in StartOver, the server does not fall back to a 200 here but sends
    // the new file's second half as a range. Only the ETag of that answer reveals the change, so
    // the client must compare it before it appends.
    served.rangeFault = Testing::ServedFile::RangeFault::IgnoresIfRange;
    served.cuts = {};
    server.Serve("/castle.mcaddon", served);
    const auto second = Run();
    ASSERT_EQ(second->Result(), WebRequestResult::Success) << second->Error();
    EXPECT_EQ(second->ResumedBytes(), 0u);
    EXPECT_EQ(ReadBytes(Target()), now);
    EXPECT_EQ(second->Digest(), DigestOf(now));
    EXPECT_EQ(server.RequestCount("GET", "/castle.mcaddon"), 3) << "the cut, the refused part, the whole file";
    EXPECT_FALSE(fs::exists(Sidecar()));
}

TEST_F(WebRequestResumeTest, AServerWithoutValidatorsIsNeverResumed) {
    const std::string body = ServedBody(100 * 1024);
    // Ranges are supported, so the missing validators are the one reason not to resume.
    server.Serve("/castle.mcaddon", {.body = body, .ranges = true, .cuts = {body.size() / 2}});
    const auto first = Run();
    EXPECT_EQ(first->Result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(fs::exists(Part())) << "nothing to continue: the part is removed as before";
    EXPECT_FALSE(fs::exists(Sidecar()));
    const auto second = Run();
    ASSERT_EQ(second->Result(), WebRequestResult::Success);
    EXPECT_EQ(ReadBytes(Target()), body);
    EXPECT_EQ(server.RangeRequests().back().first, "");
}

struct SidecarCase {
    const char* name;
    std::string sidecar;  // the text of NAME.part.json ("{url}" is the address)
    std::size_t part;     // bytes of a good prefix in NAME.part
    // False is checked strictly: no request may carry a Range. True only permits one; in both
    // cases the last request must be a whole one.
    bool rangeAsked;      // whether the next GET may carry a Range
};
void PrintTo(const SidecarCase& c, std::ostream* out) { *out << c.name; }

class DamagedSidecar : public WebRequestResumeTest, public ::testing::WithParamInterface<SidecarCase> {};

TEST_P(DamagedSidecar, IsNeverTakenOnTrust) {
    const std::string body = ServedBody(64 * 1024);
    server.Serve("/castle.mcaddon", {.body = body, .ranges = true, .etag = Etag});
    // substr stops at the end of the body, so the case that asks for 70000 bytes gets a part of
    // 65536, exactly the whole file.
    WriteBytes(Part(), body.substr(0, GetParam().part));
    std::string sidecar = GetParam().sidecar;
    // The server's address is known only at run time, so the placeholder's five characters are
    // replaced here. Cases without it are written as they stand.
    if (const auto at = sidecar.find("{url}"); at != std::string::npos) {
        sidecar.replace(at, 5, server.Url("/castle.mcaddon"));
    }
    WriteBytes(Sidecar(), sidecar);

    WebRequestOptions options;
    // With the expected digest set, a wrongly continued file would end as a failed transfer and
    // not as a success with bad bytes.
    options.expectedSha256 = DigestOf(body);
    const auto request = Run(options);
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(ReadBytes(Target()), body);
    EXPECT_FALSE(fs::exists(Part()));
    EXPECT_FALSE(fs::exists(Sidecar()));
    const auto ranges = server.RangeRequests();
    if (!GetParam().rangeAsked) {
        for (const auto& [range, ifRange] : ranges) EXPECT_EQ(range, "") << "a range from a sidecar not to trust";
    }
    EXPECT_EQ(ranges.back().first, "") << "the request that succeeded is a whole one";
}

// An unfinished JSON object: each case adds its totalSize and the closing brace. The tag must stay
// equal to Etag, or these cases would test a changed file and not a false size.
const std::string GoodSidecarStart = R"({"address": "{url}", "etag": "\"v1-castle\"", "lastModified": "", )";

// The sizes are chosen against a body of 65536 bytes. A claimed total of 500 is already below the
// 1000 bytes in the part, so no range makes sense. With a full-length part the range would start
// at 65536, one past the last byte, which is what a 416 answers.
INSTANTIATE_TEST_SUITE_P(
    Sidecars, DamagedSidecar,
    ::testing::Values(SidecarCase{"NotJson", "{\"address\": \"trunc", 1000, false},
                      SidecarCase{"WrongTypes", R"({"address": 7, "totalSize": "big"})", 1000, false},
                      SidecarCase{"AnotherAddress",
                                  R"({"address": "http://127.0.0.1:1/castle.mcaddon", "etag": "\"v1-castle\"",
                                      "totalSize": 65536, "bytesWritten": 1000})",
                                  1000, false},
                      SidecarCase{"NoValidator", R"({"address": "{url}", "totalSize": 65536})", 1000, false},
                      // The part is already as long as the whole file it claims.
                      SidecarCase{"TotalSmallerThanThePart", GoodSidecarStart + R"("totalSize": 500})", 1000, false},
                      // The server's Content-Range names another total: start over.
                      SidecarCase{"TotalLargerThanTheFile", GoodSidecarStart + R"("totalSize": 99999999})", 1000, true},
                      // The part is as long as the file: 416, then a whole request.
                      SidecarCase{"PartAsLongAsTheFile", GoodSidecarStart + R"("totalSize": 0})", 70000, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A sidecar that is no file to read (a FIFO would hold the transfer until a writer came,
// a device or a huge file would be read without end): refused at once, and removed with
// the part it speaks of; the transfer starts over.
TEST_F(WebRequestResumeTest, ASidecarThatCannotBeReadIsRemovedWithItsPart) {
    const std::string body = ServedBody(64 * 1024);
    server.Serve("/castle.mcaddon", {.body = body, .ranges = true, .etag = Etag});
    // These are functions and not ready files because all of them use the same sidecar path: one
    // can be made only after the transfer before it has removed its predecessor.
    const std::vector<std::pair<const char*, std::function<void()>>> sidecars = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(Sidecar().c_str(), 0600), 0); }},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", Sidecar()); }},
        {"a file past the cap",
         [&] {
             // Address and tag are right, so the size is what must get this sidecar refused: the
             // filler alone is 1 MiB.
             WriteBytes(Sidecar(), R"({"address": ")" + server.Url("/castle.mcaddon") +
                                       R"(", "etag": "\"v1-castle\"", )" + R"("x": ")" + std::string(1024 * 1024, 'x') +
                                       "\"}");
         }},
        {"JSON cut at a NUL byte",
         [&] {
             // The text before the NUL is a valid sidecar with the right address and tag. A reader
             // that stops at the NUL, as with a C string, would accept it. The NUL is added as a
             // string of length one because a literal would end there.
             WriteBytes(Sidecar(), R"({"address": ")" + server.Url("/castle.mcaddon") +
                                       R"(", "etag": "\"v1-castle\""})" + std::string(1, '\0') + "{");
         }},
    };
    for (const auto& [what, make] : sidecars) {
        SCOPED_TRACE(what);
        // Served bodies with seed 'a' run from 'a' to 'w', so a single 'z' in the result would
        // give away that the planted part was used.
        WriteBytes(Part(), std::string(1000, 'z'));  // bytes of no served file
        make();
        const auto request = Run();
        ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
        EXPECT_EQ(ReadBytes(Target()), body);
        EXPECT_EQ(request->Digest(), DigestOf(body));
        EXPECT_FALSE(fs::exists(Part()));
        // symlink_status looks at the link itself. Plain exists() would follow it to /dev/zero and
        // tell nothing about the link.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Sidecar())));
        EXPECT_EQ(server.RangeRequests().back().first, "") << "no range from a sidecar that was not read";
        // Otherwise the next round could read this round's file and pass without having written
        // one.
        fs::remove(Target());
    }
}

TEST_F(WebRequestResumeTest, ADamagedPartFailsTheDigestAndLeavesNothingBehind) {
    const std::string body = ServedBody(100 * 1024);
    server.Serve("/castle.mcaddon", {.body = body, .ranges = true, .etag = Etag, .cuts = {body.size() / 2}});
    CutAt(body.size() / 2);
    // A byte of the kept part changes on the device.
    {
        // Opening for both reading and writing keeps the file's content and length; writing alone
        // would empty it. Offset 100 held 'i' (100 % 23 is 8), and '#' occurs nowhere in a served
        // body.
        std::fstream part(Part(), std::ios::binary | std::ios::in | std::ios::out);
        part.seekp(100);
        part.put('#');
    }
    // Written only after CutAt, which checks that no target exists. It shows that a failed
    // transfer leaves the earlier file in place.
    WriteBytes(Target(), "the earlier good copy");

    WebRequestOptions options;
    // The length and the tag still fit, so this digest is the only thing that can expose the
    // changed byte.
    options.expectedSha256 = DigestOf(body);
    const auto request = Run(options);
    EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
    EXPECT_TRUE(request->DigestMismatch());
    // A disk error ends with the same result code, as the next test shows; the zero here tells a
    // bad digest from a failed write.
    EXPECT_EQ(request->FileError(), 0);
    EXPECT_EQ(ReadBytes(Target()), "the earlier good copy");
    EXPECT_FALSE(fs::exists(Part()));
    EXPECT_FALSE(fs::exists(Sidecar()));
}

TEST_F(WebRequestResumeTest, AFullDiskDuringTheResumeEndsWithTheErrnoAndDropsThePart) {
    const std::string body = ServedBody(200 * 1024);
    server.Serve("/castle.mcaddon", {.body = body, .ranges = true, .etag = Etag, .cuts = {body.size() / 2}});
    CutAt(body.size() / 2);
    // Only the second transfer gets this disk, so the first one leaves a good part. 102400 bytes
    // are still to come, far more than the 10240 of the limit, so the error strikes in the middle
    // of the resume.
    auto disk = std::make_shared<Testing::FaultyDisk>();
    disk->writeError = ENOSPC;
    disk->writeLimit = 10 * 1024;
    WebRequestOptions options;
    options.disk = disk;
    const auto request = Run(options);
    EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request->FileError(), ENOSPC);
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_FALSE(fs::exists(Part())) << "a full disk keeps nothing to continue";
    EXPECT_FALSE(fs::exists(Sidecar()));
}

TEST_F(WebRequestResumeTest, AnAbortRacingTheEndLeavesTheWholeFileOrAPartToContinue) {
    // Aborts at every moment of short transfers: each ends as a success with the whole
    // file, or as an abort that leaves no file at the final name; the next transfer
    // always ends with the right bytes.
    const std::string body = ServedBody(256 * 1024);
    server.Serve("/castle.mcaddon", {.body = body, .ranges = true, .etag = Etag});
    int successes = 0, aborts = 0;
    for (int round = 0; round < 40; ++round) {
        // Only the target is removed. A part left by the previous round's abort stays, so the
        // rounds also cover aborts of resumed transfers.
        fs::remove(Target());
        WebRequestOptions options;
        options.resumable = true;
        options.computeSha256 = true;
        // Run() would wait for the end, and the abort has to come before it, so the request is
        // built by hand with the same two flags.
        WebRequest request(server.Url("/castle.mcaddon"), Target(), options);
        request.Send();
        // The delay grows from 0 in the first round to 5850 microseconds in the last, which moves
        // the abort step by step through the transfer.
        std::this_thread::sleep_for(std::chrono::microseconds(150 * round));
        request.Abort();
        ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
        if (request.Result() == WebRequestResult::Success) {
            ++successes;
            EXPECT_EQ(ReadBytes(Target()), body);
            EXPECT_EQ(request.Digest(), DigestOf(body));
            EXPECT_FALSE(fs::exists(Part()));
        } else {
            ++aborts;
            EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
            EXPECT_EQ(request.Error(), "Request aborted");
            EXPECT_FALSE(fs::exists(Target()));
        }
        request.Abort();  // after the end: keeps its result
        EXPECT_NE(request.Result(), WebRequestResult::InProgress);
    }
    // The first round aborts right after Send, so at least one abort is expected. Successes are
    // not required, as they depend on how fast the machine is.
    EXPECT_GT(aborts, 0);
    fs::remove(Target());
    WebRequestOptions options;
    options.expectedSha256 = DigestOf(body);
    const auto last = Run(options);
    ASSERT_EQ(last->Result(), WebRequestResult::Success) << last->Error();
    EXPECT_EQ(ReadBytes(Target()), body);
    (void)successes;
}

// The child of the kill test: one resumable transfer, then exit. Skipped unless the
// test below starts it.
TEST(WebRequestKilledChild, Transfer) {
    // GoogleTest also runs this test in a normal run of the program; without the two variables it
    // must skip.
    const char* source = std::getenv("AC_KILLED_CHILD_SOURCE");
    const char* target = std::getenv("AC_KILLED_CHILD_TARGET");
    if (!source || !target) GTEST_SKIP() << "run by WebRequestResumeTest.KilledMidTransfer only";
    WebRequestOptions options;
    options.resumable = true;
    options.computeSha256 = true;
    WebRequest request(source, target, options);
    request.Send();
    // The long limit keeps the child from giving up by itself, so that its end comes from the
    // transfer or from the parent's kill.
    Testing::WaitUntil([&] { return request.IsDone(); }, {.limit = std::chrono::hours(1)});
    // Leaves at once, without destructors or GoogleTest's own closing steps, so nothing tidies up
    // the files after the transfer.
    std::_Exit(request.Result() == WebRequestResult::Success ? 0 : 3);
}

TEST_F(WebRequestResumeTest, KilledMidTransferManyTimesThenResumedEndsWithTheRightBytes) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int Kills = 40;  // a sanitized child starts slowly
#else
    constexpr int Kills = 200;
#endif
    // About 32 ms for a whole transfer, so most kills land in the middle of one.
    const std::string body = ServedBody(1024 * 1024);
    // 1 MiB in chunks of 32 KiB makes 32 chunks, with a pause of 1 ms each: that is where the 32
    // ms come from.
    server.Serve("/castle.mcaddon", {.body = body,
                                     .ranges = true,
                                     .etag = Etag,
                                     .trickleChunk = 32 * 1024,
                                     .tricklePause = std::chrono::microseconds(1000)});
    // The child is this very program, found through Linux's /proc, and the filter below limits it
    // to the one child test.
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string sourceVar = "AC_KILLED_CHILD_SOURCE=" + server.Url("/castle.mcaddon");
    const std::string targetVar = "AC_KILLED_CHILD_TARGET=" + Target().string();
    // The two variables come first because getenv takes the first match, so inherited ones of the
    // same name do not win.
    std::vector<std::string> env{sourceVar, targetVar};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    // These pointers lead into the strings of env, so env must not grow or change from here on.
    // posix_spawn needs the null pointer at the end of both lists.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=WebRequestKilledChild.Transfer";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), filter.data(), nullptr};

    // A fixed seed gives the same delays on every run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(12345);
    int resumedRuns = 0, completed = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        // Looks at what the previous child left. A target here means that child finished before
        // its kill, so it must be whole; removing it makes the next child transfer again.
        if (fs::exists(Target())) {
            ASSERT_EQ(ReadBytes(Target()), body) << "a killed transfer left a wrong file at the final name";
            ++completed;
            fs::remove(Target());
        }
        // The newest recorded request comes from an earlier child; a Range in it means that child
        // continued a part. In the first round the list is still empty.
        if (!server.RangeRequests().empty() && !server.RangeRequests().back().first.empty()) ++resumedRuns;
        // Taken before the child starts, so that the wait below reacts to this child's request and
        // not to an earlier one.
        const int getsBefore = server.RequestCount("GET", "/castle.mcaddon");
        pid_t pid = -1;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns the error number itself, so zero is success and errno is not
        // consulted.
        const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        // Once the child's request has reached the server, a kill at a random moment.
        for (int i = 0; i < 5000 && server.RequestCount("GET", "/castle.mcaddon") == getsBefore; ++i) {
            int status = 0;
            // A child may end before its request is seen. This call then reaps it, and setting pid
            // to -1 keeps the kill below from hitting a process that has since been given the same
            // number.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (pid > 0) {
            // Up to 30 ms, a little less than a whole transfer takes, so a kill can land from its
            // start to near its end.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
            ::kill(pid, SIGKILL);
            // The wait blocks until the child is gone. Only then may the next round read the files
            // or start another child on the same part.
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    // With 200 kills more than 50 rounds must have seen a resume, with 40 more than 10. Without
    // this check the test could pass with children that always started over.
    EXPECT_GT(resumedRuns, Kills / 4) << "the kills should mostly land mid-transfer and be resumed";

    WebRequestOptions options;
    options.expectedSha256 = DigestOf(body);
    // The file read below must come from this last transfer, not from a child that finished. The
    // part stays, so the transfer can continue what the last kill left.
    fs::remove(Target());
    const auto last = Run(options);
    ASSERT_EQ(last->Result(), WebRequestResult::Success) << last->Error();
    EXPECT_EQ(ReadBytes(Target()), body);
    EXPECT_FALSE(fs::exists(Part()));
    EXPECT_FALSE(fs::exists(Sidecar()));
    // Goes into the test report only. How many children finish before their kill depends on
    // timing, so no number is demanded.
    RecordProperty("completed", completed);
}

}  // namespace
