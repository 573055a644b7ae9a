/*
 * Runs WebRequest against a local HTTP server that can misbehave, a TLS server and a disk with
 * injected errors, and checks the result, the error and the files left behind. The two paths that
 * matter are the target, which must change on success alone, and the temporary path beside it,
 * which holds the data during a transfer. Most tests go through Run, which sends a request and
 * waits for its end. Tests that look into a running transfer build the request themselves and let
 * the server hold the body at half, so the state stays still until they release, abort or destroy
 * it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/platform/WebRequest.h"
#include "support/FaultServer.h"
#include "support/FaultyDisk.h"
#include "support/TestHost.h"
#include "support/TlsTestServer.h"
#include "support/WaitUntil.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Letters repeat every 26 bytes, so index 25 is 'z' and index 26 is 'a' again. A piece that is
// lost, or shifted by a distance that is no multiple of 26, therefore shows up in a comparison.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
    return body;
}

// A file that cannot be opened gives an empty string, so comparing with known text also fails when
// the file is absent. Binary mode keeps the bytes as they are.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// text can be read as soon as the function returns.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// GoogleTest builds a new fixture for each test, so no test sees the files or served paths of
// another.
class WebRequestTest : public ::testing::Test {
protected:
    fs::path Target(const std::string& name = "castle.mcaddon") const { return folder.path() / name; }

    // Runs a request to its end and checks what every failure must leave behind.
    std::unique_ptr<WebRequest> Run(const std::string& source, WebRequestOptions options = {},
                                    const std::string& name = "castle.mcaddon") {
        auto request = std::make_unique<WebRequest>(source, Target(name), std::move(options));
        request->Send();
        // EXPECT is needed here: the ASSERT macros return without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(Testing::WaitUntil([&] { return request->IsDone(); }));
        // This also holds for successful runs, where the part has become the target.
        EXPECT_FALSE(fs::exists(WebRequest::TemporaryPathFor(Target(name)))) << "a .part file was left";
        return request;
    }

    Testing::TemporaryFolder folder;
    // Declared after the folder, so it is destroyed before the folder is.
    Testing::FaultServer server;
};

TEST_F(WebRequestTest, DownloadsOverHttpIntoTheTarget) {
    const std::string body = Body(300000);
    server.Serve("/castle.mcaddon", {.body = body});
    // The body is registered without the query, so the download succeeds only if the query does
    // not take part in finding the file.
    auto request = Run(server.Url("/castle.mcaddon?version=2"));
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(ReadFile(Target()), body);
    EXPECT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_EQ(request->ExpectedBytes(), body.size());
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_TRUE(request->Error().empty());
}

TEST_F(WebRequestTest, AFailedTransferLeavesTheEarlierCopyAlone) {
    // Each kind of failure, with a good copy at the final name: it stays as it was.
    struct Case {
        Testing::ServedFile served;
        WebRequestResult expected;
        std::string errorText;
    };
    const std::string body = Body(50000);
    const Case cases[] = {
        {{.body = body, .fault = Testing::ServerFault::CloseAtHalf}, WebRequestResult::ConnectionError, ""},
        {{.body = body, .fault = Testing::ServerFault::LengthLargerThanBody}, WebRequestResult::ConnectionError, ""},
        {{.status = 404}, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found"},
        {{.status = 500}, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
        {{.body = body, .fault = Testing::ServerFault::Stall}, WebRequestResult::ConnectionError, "no data received"},
    };
    WebRequestOptions options;
    // Bounds the stalled case: with no more data coming, this timeout is what ends the transfer.
    options.stallTimeout = std::chrono::milliseconds(200);
    for (const Case& c : cases) {
        // Written anew for each case, so damage done in one round cannot hide or spoil the next.
        WriteFile(Target(), "the good copy");
        server.Serve("/castle.mcaddon", c.served);
        auto request = Run(server.Url("/castle.mcaddon"), options);
        EXPECT_EQ(request->Result(), c.expected) << request->Error();
        EXPECT_NE(request->Error().find(c.errorText), std::string::npos) << request->Error();
        EXPECT_EQ(ReadFile(Target()), "the good copy");
    }
}

TEST_F(WebRequestTest, ProgressMovesWhileTheBodyArrives) {
    const std::string body = Body(100000);
    server.Serve("/castle.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    WebRequest request(server.Url("/castle.mcaddon"), Target());
    request.Send();
    // Half of 100000 bytes is 50000. The server holds there, so the count stays put and the checks
    // below do not race with the transfer.
    ASSERT_TRUE(Testing::WaitUntil([&] { return request.DownloadedBytes() == body.size() / 2; }));
    EXPECT_FLOAT_EQ(request.DownloadProgress(), 0.5f);
    EXPECT_EQ(request.Result(), WebRequestResult::InProgress);
    EXPECT_FALSE(fs::exists(Target())) << "nothing appears at the final name before the end";
    server.Release();
    ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(ReadFile(Target()), body);
}

TEST_F(WebRequestTest, AbortEndsARunningTransferAsAConnectionError) {
    server.Serve("/castle.mcaddon", {.body = Body(100000), .fault = Testing::ServerFault::HoldAtHalf});
    WebRequest request(server.Url("/castle.mcaddon"), Target());
    request.Send();
    // Waiting for the first bytes makes sure the abort meets a transfer that is under way, not one
    // that has yet to begin.
    ASSERT_TRUE(Testing::WaitUntil([&] { return request.DownloadedBytes() > 0; }));
    request.Abort();
    // Abort is a request to stop; the result is read only after the request reports its end.
    ASSERT_TRUE(Testing::WaitUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request aborted");
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_FALSE(fs::exists(WebRequest::TemporaryPathFor(Target())));
}

TEST_F(WebRequestTest, AtTheEndOfTheProgramAnAbortedTransferKeepsItsPart) {
    const std::string body = Body(100000);
    server.Serve("/castle.mcaddon", {.body = body, .fault = Testing::ServerFault::HoldAtHalf});
    {
        WebRequest request(server.Url("/castle.mcaddon"), Target());
        request.Send();
        ASSERT_TRUE(Testing::WaitUntil([&] { return request.DownloadedBytes() == body.size() / 2; }));
        // Set while the request is still alive, because its destruction at the end of this block
        // is what would otherwise remove the part.
        WebRequest::KeepPartialFiles();
    }
    // The switch is static and outlives the request, so it is put back for the tests that follow.
    // A failed wait above returns before it was set.
    WebRequest::KeepPartialFiles(false);
    // The part must hold exactly the first 50000 bytes that arrived. A plain truth check keeps a
    // mismatch from printing both long strings.
    EXPECT_TRUE(ReadFile(WebRequest::TemporaryPathFor(Target())) == body.substr(0, body.size() / 2));
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(WebRequestTest, DestroyingARunningRequestStopsItsWorkerAndRemovesThePart) {
    server.Serve("/castle.mcaddon", {.body = Body(100000), .fault = Testing::ServerFault::HoldAtHalf});
    {
        WebRequest request(server.Url("/castle.mcaddon"), Target());
        request.Send();
        ASSERT_TRUE(Testing::WaitUntil([&] { return request.DownloadedBytes() > 0; }));
        // Proves the part existed, so its absence after the block means that it was removed.
        EXPECT_TRUE(fs::exists(WebRequest::TemporaryPathFor(Target())));
    }
    // Checked without waiting: the destructor must have stopped the worker and removed the part by
    // the time it returns.
    EXPECT_FALSE(fs::exists(WebRequest::TemporaryPathFor(Target())));
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(WebRequestTest, RefusedConnectionIsAConnectionError) {
    auto request = Run("http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/castle.mcaddon");
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(request->Error().empty());
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(WebRequestTest, ARedirectToAnotherSchemeIsNotFollowed) {
    const fs::path secret = folder.path() / "secret.txt";
    // The file really exists, so following the redirect would produce a target and be noticed.
    WriteFile(secret, "local secret");
    server.Serve("/castle.mcaddon", {.status = 302, .location = "file://" + secret.string()});
    auto request = Run(server.Url("/castle.mcaddon"));
    EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError) << request->Error();
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(WebRequestTest, UnsupportedSchemesAreRefusedAtOnce) {
    EXPECT_THROW(WebRequest("ftp://127.0.0.1/castle.mcaddon", Target()), ArgumentException);
    EXPECT_THROW(WebRequest("", Target()), ArgumentException);
    EXPECT_THROW(WebRequest("file://host/castle.mcaddon", Target()), ArgumentException);
}

TEST_F(WebRequestTest, CertificatesAreAlwaysChecked) {
    Testing::TlsTestServer tls("secure bytes");
    auto untrusted = Run(tls.Url("/castle.mcaddon"));
    EXPECT_EQ(untrusted->Result(), WebRequestResult::ConnectionError);
    // Checked before the second run, which creates the target. The two runs differ only in the
    // certificate bundle.
    EXPECT_FALSE(fs::exists(Target()));

    WebRequestOptions options;
    options.caBundle = tls.CertificateFile();
    auto trusted = Run(tls.Url("/castle.mcaddon"), options);
    EXPECT_EQ(trusted->Result(), WebRequestResult::Success) << trusted->Error();
    EXPECT_EQ(ReadFile(Target()), "secure bytes");
}

TEST_F(WebRequestTest, CopiesLocalFilesByPathAndByFileUrl) {
    // The 17 extra bytes make the last step a short one: with steps of 1 MiB, for example, there
    // would be twenty full ones and one of 17 bytes.
    const std::string body = Body(20 * 1024 * 1024 + 17);  // more than one copy step
    const fs::path source = folder.path() / "packaged castle.mcaddon";
    WriteFile(source, body);
    auto byPath = Run(source.string());
    EXPECT_EQ(byPath->Result(), WebRequestResult::Success) << byPath->Error();
    EXPECT_EQ(ReadFile(Target()), body);
    // Without this the second copy could pass on the result of the first.
    fs::remove(Target());

    std::string url = "file://" + source.string();
    // The space in the file name is percent-encoded, so the request must decode the path before
    // opening it.
    url.replace(url.find(' '), 1, "%20");
    auto byUrl = Run(url);
    EXPECT_EQ(byUrl->Result(), WebRequestResult::Success) << byUrl->Error();
    EXPECT_EQ(ReadFile(Target()), body);
}

TEST_F(WebRequestTest, AMissingLocalSourceIsAProtocolErrorAndTouchesNothing) {
    WriteFile(Target(), "the good copy");
    auto request = Run((folder.path() / "missing.mcaddon").string());
    EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
    EXPECT_NE(request->Error().find("file not found"), std::string::npos);
    // A missing source is no error of the target side, so no errno is reported.
    EXPECT_EQ(request->FileError(), 0);
    EXPECT_EQ(ReadFile(Target()), "the good copy");
}

TEST_F(WebRequestTest, TooLittleFreeSpaceFailsBeforeAnyByteIsWritten) {
    const std::string body = Body(10000);
    const fs::path source = folder.path() / "source.bin";
    WriteFile(source, body);
    server.Serve("/castle.mcaddon", {.body = body});
    for (const std::string& from : {server.Url("/castle.mcaddon"), source.string()}) {
        auto disk = std::make_shared<Testing::FaultyDisk>();
        // One byte short: 9999 available for a body of 10000.
        disk->availableBytes = body.size() - 1;
        WebRequestOptions options;
        options.disk = disk;
        auto request = Run(from, options);
        EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError) << from;
        EXPECT_EQ(request->FileError(), ENOSPC) << from;
        // The space check must come before the first write, for a download and for a local copy
        // alike.
        EXPECT_EQ(disk->Written(), 0u) << from;
        EXPECT_FALSE(fs::exists(Target()));
    }
}

TEST_F(WebRequestTest, FileErrorsOfTheTargetSideCarryTheirErrno) {
    const std::string body = Body(200000);
    const fs::path source = folder.path() / "source.bin";
    WriteFile(source, body);
    server.Serve("/castle.mcaddon", {.body = body});
    struct Case {
        // Zero means no fault at that step. Each row below breaks one step, and the last field is
        // the errno the request must report.
        int openError, writeError, renameError, expected;
    };
    for (const Case c : {Case{EACCES, 0, 0, EACCES}, Case{0, ENOSPC, 0, ENOSPC}, Case{0, EFBIG, 0, EFBIG},
                         Case{0, 0, EACCES, EACCES}}) {
        for (const std::string& from : {server.Url("/castle.mcaddon"), source.string()}) {
            WriteFile(Target(), "the good copy");
            auto disk = std::make_shared<Testing::FaultyDisk>();
            disk->openError = c.openError;
            disk->writeError = c.writeError;
            // Half of the body, 100000 bytes. It is set in every round, so in the rename row the
            // limit without a write error must let the whole body through.
            disk->writeLimit = body.size() / 2;
            disk->renameError = c.renameError;
            WebRequestOptions options;
            options.disk = disk;
            auto request = Run(from, options);
            EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError) << from;
            EXPECT_EQ(request->FileError(), c.expected) << from << ": " << request->Error();
            EXPECT_EQ(ReadFile(Target()), "the good copy") << from;
        }
    }
}

// The data is on the device before it gets its final name, and the name after; a
// flush that fails ends the transfer before the rename.
TEST_F(WebRequestTest, TheDataIsFlushedBeforeTheRenameAndTheFolderAfter) {
    const std::string body = Body(50000);
    const fs::path source = folder.path() / "source.bin";
    WriteFile(source, body);
    server.Serve("/castle.mcaddon", {.body = body});
    for (const std::string& from : {server.Url("/castle.mcaddon"), source.string()}) {
        SCOPED_TRACE(from);
        auto disk = std::make_shared<Testing::FaultyDisk>();
        WebRequestOptions options;
        options.disk = disk;
        EXPECT_EQ(Run(from, options)->Result(), WebRequestResult::Success);
        EXPECT_EQ(disk->Journal(), (std::vector<std::string>{"sync", "rename", "sync folder"}));

        // Replaces the file that the successful run just made, so an unwanted rename would be
        // visible.
        WriteFile(Target(), "the good copy");
        auto failing = std::make_shared<Testing::FaultyDisk>();
        failing->syncError = EIO;
        options.disk = failing;
        auto request = Run(from, options);
        EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
        EXPECT_EQ(request->FileError(), EIO);
        // The journal ends at the failed flush: neither the rename nor the folder flush was tried.
        EXPECT_EQ(failing->Journal(), std::vector<std::string>{"sync"});
        EXPECT_EQ(ReadFile(Target()), "the good copy");
    }
}

TEST_F(WebRequestTest, ARequestWhoseThreadCannotStartEndsAtOnce) {
    WebRequestOptions options;
    // Throws what the std::thread constructor throws when the system has no thread to give. Send
    // must turn it into a result instead of letting it escape.
    options.startWorker = [](const std::function<void()>&) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no thread");
    };
    WebRequest request(server.Url("/castle.mcaddon"), Target(), options);
    request.Send();
    // Read without waiting, since no worker exists that could finish the request later: Send
    // itself must have ended it.
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request.Error().find("could not be started"), std::string::npos) << request.Error();
    EXPECT_FALSE(fs::exists(WebRequest::TemporaryPathFor(Target())));
}

}  // namespace
