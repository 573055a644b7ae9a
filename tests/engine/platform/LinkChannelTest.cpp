/*
 * Hands links from one side of a Unix socket to the other and checks what the listening channel
 * takes, answers and refuses. A sender runs on its own thread or process, while the test thread
 * polls the channel, since links are taken and answered through Poll. Raw peers stand in for
 * clients that break the protocol, and their connections must end without an answer. Other tests
 * cover who may own or enter the socket's folder, what is left after a program ends, and how a
 * peer wakes a sleeping loop. The wake-up handler and its counter are shared by the process, so
 * the tests that use them set them up and clear the handler again.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "engine/core/LoopWake.h"
#include "engine/platform/FileDescriptor.h"
#include "engine/platform/LinkChannel.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The links a channel gives within the wait, polled as the program's frames do.
std::vector<std::string> PollLinksUntil(LinkChannel& channel, std::size_t count) {
    // Links may come spread over several polls, so they are gathered here. The vector is returned
    // after a time-out as well, and one poll may bring more than `count`, so callers must compare
    // what they get.
    std::vector<std::string> links;
    Testing::WaitUntil([&] {
        for (auto& link : channel.Poll()) links.push_back(std::move(link));
        return links.size() >= count;
    });
    return links;
}

// A client of our own that does what it likes on the socket; its descriptor.
int ConnectRawPeer(const fs::path& socket) {
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and one byte is held back, so the path stays terminated; a path too
    // long would be cut, not refused.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    // An ASSERT cannot be used in a function that returns a value, so a failed connect is reported
    // and the descriptor is handed out all the same.
    EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << socket;
    // Ownership goes to the caller, who must close the descriptor or wrap it in a FileDescriptor.
    return fd.release();
}

// What the channel answers a peer of ours until it closes the connection, the
// channel polled meanwhile; no link may come of it.
std::string AnswerToPeer(LinkChannel& channel, int fd) {
    std::string answer;
    const bool closed = Testing::WaitUntil([&] {
        for (const auto& link : channel.Poll()) ADD_FAILURE() << "opened " << link;
        char chunk[64];
        // The read must not block: this same thread has to go on polling the channel, or the
        // connection would never be closed.
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            answer.append(chunk, static_cast<std::size_t>(got));
            return false;
        }
        // 0 is an orderly close, and an error such as a reset ends the connection too. EAGAIN only
        // says that nothing has come yet, so the wait goes on.
        return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    });
    EXPECT_TRUE(closed) << "the channel holds the connection";
    return answer;
}

mode_t LinkFileMode(const fs::path& path) {
    struct stat status {};
    // lstat looks at the path itself, so a symbolic link in its place would not pass with the mode
    // of its target.
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// `runtime` must stay declared before `socket`, whose initializer reads its path. The data folder
// only goes into the name and is not created. The result is dereferenced unchecked, so the
// temporary folder's path has to be absolute and short enough for a socket address.
struct ChannelPlace {
    Testing::TemporaryFolder runtime;
    fs::path socket = *LinkChannel::SocketPath(runtime.path().c_str(), "addon-catalogue", runtime.path() / "data");
};

TEST(LinkChannelTest, TheSocketIsNamedAfterTheDataFolderInTheRuntimeFolder) {
    Testing::TemporaryFolder runtime;
    const auto one = LinkChannel::SocketPath(runtime.path().c_str(), "addon-catalogue", "/home/me/data");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->parent_path(), runtime.path() / "addon-catalogue");
    // The data folder is compared in its normalized form: "other/.." drops out, and both spellings
    // lead to one socket.
    EXPECT_EQ(one, LinkChannel::SocketPath(runtime.path().c_str(), "addon-catalogue", "/home/me/other/../data"));
    EXPECT_NE(one, LinkChannel::SocketPath(runtime.path().c_str(), "addon-catalogue", "/home/me/data2"));
    EXPECT_FALSE(LinkChannel::SocketPath(nullptr, "addon-catalogue", "/d")) << "no runtime folder: no hand-over";
    EXPECT_FALSE(LinkChannel::SocketPath("", "addon-catalogue", "/d"));
    EXPECT_FALSE(LinkChannel::SocketPath("run/user", "addon-catalogue", "/d")) << "relative";
    // The folder alone is 101 characters, and "/addon-catalogue/" adds 17. That makes 118 before
    // the socket's own name, over the 108 bytes Linux gives the path.
    EXPECT_FALSE(LinkChannel::SocketPath(("/" + std::string(100, 'r')).c_str(), "addon-catalogue", "/d"))
        << "longer than a socket address holds";
}

TEST(LinkChannelTest, ALinkHandedOverIsTakenAndAnsweredAndTheFilesArePrivate) {
    ChannelPlace place;
    EXPECT_EQ(LinkChannel::Send(place.socket, "addon-catalogue://addon/Main/castle.mcaddon"),
              LinkChannel::Sent::NoProgram)
        << "nothing listens yet";
    auto channel = LinkChannel::Listen(place.socket);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(LinkFileMode(place.socket.parent_path()), 0700u);
    EXPECT_EQ(LinkFileMode(place.socket), 0600u);
    EXPECT_TRUE(channel->Poll().empty());

    // Send learns that its link was taken only once this thread polls the channel, so it has to
    // run on another thread; called here directly, it would wait for a poll that cannot come.
    auto sent = std::async(std::launch::async, [&] {
        return LinkChannel::Send(place.socket, "addon-catalogue://addon/Main/castle.mcaddon");
    });
    EXPECT_EQ(PollLinksUntil(*channel, 1), std::vector<std::string>{"addon-catalogue://addon/Main/castle.mcaddon"});
    EXPECT_EQ(sent.get(), LinkChannel::Sent::Taken);

    channel.reset();
    // The folder itself stays. An empty one proves that the lock file went along with the socket.
    EXPECT_TRUE(fs::is_empty(place.socket.parent_path())) << "an ended program leaves no socket and no lock";
    EXPECT_EQ(LinkChannel::Send(place.socket, "addon-catalogue://addon/Main/castle.mcaddon"),
              LinkChannel::Sent::NoProgram);
}

TEST(LinkChannelTest, OneProgramListensAndAStaleSocketOfAKilledOneIsReplaced) {
    ChannelPlace place;
    {
        // The scope ends this channel before the stale socket is made. Its Listen created the
        // folder that the bind below needs, and its end removed the socket file, without which the
        // bind would fail with the address in use.
        auto first = LinkChannel::Listen(place.socket);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(LinkChannel::Listen(place.socket), nullptr) << "the second program takes no links";
        EXPECT_TRUE(fs::exists(place.socket)) << "and leaves the first one's socket alone";
    }
    // What a killed program leaves: a bound socket file nobody listens on.
    {
        FileDescriptor stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, place.socket.c_str(), sizeof address.sun_path - 1);
        // bind creates the file, and closing the descriptor does not remove it. As listen was
        // never called, a connect is refused, which Send reports as no program.
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ASSERT_TRUE(fs::exists(place.socket));
    EXPECT_EQ(LinkChannel::Send(place.socket, "addon-catalogue://addon/Main/a.mcaddon"), LinkChannel::Sent::NoProgram);

    // The capture starts before Listen, because the message about the stale socket is logged in
    // there.
    Testing::LogCapture log;
    auto channel = LinkChannel::Listen(place.socket);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(log->Contains("replaced the stale link socket"));
    auto sent = std::async(std::launch::async,
                           [&] { return LinkChannel::Send(place.socket, "addon-catalogue://addon/M/a.mcaddon"); });
    EXPECT_EQ(PollLinksUntil(*channel, 1).size(), 1u);
    EXPECT_EQ(sent.get(), LinkChannel::Sent::Taken);
}

TEST(LinkChannelTest, APeerThatSendsTooMuchOrNothingIsDroppedWithoutHoldingUpOthers) {
    ChannelPlace place;
    // Small limits keep the test quick and show up in the logged texts: 100 bytes, and one second
    // written as 1000 ms.
    LinkChannel::Limits limits;
    limits.mostBytes = 100;
    limits.readTime = std::chrono::seconds(1);
    auto channel = LinkChannel::Listen(place.socket, limits);
    ASSERT_NE(channel, nullptr);
    Testing::LogCapture log;

    // Nothing at all, the connection held open.
    FileDescriptor silent(ConnectRawPeer(place.socket));
    // One byte over the most, then more.
    FileDescriptor flooding(ConnectRawPeer(place.socket));
    const std::string flood(limits.mostBytes + 1, 'x');
    // These 101 bytes fit in the socket's buffer, so the send returns although nobody has polled
    // the channel yet.
    ASSERT_EQ(::send(flooding.get(), flood.data(), flood.size(), MSG_NOSIGNAL), static_cast<ssize_t>(flood.size()));
    // An honest one meanwhile.
    auto sent = std::async(std::launch::async,
                           [&] { return LinkChannel::Send(place.socket, "addon-catalogue://addon/M/b.mcaddon"); });

    // Both bad peers are connected by now, and the silent one still holds its connection open. The
    // honest link must get through without waiting for either of them to end.
    EXPECT_EQ(PollLinksUntil(*channel, 1), std::vector<std::string>{"addon-catalogue://addon/M/b.mcaddon"});
    EXPECT_EQ(sent.get(), LinkChannel::Sent::Taken);
    EXPECT_EQ(AnswerToPeer(*channel, flooding.get()), "") << "closed, not answered";
    EXPECT_TRUE(log->Contains("longer than 100 bytes"));

    // The silent one ends at its time-out, with nothing opened.
    EXPECT_EQ(AnswerToPeer(*channel, silent.get()), "");
    EXPECT_TRUE(log->Contains("did not come whole within 1000 ms"));

    // A peer that connects and closes its side at once opens nothing and gets no answer.
    FileDescriptor looking(ConnectRawPeer(place.socket));
    ::shutdown(looking.get(), SHUT_WR);
    // Only the sending side was shut down, so an answer could still arrive here and would be seen.
    EXPECT_EQ(AnswerToPeer(*channel, looking.get()), "");
}

TEST(LinkChannelTest, LinksHandedOverQuicklyAllArrive) {
    ChannelPlace place;
    auto channel = LinkChannel::Listen(place.socket);
    ASSERT_NE(channel, nullptr);
    std::vector<std::future<LinkChannel::Sent>> sends;
    sends.reserve(12);
    for (int i = 0; i < 12; ++i) {
        // `i` is copied because the loop moves on while the thread starts. `place` may be taken by
        // reference: it is declared before the futures, whose destructors wait for their threads.
        sends.push_back(std::async(std::launch::async, [&, i] {
            return LinkChannel::Send(place.socket, "addon-catalogue://addon/M/" + std::to_string(i) + ".mcaddon");
        }));
    }
    auto links = PollLinksUntil(*channel, 12);
    // The threads finish in no fixed order. Sorted as text, the links run 0, 1, 10, 11, 2 and so
    // on, so number 0 is at the front.
    std::sort(links.begin(), links.end());
    ASSERT_EQ(links.size(), 12u) << "more than the peers read at once wait in the backlog";
    EXPECT_EQ(links.front(), "addon-catalogue://addon/M/0.mcaddon");
    for (auto& sent : sends) EXPECT_EQ(sent.get(), LinkChannel::Sent::Taken);
}

TEST(LinkChannelTest, AFolderThatIsNotPrivateIsClosedOrRefused) {
    ChannelPlace place;
    const fs::path folder = place.socket.parent_path();
    // The user's own folder made with room for others is closed to them.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // mkdir's mode is narrowed by the umask; chmod makes it 0755 whatever the umask is.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(LinkChannel::Send(place.socket, "addon-catalogue://addon/M/a.mcaddon"), LinkChannel::Sent::NoProgram)
        << "a socket in a folder others may enter is not trusted";
    {
        auto channel = LinkChannel::Listen(place.socket);
        ASSERT_NE(channel, nullptr);
        // A folder of the user's own is repaired rather than refused: Listen takes the rights of
        // others away and goes on.
        EXPECT_EQ(LinkFileMode(folder), 0700u);
    }
    // A link where the folder should be (another user may have planted it) is refused.
    fs::remove_all(folder);
    fs::create_directory(place.runtime.path() / "elsewhere");
    fs::create_directory_symlink(place.runtime.path() / "elsewhere", folder);
    // A bad place throws, while a null channel means that another program is listening already;
    // callers can tell the two apart.
    EXPECT_THROW(LinkChannel::Listen(place.socket), IOException);
    EXPECT_EQ(LinkChannel::Send(place.socket, "addon-catalogue://addon/M/a.mcaddon"), LinkChannel::Sent::NoProgram);
    // This removes the link and not the folder it points to, which frees the name for mkdir.
    fs::remove(folder);
    // Another user's folder, where this test may hand one out.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Giving a folder away takes privileges. Where chown fails, this last check is left out and
    // the test still passes.
    if (::chown(folder.c_str(), 4242, 4242) == 0) {
        EXPECT_THROW(LinkChannel::Listen(place.socket), IOException);
    }
}

// A process of another user that reaches the socket (its folder opened by hand) is refused.
std::atomic<int> wakeUps{0};
// The handler is a plain function without an argument, so what it counts has to live outside it.
// The counter is atomic because the handler may run on another thread than the one that waits for
// it.
void CountWakeUp() { wakeUps.fetch_add(1); }

TEST(LinkChannelTest, APeerWakesASleepingLoopAndIsPolledUntilItsLinkIsRead) {
    Testing::TemporaryFolder runtime;
    // The path is written out here, not taken from SocketPath: Listen accepts it as given and
    // creates the folder in between.
    const fs::path socket = runtime.path() / "addon-catalogue" / "links.sock";
    auto channel = LinkChannel::Listen(socket);
    ASSERT_NE(channel, nullptr);
    // The counter keeps its value between tests, so it goes back to zero before the handler can be
    // called.
    wakeUps = 0;
    LoopWake::SetHandler(&CountWakeUp);
    LoopWake::Arm();
    // The loop sleeps: nothing polls the channel until the wake-up comes.
    auto sent =
        std::async(std::launch::async, [&] { return LinkChannel::Send(socket, "addon-catalogue://addon/Main/a"); });
    EXPECT_TRUE(Testing::WaitUntil([] { return wakeUps.load() > 0; })) << "a peer did not wake the loop";
    LoopWake::Arm();
    EXPECT_EQ(PollLinksUntil(*channel, 1), (std::vector<std::string>{"addon-catalogue://addon/Main/a"}));
    EXPECT_EQ(sent.get(), LinkChannel::Sent::Taken);
    EXPECT_FALSE(LoopWake::IsPolling()) << "nothing is left to read";
    // The handler is set for the whole process; without this it would stay in place for the tests
    // that follow.
    LoopWake::SetHandler(nullptr);
}

TEST(LinkChannelTest, AChannelEndedAfterAWakeUpAndBeforeItsPollEndsAtOnce) {
    Testing::TemporaryFolder runtime;
    const fs::path socket = runtime.path() / "addon-catalogue" / "links.sock";
    auto channel = LinkChannel::Listen(socket);
    ASSERT_NE(channel, nullptr);
    wakeUps = 0;
    LoopWake::SetHandler(&CountWakeUp);
    LoopWake::Arm();
    // The watch has woken the loop and waits for a Poll that never comes: the program
    // ends instead.
    const int peer = ConnectRawPeer(socket);
    EXPECT_TRUE(Testing::WaitUntil([] { return wakeUps.load() > 0; }));
    // If ending the channel waited for the wake-up to be answered by a Poll, the test would hang
    // here. The peer is kept open until afterwards, so that its closing cannot be what ends the
    // wait.
    channel.reset();
    EXPECT_FALSE(fs::exists(socket));
    ::close(peer);
    LoopWake::SetHandler(nullptr);
}

TEST(LinkChannelTest, APeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can start a process of another user here";
    ChannelPlace place;
    auto channel = LinkChannel::Listen(place.socket);
    ASSERT_NE(channel, nullptr);
    // The folders and the socket are opened to everyone so that the child can connect at all. The
    // refusal then has to come from the channel's look at the peer's user, not from the file
    // modes.
    ASSERT_EQ(::chmod(place.runtime.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(place.socket.parent_path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(place.socket.c_str(), 0666), 0);
    Testing::LogCapture log;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path, so no destructor runs in it: its copy of the
    // channel would otherwise clean up the parent's socket. The codes 3, 4 and 5 tell a failed
    // change of user, a failed connect and an unexpected answer apart.
    if (child == 0) {
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, place.socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
        const char link[] = "addon-catalogue://addon/M/a.mcaddon";
        (void)!::send(fd, link, sizeof link - 1, MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char answer[8];
        ::_exit(::recv(fd, answer, sizeof answer, 0) <= 0 ? 0 : 5);  // closed or reset
    }
    // The child blocks in recv until the channel closes its connection, so polling comes before
    // waitpid; the other way round, both processes would wait for each other.
    ASSERT_TRUE(Testing::WaitUntil([&] {
        EXPECT_TRUE(channel->Poll().empty());
        return log->Contains("another user");
    }));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "it connected and was closed without an answer";
}

}  // namespace
