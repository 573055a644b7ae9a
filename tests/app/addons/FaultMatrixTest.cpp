// The fault matrix of fetching: every fault of the server source and, where it applies,
// of the packaged source, each run without and with an earlier good copy at the final
// name. Each case checks the LoadResult, the native message, the error report, what is
// left at the final name (nothing, the earlier copy untouched, or the new file), that
// no ".part" remains, and that exactly one start and one end event come.

#include <gtest/gtest.h>

#include <cerrno>

#include "AddonLoaderFixture.h"
#include "app/addons/AddonManifest.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/FaultyDisk.h"

using namespace AddonsTesting;
using Testing::ServerFault;

namespace {

// Decides where Arrange puts the new file and how the loader is pointed at it: an HTTP address on
// the local test server, or a name in the assets folder.
enum class Source { Server, Packaged };
// What Act does to the fetch while it is in flight. A row with a value other than Nothing also
// sets a matching hold (a holding server fault, holdHead or diskHold), since without one the
// transfer could finish before Act steps in.
enum class During { Nothing, AbortAtStart, AbortAtHalf, AbortInSizeCheck, ReloadAtHalf, ReloadInSizeCheck };
// OnlyWithCopy is for faults in the size check, which needs a stored copy to compare. Without a
// copy such a row would wait for a HEAD request that has no reason to come.
enum class Copy { Either, OnlyWithCopy };
// Condition stands for a report with the detail "ProtocolError", Error for one that carries a disk
// full exception; the switch in the test body checks these.
enum class Report { None, Condition, Error };
enum class Hold { None, AtStart, AtHalf };

// The disk limits in Arrange derive from this size: 65536 bytes give a write limit of 21845, a
// half way hold at 32768 and a low space figure of 65535.
constexpr std::size_t BodySize = 64 * 1024;
// Defined ahead of Faults because the rows copy it while the statics of this file are initialized,
// which happens in order of definition.
const std::string NewBody = Body(BodySize, 'a');
// At 21 bytes it differs in length from the new body, so a size check against the server finds a
// mismatch and the fetch goes on.
const std::string GoodCopy = "the earlier good copy";
// As long as NewBody but filled with another letter: a comparison of sizes cannot tell the two
// apart, while the content check at the end of the test can.
const std::string SameLengthCopy = Body(BodySize, 'k');

// The defaults describe a plain successful fetch, so a row names just what differs from that. The
// rows use designated initializers, which must follow the order of declaration, so moving a field
// here breaks rows that set it.
struct Fault {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the order the cases read
    const char* name;
    Source source;
    Testing::ServedFile served{.body = NewBody};
    bool refused = false;
    // For the server source this is the path part of the URL. For the packaged source the default
    // becomes the bare file name, and another value is passed on unchanged as the mod name.
    std::string address = "/castle.mcaddon";
    // An errno value for the faulty disk; 0 means no fault, here and in writeError.
    int openError = 0;
    int writeError = 0;
    bool lowSpace = false;
    Hold diskHold = Hold::None;
    During during = During::Nothing;
    Copy copy = Copy::Either;
    // Picks SameLengthCopy over GoodCopy as the earlier file. With a usable HEAD answer the copy
    // is then kept; with a HEAD that gives no length the size proves nothing and the new body must
    // still arrive.
    bool sameLengthCopy = false;
    LoadResult expected = LoadResult::Success;
    // Null means that no native message may be shown.
    const char* message = nullptr;
    Report report = Report::None;
    bool keepsTheCopy = false;  // a success that keeps the stored copy (no transfer)
};

Testing::ServedFile Served(ServerFault fault) { return {.body = NewBody, .fault = fault}; }
Testing::ServedFile Status(int status) { return {.status = status}; }

// The names end up in the test names, so they must be unique and hold only letters and digits. The
// parameters point into this array, which works because it lives as long as the program.
const Fault Faults[] = {
    {.name = "ServerSuccess", .source = Source::Server},
    {.name = "ConnectionRefused",
     .source = Source::Server,
     .refused = true,
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "CloseAfterHeaders",
     .source = Source::Server,
     .served = Served(ServerFault::CloseAfterHeaders),
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "CloseAfterOneByte",
     .source = Source::Server,
     .served = Served(ServerFault::CloseAfterOneByte),
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "CloseAtHalf",
     .source = Source::Server,
     .served = Served(ServerFault::CloseAtHalf),
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "OneByteShort",
     .source = Source::Server,
     .served = Served(ServerFault::OneByteShort),
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "LengthLargerThanBody",
     .source = Source::Server,
     .served = Served(ServerFault::LengthLargerThanBody),
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "Status403",
     .source = Source::Server,
     .served = Status(403),
     .expected = LoadResult::UnknownError,
     .message = UnknownError,
     .report = Report::Condition},
    {.name = "Status404",
     .source = Source::Server,
     .served = Status(404),
     .expected = LoadResult::UnknownError,
     .message = UnknownError,
     .report = Report::Condition},
    {.name = "Status500",
     .source = Source::Server,
     .served = Status(500),
     .expected = LoadResult::UnknownError,
     .message = UnknownError,
     .report = Report::Condition},
    {.name = "Stall",
     .source = Source::Server,
     .served = Served(ServerFault::Stall),
     .expected = LoadResult::ConnectionError,
     .message = ConnectionError},
    {.name = "AbortAtStart",
     .source = Source::Server,
     .served = Served(ServerFault::HoldBeforeHeaders),
     .during = During::AbortAtStart,
     .expected = LoadResult::Abort},
    {.name = "AbortAtHalf",
     .source = Source::Server,
     .served = Served(ServerFault::HoldAtHalf),
     .during = During::AbortAtHalf,
     .expected = LoadResult::Abort},
    {.name = "ReloadDuringTransfer",
     .source = Source::Server,
     .served = Served(ServerFault::HoldAtHalf),
     .during = During::ReloadAtHalf},
    {.name = "ReloadDuringSizeCheck",
     .source = Source::Server,
     .served = {.body = NewBody, .holdHead = true},
     .during = During::ReloadInSizeCheck,
     .copy = Copy::OnlyWithCopy},
    {.name = "AbortDuringSizeCheck",
     .source = Source::Server,
     .served = {.body = NewBody, .holdHead = true},
     .during = During::AbortInSizeCheck,
     .copy = Copy::OnlyWithCopy,
     .expected = LoadResult::Abort},
    {.name = "HeadWithoutLength",
     .source = Source::Server,
     .served = {.body = NewBody, .headWithoutLength = true},
     .copy = Copy::OnlyWithCopy,
     .sameLengthCopy = true},
    {.name = "StoredCopyOfTheRightSize",
     .source = Source::Server,
     .copy = Copy::OnlyWithCopy,
     .sameLengthCopy = true,
     .keepsTheCopy = true},
    {.name = "DiskFullNoSpace",
     .source = Source::Server,
     .writeError = ENOSPC,
     .expected = LoadResult::DiskIsFull,
     .message = DiskFull,
     .report = Report::Error},
    {.name = "DiskFullFileTooLarge",
     .source = Source::Server,
     .writeError = EFBIG,
     .expected = LoadResult::DiskIsFull,
     .message = DiskFull,
     .report = Report::Error},
    {.name = "TooLittleFreeSpace",
     .source = Source::Server,
     .lowSpace = true,
     .expected = LoadResult::DiskIsFull,
     .message = DiskFull,
     .report = Report::Error},
    {.name = "AccessDenied",
     .source = Source::Server,
     .openError = EACCES,
     .expected = LoadResult::NoAccess,
     .message = NoAccess},
    {.name = "UnsafeName",
     .source = Source::Server,
     .address = "/mods/..",
     .expected = LoadResult::UnknownError,
     .message = UnknownError},

    {.name = "PackagedSuccess", .source = Source::Packaged},
    {.name = "PackagedMissing",
     .source = Source::Packaged,
     .address = "missing.mcaddon",
     .expected = LoadResult::UnknownError,
     .message = UnknownError,
     .report = Report::Condition},
    {.name = "PackagedAbortAtStart",
     .source = Source::Packaged,
     .diskHold = Hold::AtStart,
     .during = During::AbortAtStart,
     .expected = LoadResult::Abort},
    {.name = "PackagedAbortAtHalf",
     .source = Source::Packaged,
     .diskHold = Hold::AtHalf,
     .during = During::AbortAtHalf,
     .expected = LoadResult::Abort},
    {.name = "PackagedReloadDuringTransfer",
     .source = Source::Packaged,
     .diskHold = Hold::AtHalf,
     .during = During::ReloadAtHalf},
    {.name = "PackagedDiskFullNoSpace",
     .source = Source::Packaged,
     .writeError = ENOSPC,
     .expected = LoadResult::DiskIsFull,
     .message = DiskFull,
     .report = Report::Error},
    {.name = "PackagedDiskFullFileTooLarge",
     .source = Source::Packaged,
     .writeError = EFBIG,
     .expected = LoadResult::DiskIsFull,
     .message = DiskFull,
     .report = Report::Error},
    {.name = "PackagedTooLittleFreeSpace",
     .source = Source::Packaged,
     .lowSpace = true,
     .expected = LoadResult::DiskIsFull,
     .message = DiskFull,
     .report = Report::Error},
    {.name = "PackagedAccessDenied",
     .source = Source::Packaged,
     .openError = EACCES,
     .expected = LoadResult::NoAccess,
     .message = NoAccess},
    {.name = "PackagedUnsafeName",
     .source = Source::Packaged,
     .address = "../castle.mcaddon",
     .expected = LoadResult::UnknownError,
     .message = UnknownError},
};

struct MatrixCase {
    const Fault* fault;
    bool earlierCopy;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter in a failure,
// where it would otherwise print raw bytes.
void PrintTo(const MatrixCase& c, std::ostream* out) {
    *out << c.fault->name << (c.earlierCopy ? " with an earlier copy" : " without a copy");
}

// A row with Copy::Either yields two cases, one with OnlyWithCopy yields one: ServerSuccess runs
// without and with a copy, StoredCopyOfTheRightSize just with it.
std::vector<MatrixCase> Cases() {
    std::vector<MatrixCase> cases;
    for (const Fault& fault : Faults) {
        if (fault.copy == Copy::Either) cases.push_back({&fault, false});
        cases.push_back({&fault, true});
    }
    return cases;
}

class FaultMatrixTest : public AddonLoaderFixture, public ::testing::WithParamInterface<MatrixCase> {
protected:
    // The same name for all rows, also those that ask for another address such as "/mods/..", so
    // these too prove that the file stored here is left alone.
    fs::path Final() { return DataFolder() / "castle.mcaddon"; }

    // Must run before AddonLoad, as it sets up the stored copy, the disk and the source that the
    // fetch will meet.
    void Arrange(const Fault& f, bool earlierCopy) {
        if (earlierCopy) {
            const std::string& copy = f.sameLengthCopy ? SameLengthCopy : GoodCopy;
            WriteFile(Final(), copy);
            // A copy the manifest knows as fetched from this address, so the size check runs.
            if (f.source == Source::Server && !f.refused) {
                // The size is that of the file just written and the address is the one
                // ServerPathToMod gets below. A refused row is left out because its URL names a
                // different port, which server.Url would not give.
                AddonManifest::ForFolder(DataFolder())
                    ->Record({"castle.mcaddon", copy.size(), "", server.Url(f.address), 0});
            }
        }
        // The faulty disk is put in place just for rows that need it; the others run with the disk
        // the loader already has.
        if (f.openError || f.writeError || f.lowSpace || f.diskHold != Hold::None) {
            disk->openError = f.openError;
            disk->writeError = f.writeError;
            // Matters only together with writeError, which then strikes after a third of the body,
            // with a partial file already begun. The packaged reload row has this limit too but no
            // error, and still stores all 65536 bytes.
            disk->writeLimit = BodySize / 3;
            // One byte less than the body needs, the tightest case that must still be refused.
            if (f.lowSpace) disk->availableBytes = BodySize - 1;
            // Zero is itself a hold point, before the first byte, so Hold::None has to leave
            // holdAfter unset instead of writing 0.
            if (f.diskHold == Hold::AtStart) disk->holdAfter = 0;
            if (f.diskHold == Hold::AtHalf) disk->holdAfter = BodySize / 2;
            loader->FileLoader().LoaderSettings().transfer.disk = disk;
        }
        if (f.source == Source::Server) {
            // Served under this path whatever the row's address is, so the request counts below
            // can always ask for the same path.
            server.Serve("/castle.mcaddon", f.served);
            loader->IsLoadFromServer = true;
            loader->ServerPathToMod =
                f.refused ? "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + f.address
                          : server.Url(f.address);
        } else {
            // The asset exists even for the rows that expect a failure: PackagedMissing fails
            // because it asks for another name, not because the folder is empty.
            WriteFile(AssetsFolder() / "castle.mcaddon", NewBody);
            loader->IsLoadFromServer = false;
            // The default address starts with a slash for use in a URL, which an asset name must
            // not have.
            loader->ModName = f.address == "/castle.mcaddon" ? "castle.mcaddon" : f.address;
        }
    }

    // Lets go of both holds, so callers need not know whether the server or the disk is the one
    // holding the transfer.
    void Release() {
        server.Release();
        disk->Release();
    }

    // Runs between AddonLoad and RunUntilEnd. Each branch waits until the fetch has reached its
    // hold, acts while nothing can move, and releases last, so the outcome does not depend on
    // timing.
    void Act(const Fault& f) {
        // The check for empty comes first because back() on an empty list is undefined. Half of
        // the body, 32768 of 65536 bytes, gives exactly 0.5.
        auto atHalf = [&] { return !progress().empty() && progress().back() >= 0.5f; };
        switch (f.during) {
            case During::Nothing:
                break;
            case During::AbortAtStart:
                if (f.source == Source::Server) {
                    // Once the GET is counted the request has reached the server, which still
                    // holds back the headers.
                    RunUntil([&] { return server.RequestCount("GET", "/castle.mcaddon") == 1; });
                } else {
                    // A packaged fetch makes no request that could be counted, so the loader's own
                    // state shows that it is under way.
                    RunUntil([&] { return loader->FileLoader().IsAddonLoading(); });
                }
                // The frames give a wrongly reported progress the chance to show before the check.
                host.RunFrames(2);
                EXPECT_TRUE(progress().empty() || progress().back() == 0.0f);
                // Stopping has to come before Release: a transfer let go first could complete and
                // end with Success instead of Abort.
                loader->StopLoadingAddon();
                Release();
                break;
            case During::AbortAtHalf:
                RunUntil(atHalf);
                loader->StopLoadingAddon();
                Release();
                break;
            case During::AbortInSizeCheck:
                RunUntil([&] { return server.RequestCount("HEAD", "/castle.mcaddon") == 1; });
                loader->StopLoadingAddon();
                Release();
                break;
            case During::ReloadAtHalf:
                RunUntil(atHalf);
                // A second load during the first. The test still expects one start, one end and at
                // most one GET, so this call must not begin a transfer of its own.
                loader->AddonLoad();
                // Lets the second call take effect while the transfer is still held, so that both
                // really overlap.
                host.RunFrames(2);
                Release();
                break;
            case During::ReloadInSizeCheck:
                RunUntil([&] { return server.RequestCount("HEAD", "/castle.mcaddon") == 1; });
                loader->AddonLoad();
                host.RunFrames(2);
                Release();
                break;
        }
    }

    // GoogleTest builds a new fixture for each case, so the request counts start from zero.
    Testing::FaultServer server;
    // Shared so that the test can still release the disk and read its byte count after handing it
    // to the loader.
    std::shared_ptr<Testing::FaultyDisk> disk = std::make_shared<Testing::FaultyDisk>();
};

TEST_P(FaultMatrixTest, EndsOnceWithTheRightResultAndLeavesNoPartialFile) {
    const Fault& f = *GetParam().fault;
    const bool earlierCopy = GetParam().earlierCopy;
    Arrange(f, earlierCopy);

    loader->AddonLoad();
    Act(f);
    const std::optional<LoadResult> result = RunUntilEnd();

    // An ASSERT, since the next line reads the optional, which is empty when no end event came.
    ASSERT_TRUE(result.has_value()) << "the fetch never ended";
    EXPECT_EQ(*result, f.expected) << ToString(*result);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends.size(), 1u);

    if (f.message) {
        // Comparing the whole list also catches a message that is shown twice.
        EXPECT_EQ(alert->shown, std::vector<std::string>{f.message});
    } else {
        // GoogleTest evaluates the streamed text only when the check fails, so front() is not
        // called on an empty list; the same holds for the reports below.
        EXPECT_TRUE(alert->shown.empty()) << alert->shown.front();
    }

    const auto reports = reporter->Reports();
    switch (f.report) {
        case Report::None:
            EXPECT_TRUE(reports.empty()) << reports.front().text;
            break;
        case Report::Condition:
            // Stops the test here if the count is wrong, because the next lines read the first
            // report.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].form, Analytics::ErrorReportForm::Condition);
            EXPECT_EQ(reports[0].detail, "ProtocolError");
            break;
        case Report::Error:
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].form, Analytics::ErrorReportForm::Error);
            EXPECT_EQ(reports[0].errorType, "Engine::DiskFullException");
            break;
    }

    EXPECT_FALSE(fs::exists(Engine::WebRequest::TemporaryPathFor(Final()))) << "a .part file was left";
    // Three outcomes: a success that transferred leaves the new body; a failure, an abort or a
    // kept copy leaves the earlier file if there was one; otherwise the name must not exist.
    if (f.expected == LoadResult::Success && !f.keepsTheCopy) {
        EXPECT_EQ(ReadFile(Final()), NewBody);
    } else if (earlierCopy) {
        EXPECT_EQ(ReadFile(Final()), f.sameLengthCopy ? SameLengthCopy : GoodCopy) << "the earlier copy was harmed";
    } else {
        EXPECT_FALSE(fs::exists(Final())) << "something was left at the final name";
    }
    if (f.lowSpace) {
        EXPECT_EQ(disk->Written(), 0u) << "bytes were written before the space check";
    }
    // In both situations the fetch ends at the HEAD request: equal sizes make a download needless,
    // and an abort there must prevent it.
    if (f.keepsTheCopy || f.during == During::AbortInSizeCheck) {
        EXPECT_EQ(server.RequestCount("GET", "/castle.mcaddon"), 0);
    }
    if (f.during == During::ReloadAtHalf || f.during == During::ReloadInSizeCheck) {
        // At most one rather than exactly one, because the packaged reload row also comes here and
        // makes no request at all.
        EXPECT_LE(server.RequestCount("GET", "/castle.mcaddon"), 1);
    }
}

// Joins the row name and the copy state into the case name, for example Status404_WithEarlierCopy,
// which can be used to filter for a single case.
INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<MatrixCase>& testInfo) {
                             return std::string(testInfo.param.fault->name) +
                                    (testInfo.param.earlierCopy ? "_WithEarlierCopy" : "_WithoutCopy");
                         });

}  // namespace
