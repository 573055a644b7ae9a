#pragma once
// A name server that reads every question and never answers, and a way to run code
// whose name lookups go to it: the code runs on a thread of its own with a mount
// namespace of its own, in which /etc/resolv.conf names that server. Threads the code
// starts (transfer workers, libcurl's resolver threads) inherit the namespace; the
// rest of the test program keeps the machine's resolver.
//
//   SilentNameServer server;
//   std::string failure = server.Run([&] {
//       request.Send();                               // http://addons.silent.test/...
//       EXPECT_TRUE(server.WaitForQuestion(5s));      // the lookup is under way
//       ...
//   });
//   if (!failure.empty()) GTEST_SKIP() << failure;    // no namespace here
//
// The lookup asks one question at a time and waits 30 s for each, so anything that
// waits for it stands out. It needs root (the tests run as root) for the namespace
// and the port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/TestHost.h"

namespace PlatformTesting {

class SilentNameServer {
public:
    static constexpr const char* kAddress = "127.83.0.53";
    static constexpr const char* kHost = "addons.silent-name-server.test";

    SilentNameServer() {
        _fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        ::inet_pton(AF_INET, kAddress, &address.sin_addr);
        if (_fd >= 0 && ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            _failure = std::string("cannot listen on ") + kAddress + ":53: " + std::strerror(errno);
            ::close(_fd);
            _fd = -1;
        }
    }
    ~SilentNameServer() {
        if (_fd >= 0) ::close(_fd);
    }
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    // Waits until a question has come, which means a lookup is under way.
    bool WaitForQuestion(std::chrono::milliseconds limit) {
        pollfd entry{_fd, POLLIN, 0};
        if (_fd < 0 || ::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) return false;
        char question[512];
        while (::recv(_fd, question, sizeof question, MSG_DONTWAIT) > 0) {
        }
        return true;
    }

    // Runs `body` where lookups go to this server; the reason when that cannot be
    // arranged (body not run), empty otherwise.
    std::string Run(const std::function<void()>& body) {
        if (_fd < 0) return _failure;
        std::string failure;
        std::thread([&] {
            const std::filesystem::path conf = _folder.path() / "resolv.conf";
            std::ofstream(conf) << "nameserver " << kAddress << "\noptions timeout:30 attempts:1 single-request\n";
            // The thread's own mounts; private, so the bind below never reaches the
            // namespace of the rest of the program.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
                failure = std::string("no mount namespace with another resolv.conf: ") + std::strerror(errno);
                return;
            }
            body();
        }).join();
        return failure;
    }

private:
    int _fd = -1;
    std::string _failure = "no socket";
    Testing::TemporaryFolder _folder;
};

}  // namespace PlatformTesting
