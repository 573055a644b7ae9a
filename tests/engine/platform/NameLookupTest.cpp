// A name lookup that never answers must not hold up whoever stops the transfer: an
// abort ends the request at once, and destroying it (the end of a page, of the
// program) returns at once, for the download and for the size check alike. The
// resolver here would keep the lookup for 30 s; the bound of the checks is far below.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "SilentNameServer.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebRequest.h"
#include "support/TestHost.h"

using namespace Engine;
using namespace std::chrono_literals;
using PlatformTesting::SilentNameServer;

namespace {

// Far shorter than the lookup's 30 s, and long enough for a busy machine.
constexpr auto kPromptly = 2s;

// One request kind under test: how it starts, whether it has ended, how it is
// stopped. `Make` returns the request as an owner whose reset is the teardown.
struct Kind {
    const char* name;
    std::function<std::shared_ptr<void>(const std::string& url, const std::filesystem::path& folder,
                                        std::function<void()>& abort, std::function<bool()>& done)>
        make;
};

const Kind kKinds[] = {
    {"download",
     [](const std::string& url, const std::filesystem::path& folder, std::function<void()>& abort,
        std::function<bool()>& done) {
         auto request = std::make_shared<WebRequest>(url, folder / "castle.mcaddon");
         request->Send();
         abort = [raw = request.get()] { raw->Abort(); };
         done = [raw = request.get()] { return raw->IsDone(); };
         return std::shared_ptr<void>(request);
     }},
    {"size check",
     [](const std::string& url, const std::filesystem::path&, std::function<void()>& abort,
        std::function<bool()>& done) {
         auto client = std::make_shared<HttpClient>();
         client->SendHead(url);
         abort = [raw = client.get()] { raw->Abort(); };
         done = [raw = client.get()] { return raw->IsDone(); };
         return std::shared_ptr<void>(client);
     }},
};

bool BecomesTrueWithin(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(NameLookupTest, AbortAndTeardownDoNotWaitForALookupThatNeverAnswers) {
    SilentNameServer nameServer;
    Testing::TemporaryFolder folder;
    const std::string url = std::string("http://") + SilentNameServer::kHost + "/mods/castle.mcaddon";
    const std::string failure = nameServer.Run([&] {
        for (const Kind& kind : kKinds) {
            for (const bool abortFirst : {true, false}) {
                SCOPED_TRACE(std::string(kind.name) + (abortFirst ? ", aborted" : ", destroyed"));
                std::function<void()> abort;
                std::function<bool()> done;
                std::shared_ptr<void> request = kind.make(url, folder.path(), abort, done);
                ASSERT_TRUE(nameServer.WaitForQuestion(10s)) << "the lookup never reached the name server";
                EXPECT_FALSE(done()) << "the lookup has no answer, so the request still runs";
                if (abortFirst) {
                    abort();
                    EXPECT_TRUE(BecomesTrueWithin(done, kPromptly)) << "the abort waited for the lookup";
                }
                const auto start = std::chrono::steady_clock::now();
                request.reset();
                EXPECT_LT(std::chrono::steady_clock::now() - start, kPromptly) << "the teardown waited for the lookup";
            }
        }
    });
    if (!failure.empty()) GTEST_SKIP() << failure;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no .part file is left behind";
}

}  // namespace
