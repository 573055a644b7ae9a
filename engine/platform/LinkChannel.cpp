/*
 * Hands a link from one process to another of the same user over a Unix stream socket. Listen
 * locks a file beside the socket, binds, and starts a thread that waits for connections. That
 * thread asks the main loop to wake and then sleeps until Poll has run; _woken and _ending,
 * guarded by _mutex, carry this exchange. Poll accepts peers, reads them without blocking and
 * returns the links that came whole. Send is the other end: it writes the link, closes its writing
 * side to mark the end, and waits for the answer.
 */
#include "engine/platform/LinkChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/FileDescriptor.h"
#include "engine/platform/Sha256.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using LinkClock = std::chrono::steady_clock;

// Read sends this once a link is whole, and Send reports Taken only for exactly these bytes.
constexpr std::string_view kAnswer = "ok\n";

// Reads errno, so it has to run before any cleanup call that could change it; Listen saves the
// text before it unlinks.
std::string Why() { return std::strerror(errno); }

std::optional<sockaddr_un> AddressOf(const fs::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = socket.string();
    // The terminating NUL needs a byte too: with Linux's 108-byte sun_path, 107 characters fit and
    // 108 do not.
    if (text.empty() || text.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// Whether the folder is a real folder of this user that nobody else may enter.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test. Mode
    // 0700 passes the mask, while 0750 leaves 050 and fails.
    if (::lstat(folder.c_str(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// Makes the socket's folder, or takes the one there when it is this user's own.
void MakePrivateFolder(const fs::path& folder) {
    // Makes one level only, so the parent must exist. EEXIST is no failure yet: the checks below
    // decide whether what is there will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw IOException("cannot make the folder " + folder.string() + ": " + Why());
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        throw IOException("cannot read the folder " + folder.string() + ": " + Why());
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        throw IOException(folder.string() + " is not a folder of this user; links are not taken");
    // The user's own folder with room for others (made by hand): closed to them.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw IOException("cannot close the folder " + folder.string() + " to other users: " + Why());
}

// The kernel supplies these credentials, not the peer. Both ends use this check, and a failed
// query counts as another user.
bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == ::geteuid();
}

long long MillisecondsLeft(LinkClock::time_point due) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - LinkClock::now()).count();
    // Clamped to zero because poll takes a negative time-out as "wait for ever".
    return left > 0 ? left : 0;
}

// Waits for the descriptor to be ready for `events` until `due`; false at the time-out.
bool WaitFor(int fd, short events, LinkClock::time_point due) {
    for (;;) {
        pollfd entry{fd, events, 0};
        // The time left is worked out anew on each pass, so a signal that interrupts poll does not
        // lengthen the wait.
        const int ready = ::poll(&entry, 1, static_cast<int>(MillisecondsLeft(due)));
        // Also true for a hang-up or an error on the descriptor; the caller's next send or recv
        // then reports it.
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

struct LinkChannel::Peer {
    explicit Peer(int descriptor) : fd(descriptor) {}
    FileDescriptor fd;
    LinkClock::time_point due;
    std::string bytes;
};

// Gives <runtime>/<product>/links-<16 hex digits>.sock, or nothing when the runtime folder is
// missing or relative, the product is empty, or the path does not fit a socket address. Hashing
// the data folder gives each one its own name of fixed length.
std::optional<fs::path> LinkChannel::SocketPath(const char* runtimeFolder, std::string_view product,
                                                const fs::path& dataFolder) {
    if (!runtimeFolder || !*runtimeFolder) return std::nullopt;
    const fs::path runtime(runtimeFolder);
    if (!runtime.is_absolute() || product.empty()) return std::nullopt;
    std::error_code error;
    // Different spellings of one folder must hash alike: "/data/x/../y" and "/data/y" should lead
    // to the same socket. The weak form also accepts a path whose last parts do not exist yet.
    fs::path data = fs::weakly_canonical(fs::absolute(dataFolder, error), error);
    if (error) data = fs::absolute(dataFolder).lexically_normal();
    Sha256 digest;
    const std::string text = data.string();
    digest.Update(text.data(), text.size());
    fs::path socket = runtime / std::string(product) / ("links-" + digest.FinishHex().substr(0, 16) + ".sock");
    if (!AddressOf(socket)) return std::nullopt;
    return socket;
}

LinkChannel::LinkChannel(fs::path socket, int listener, int lock, int stop, Limits limits)
    : _socket(std::move(socket)), _listener(listener), _lock(lock), _stop(stop), _limits(limits) {
    // Started in the body, when all members are built, because Watch uses them at once.
    _watch = std::thread([this] { Watch(); });
}

void LinkChannel::Watch() {
    for (;;) {
        // The poll has no time-out, so the second descriptor is what lets the destructor end it.
        pollfd watched[2] = {{_listener, POLLIN, 0}, {_stop, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Log::Warning("the link socket cannot be watched: {}; links come in when the window next wakes", Why());
            return;
        }
        if (watched[1].revents != 0) return;
        std::unique_lock lock(_mutex);
        if (_ending) return;
        // Set under the mutex, which is held until the wait below releases it. Poll clears the
        // flag under the same mutex, so it cannot do so before this thread is waiting and leave it
        // asleep.
        _woken = true;
        LoopWake::Request();
        // The peer stays in the backlog until the loop's Poll takes it: looking again
        // before then would only find it again.
        _polled.wait(lock, [this] { return !_woken || _ending; });
        if (_ending) return;
    }
}

LinkChannel::~LinkChannel() {
    {
        // The thread may be in either of two waits: the notification ends the one on _polled, the
        // write to _stop ends the one in poll.
        std::lock_guard lock(_mutex);
        _ending = true;
    }
    _polled.notify_all();
    // An eventfd takes an eight-byte integer; a nonzero one makes it readable.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(_stop, &one, sizeof one);
    // The descriptors are closed only after the join, since the thread may still be polling them.
    if (_watch.joinable()) _watch.join();
    ::close(_stop);
    _peers.clear();
    ::close(_listener);
    // Still ours: while the lock is held no other program binds this name. The lock
    // file goes too, before the lock (Listen checks that it locked the file there).
    ::unlink(_socket.c_str());
    fs::path lockFile = _socket;
    lockFile.replace_extension(".lock");
    ::unlink(lockFile.c_str());
    ::close(_lock);
}

// Returns null when another program holds the lock and throws IOException for other failures. The
// lock comes before the unlink and bind, so a socket file found under this name belongs to no
// running holder of the lock.
std::unique_ptr<LinkChannel> LinkChannel::Listen(const fs::path& socket, Limits limits) {
    const auto address = AddressOf(socket);
    if (!address) throw IOException("the socket path " + socket.string() + " is too long");
    MakePrivateFolder(socket.parent_path());

    fs::path lockFile = socket;
    lockFile.replace_extension(".lock");
    int lockDescriptor = -1;
    while (lockDescriptor < 0) {
        // O_NOFOLLOW refuses a symbolic link in the file's place. O_CLOEXEC keeps the descriptor,
        // and with it the lock, from programs this process executes.
        FileDescriptor opened(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (opened.get() < 0) throw IOException("cannot open " + lockFile.string() + ": " + Why());
        if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return nullptr;  // a running program has the socket
            throw IOException("cannot lock " + lockFile.string() + ": " + Why());
        }
        // The program before may have removed the file between our open and our lock:
        // the lock counts only on the file that is there now.
        struct stat held {};
        struct stat there {};
        // Device and inode together identify a file. On a mismatch lockDescriptor stays -1 and the
        // loop opens the name again, creating it if it is gone.
        if (::fstat(opened.get(), &held) == 0 && ::lstat(lockFile.c_str(), &there) == 0 &&
            held.st_ino == there.st_ino && held.st_dev == there.st_dev) {
            lockDescriptor = opened.release();
        }
    }
    FileDescriptor lock(lockDescriptor);
    // Whoever made a socket under this name has ended without removing it.
    if (::unlink(socket.c_str()) == 0) Log::Info("replaced the stale link socket {}", socket.string());

    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) throw IOException("cannot make a socket: " + Why());
    // bind fails on a name that exists, even a dead socket's, which is why the stale one was
    // removed above.
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        throw IOException("cannot bind " + socket.string() + ": " + Why());
    // The mode is narrowed before listen, and until listen runs connections are refused, so nobody
    // connects under the wider mode.
    if (::chmod(socket.c_str(), 0600) != 0 || ::listen(listener.get(), 16) != 0) {
        const std::string why = Why();
        ::unlink(socket.c_str());
        throw IOException("cannot listen on " + socket.string() + ": " + why);
    }
    FileDescriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (stop.get() < 0) {
        const std::string why = Why();
        ::unlink(socket.c_str());
        throw IOException("cannot make the link socket's watch: " + why);
    }
    // From here the channel owns the three descriptors, and its destructor closes them.
    return std::unique_ptr<LinkChannel>(
        new LinkChannel(socket, listener.release(), lock.release(), stop.release(), limits));
}

void LinkChannel::Accept() {
    // Connections beyond the limit stay in the kernel's backlog until a later Poll has room.
    while (_peers.size() < _limits.mostPeers) {
        FileDescriptor fd(::accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (fd.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none waiting (or the backlog's errors, which a later poll retries)
        }
        if (!PeerIsThisUser(fd.get())) {
            Log::Warning("a process of another user connected to the link socket; it was refused");
            continue;
        }
        auto peer = std::make_unique<Peer>(fd.release());
        // Counted from the accept and not renewed by arriving bytes, so a slow sender cannot
        // stretch it.
        peer->due = LinkClock::now() + _limits.readTime;
        _peers.push_back(std::move(peer));
    }
}

// True means the peer is finished and can be dropped, whether or not it gave a link; false keeps
// it for the next Poll.
bool LinkChannel::Read(Peer& peer, std::vector<std::string>& links) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(peer.fd.get(), chunk, sizeof chunk, 0);
        if (got > 0) {
            peer.bytes.append(chunk, static_cast<std::size_t>(got));
            // Checked after each chunk, so the buffer passes the limit by at most 4096 bytes.
            if (peer.bytes.size() > _limits.mostBytes) {
                Log::Warning("a link handed over was longer than {} bytes; it was dropped", _limits.mostBytes);
                return true;
            }
            continue;
        }
        // Zero means the sender closed its writing side, which is the only mark of a link's end.
        // One trailing newline is cut: "a\n" gives "a", and "\n" alone counts as empty.
        if (got == 0) {
            if (!peer.bytes.empty() && peer.bytes.back() == '\n') peer.bytes.pop_back();
            if (peer.bytes.empty()) return true;  // a peer that only looked
            ::send(peer.fd.get(), kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            links.push_back(std::move(peer.bytes));
            return true;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Nothing more to read for now: the peer may continue in a later Poll until its time
            // is up.
            if (LinkClock::now() < peer.due) return false;
            Log::Warning("a link handed over did not come whole within {} ms; it was dropped",
                         _limits.readTime.count());
            return true;
        }
        return true;
    }
}

std::vector<std::string> LinkChannel::Poll() {
    std::vector<std::string> links;
    Accept();
    {
        std::lock_guard lock(_mutex);
        // Cleared after Accept, so the watch thread does not wake the loop again for connections
        // already taken.
        _woken = false;
    }
    _polled.notify_all();
    for (std::size_t i = 0; i < _peers.size();) {
        if (Read(*_peers[i], links)) {
            // Erasing moves the next peer to index i, so i advances only when a peer is kept.
            _peers.erase(_peers.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Held while peers are unfinished: the watch thread sees new connections, not bytes arriving
    // on accepted ones.
    if (_peers.empty()) {
        _reading.reset();
    } else if (!_reading) {
        _reading.emplace();
    }
    return links;
}

// NoProgram means no usable socket or nobody listening on it; Failed means something went wrong on
// the way to an answer.
LinkChannel::Sent LinkChannel::Send(const fs::path& socket, std::string_view link,
                                    std::chrono::milliseconds answerTime) {
    const auto address = AddressOf(socket);
    if (!address) return Sent::NoProgram;
    // Only a socket in this user's private folder is trusted with the link.
    if (!IsPrivateFolder(socket.parent_path())) return Sent::NoProgram;
    // One deadline covers both the writing and the wait for the answer.
    const auto due = LinkClock::now() + answerTime;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return Sent::Failed;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED) return Sent::NoProgram;
        // A full backlog: the program is there but busy.
        return Sent::Failed;
    }
    // Checked before the first byte of the link leaves this process.
    if (!PeerIsThisUser(fd.get())) return Sent::Failed;
    std::size_t sent = 0;
    while (sent < link.size()) {
        // A stream socket may take only part of the data; `sent` marks where the next pass goes
        // on.
        const ssize_t wrote = ::send(fd.get(), link.data() + sent, link.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
        } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd.get(), POLLOUT, due)) return Sent::Failed;
        } else {
            return Sent::Failed;
        }
    }
    ::shutdown(fd.get(), SHUT_WR);
    // With the writing side shut, the reader sees the link's end, while this side can still
    // receive.
    std::string answer;
    // The three bytes may arrive in pieces, so they are gathered first. An early close or an error
    // leaves the loop with a short answer, which the comparison below reports as Failed.
    while (answer.size() < kAnswer.size()) {
        char chunk[8];
        const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
        if (got > 0) {
            answer.append(chunk, static_cast<std::size_t>(got));
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd.get(), POLLIN, due)) return Sent::Failed;
        } else {
            break;
        }
    }
    return answer == kAnswer ? Sent::Taken : Sent::Failed;
}

}  // namespace Engine
