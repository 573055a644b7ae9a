// addon-serve's request log: whole lines in order, and a reader that stops costs the
// server lines, never a wait.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "RequestLog.h"

namespace {

class Pipe {
public:
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        ::close(read);
        if (write >= 0) ::close(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // Everything in the pipe now, without waiting for more.
    std::string Drain() const {
        std::string text;
        char buffer[65536];
        const int flags = ::fcntl(read, F_GETFL);
        ::fcntl(read, F_SETFL, flags | O_NONBLOCK);
        ssize_t got = 0;
        while ((got = ::read(read, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
        ::fcntl(read, F_SETFL, flags);
        return text;
    }

    int read;
    int write;
};

TEST(RequestLogTest, WritesWholeLinesInTheOrderTheyCame) {
    const Pipe pipe;
    RequestLog log(pipe.write);
    for (int i = 0; i < 500; ++i) log.Add("GET", "/castle-" + std::to_string(i) + ".png", 200);
    log.Add("GET", "/\x1b[2J", 404);
    log.Flush();
    std::istringstream lines(pipe.Drain());
    std::string line;
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "addon-serve: GET /castle-" + std::to_string(i) + ".png 200");
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "addon-serve: GET /\\x1B[2J 404");
    EXPECT_FALSE(std::getline(lines, line));
    EXPECT_EQ(log.Dropped(), 0U);
}

TEST(RequestLogTest, AReaderThatStopsCostsLinesThatAreCountedNeverAWait) {
    Pipe pipe;
    auto log = std::make_unique<RequestLog>(pipe.write, 4096);
    // Far more than the pipe and the buffer hold, with nobody reading: a log that
    // waited for its reader would hang here.
    for (int i = 0; i < 100000; ++i) log->Add("GET", "/castle.mcaddon", 200);
    const std::uint64_t dropped = log->Dropped();
    EXPECT_GT(dropped, 0U);
    // The reader comes back: the lines that were kept arrive whole, then the count.
    std::string text;
    std::thread reader([&] {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(pipe.read, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    });
    log->Flush();
    log.reset();
    ::close(pipe.write);
    pipe.write = -1;
    reader.join();
    // Each write that follows drops says how many went since the last.
    const std::string reportEnd = " lines of this log were dropped, as it was read slower than requests came";
    std::istringstream lines(text);
    std::string line;
    std::uint64_t kept = 0;
    std::uint64_t reported = 0;
    while (std::getline(lines, line)) {
        if (line == "addon-serve: GET /castle.mcaddon 200") {
            ++kept;
        } else {
            ASSERT_TRUE(line.starts_with("addon-serve: ") && line.ends_with(reportEnd)) << line;
            reported += std::stoull(line.substr(13));
        }
    }
    EXPECT_EQ(reported, dropped);
    EXPECT_EQ(kept + dropped, 100000U);
}

}  // namespace
