/*
 * Checks HEAD requests against a local server that can misbehave on demand. One way in is the
 * awaitable call, run as a task on the host's loop; the other starts a request directly, then
 * polls until it is done and takes the response. An answer with an error status counts as a
 * response, while a refused connection or an abort ends in an exception.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/host/Host.h"
#include "engine/platform/HttpClient.h"
#include "support/FaultServer.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

using namespace Engine;

namespace {

HttpResponse HeadOnTheMainLoop(Testing::TestHost& host, HttpClient& client, const std::string& url) {
    std::optional<HttpResponse> response;
    std::string failure;
    // Kept as a named local because the coroutine reaches its captures through the lambda object,
    // which must therefore outlive the call that starts it.
    auto task = [&]() -> Task<> {
        try {
            response = co_await client.Head(url);
        } catch (const HttpRequestException& e) {
            // The exception is caught inside the task and only its message carried out, so that
            // the helper can throw it again to the test that called it.
            failure = e.what();
        }
    };
    host.host().tasks().Start(task());
    Testing::WaitUntil(host, [&] { return response || !failure.empty(); });
    if (!response) throw HttpRequestException(failure.empty() ? "no answer" : failure);
    return *response;
}

TEST(HttpClientTest, HeadGivesTheStatusAndTheHeadersOfTheAnswer) {
    Testing::TestHost host;
    Testing::FaultServer server;
    server.Serve("/castle.mcaddon", {.body = std::string(1234, 'x')});
    server.Serve("/nolength.mcaddon", {.body = "abc", .headWithoutLength = true});
    HttpClient client;

    const HttpResponse sized = HeadOnTheMainLoop(host, client, server.Url("/castle.mcaddon"));
    EXPECT_EQ(sized.statusCode, 200);
    EXPECT_EQ(sized.ContentLength(), 1234u);
    EXPECT_EQ(sized.Header("content-type"), "application/octet-stream");

    const HttpResponse unsized = HeadOnTheMainLoop(host, client, server.Url("/nolength.mcaddon"));
    // A missing length must stay distinct from a length of 0.
    EXPECT_EQ(unsized.ContentLength(), std::nullopt);

    const HttpResponse missing = HeadOnTheMainLoop(host, client, server.Url("/missing.mcaddon"));
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(server.RequestCount("HEAD", "/castle.mcaddon"), 1);
    // The size of 1234 was learned without fetching the body.
    EXPECT_EQ(server.RequestCount("GET", "/castle.mcaddon"), 0);
}

TEST(HttpClientTest, NoAnswerIsAnHttpRequestException) {
    Testing::TestHost host;
    HttpClient client;
    const std::string refused = "http://127.0.0.1:" + std::to_string(Testing::FaultServer::RefusingPort()) + "/a";
    EXPECT_THROW(HeadOnTheMainLoop(host, client, refused), HttpRequestException);
}

TEST(HttpClientTest, AbortEndsAHeldRequest) {
    Testing::TestHost host;
    Testing::FaultServer server;
    server.Serve("/castle.mcaddon", {.body = "abc", .holdHead = true});
    HttpClient client;
    client.SendHead(server.Url("/castle.mcaddon"));
    // The server holds back its answer, so the first request is still under way and the client
    // refuses a second one.
    EXPECT_THROW(client.SendHead(server.Url("/castle.mcaddon")), InvalidOperationException);
    client.Abort();
    // The test waits for the end of the request before asking for the response, which then reports
    // the abort as an exception.
    ASSERT_TRUE(Testing::WaitUntil([&] { return client.IsDone(); }));
    try {
        client.TakeResponse();
        FAIL() << "an aborted request has no response";
    } catch (const HttpRequestException& e) {
        EXPECT_NE(std::string(e.what()).find("Request aborted"), std::string::npos) << e.what();
    }
}

}  // namespace
