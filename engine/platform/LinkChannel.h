#pragma once
// One running program per data folder takes the links opened while it runs: it
// listens on a Unix socket in the user's runtime folder, and a second start with a
// link hands the link over and ends instead of opening a second window.
//
//   auto socket = Engine::LinkChannel::SocketPath(getenv("XDG_RUNTIME_DIR"), "addon-catalogue", dataFolder);
//   if (socket && Engine::LinkChannel::Send(*socket, link) == Engine::LinkChannel::Sent::Taken) return 0;
//   auto channel = Engine::LinkChannel::Listen(*socket);    // nullptr: another program has it
//   for (std::string& link : channel->Poll()) open(link);   // once a frame, never blocks
//
// Safe by construction: the socket lies in a folder of its own (RUNTIME/PRODUCT/),
// made 0700 and refused when it is a link, another user's, or open to others; the
// socket is 0600 and every peer's user id (SO_PEERCRED) must be ours. A peer sends
// one link and closes its side; more than Limits::mostBytes, or nothing within
// Limits::readTime, ends that peer with a warning and nothing is opened. A taken
// link is answered "ok\n". The program that listens holds a lock on RUNTIME/PRODUCT/
// NAME.lock for its life, so a socket left by a program that was killed is known to
// be stale and replaced, and two programs starting at once never both listen. An
// ended program removes both files.
//
// Poll and Send run on the caller's thread; Poll reads only what is there. A loop
// that sleeps while nothing happens is woken (LoopWake) when a peer connects, by a
// thread of the channel's own that waits on the socket; while a peer is being read
// the loop polls at its polling pace.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/LoopWake.h"

namespace Engine {

class LinkChannel {
public:
    struct Limits {
        std::size_t mostBytes = 4096;
        // Real time a peer has to send its whole link.
        std::chrono::milliseconds readTime = std::chrono::seconds(2);
        // Peers read at once; more wait in the socket's backlog.
        std::size_t mostPeers = 8;
    };

    // RUNTIME/PRODUCT/links-HASH.sock (HASH from the data folder's absolute path), or
    // nullopt without a runtime folder (unset, empty or relative) or when the path
    // is too long for a socket address.
    static std::optional<std::filesystem::path> SocketPath(const char* runtimeFolder, std::string_view product,
                                                           const std::filesystem::path& dataFolder);

    // Starts listening; nullptr when another program listens on this socket. Throws
    // IOException when the folder or the socket cannot be made safely.
    static std::unique_ptr<LinkChannel> Listen(const std::filesystem::path& socket, Limits limits);
    static std::unique_ptr<LinkChannel> Listen(const std::filesystem::path& socket) { return Listen(socket, {}); }
    ~LinkChannel();
    LinkChannel(const LinkChannel&) = delete;
    LinkChannel& operator=(const LinkChannel&) = delete;

    // The links that peers finished sending since the last call, in the order they
    // finished; takes new peers and reads what they sent, without waiting.
    std::vector<std::string> Poll();

    enum class Sent {
        Taken,      // the running program answered that it has the link
        NoProgram,  // nothing listens (no socket, or a stale one)
        Failed,     // something listens but did not take it in time, or is not ours
    };
    // Hands a link to the program that listens; waits at most `answerTime` for its answer.
    static Sent Send(const std::filesystem::path& socket, std::string_view link,
                     std::chrono::milliseconds answerTime = std::chrono::seconds(5));

private:
    struct Peer;
    LinkChannel(std::filesystem::path socket, int listener, int lock, int stop, Limits limits);
    void Accept();
    // The watching thread: wakes the loop when a peer waits to be taken, then waits
    // for the next Poll before it looks again.
    void Watch();
    // Reads what is there; true when the peer is done with (its link taken, or ended).
    bool Read(Peer& peer, std::vector<std::string>& links);

    std::filesystem::path _socket;
    int _listener;
    int _lock;
    int _stop;  // an eventfd that ends the watch
    Limits _limits;
    std::vector<std::unique_ptr<Peer>> _peers;
    // Held while peers are being read, so that a sleeping loop keeps polling them.
    std::optional<LoopWake::Polling> _reading;

    std::mutex _mutex;
    std::condition_variable _polled;
    bool _woken = false;  // the loop was woken and has not polled since
    bool _ending = false;
    std::thread _watch;
};

}  // namespace Engine
