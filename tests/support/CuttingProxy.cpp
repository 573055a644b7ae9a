/*
 * Relays loopback TCP connections to an upstream port and ends chosen ones after a set number of
 * response body bytes. The accept thread gives each client its own Relay thread, which opens a
 * second socket upstream and copies bytes both ways. Relay judges a connection by its first
 * request, and one counter over the matching GETs picks the entry of _cutAfter. _mutex guards
 * _open, _ranges and _relays during the run; the destructor uses _open to wake relays that are
 * blocked on a socket.
 */
#include "support/CuttingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace Testing {
namespace {

// send may take part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL turns a
// closed peer into an error return instead of a SIGPIPE that would end the test process.
bool ForwardAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

CuttingProxy::CuttingProxy(int upstreamPort, std::string path, std::vector<std::size_t> cutAfter)
    : _upstreamPort(upstreamPort), _path(std::move(path)), _cutAfter(std::move(cutAfter)) {
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0) throw std::runtime_error("CuttingProxy: no socket");
    int on = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listenFd, 16) != 0) {
        ::close(_listenFd);
        throw std::runtime_error("CuttingProxy: cannot listen");
    }
    // The address was bound with port 0, which lets the kernel pick a free one; getsockname reads
    // back which.
    socklen_t length = sizeof address;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { AcceptLoop(); });
}

CuttingProxy::~CuttingProxy() {
    // The order matters: the flag and the shutdown end AcceptLoop, and once it is joined no relay
    // can be added. Shutting the open sockets then wakes blocked relays, and the lock is dropped
    // before joining because each relay takes it on its way out.
    _stopping = true;
    ::shutdown(_listenFd, SHUT_RDWR);
    _acceptor.join();
    {
        std::lock_guard lock(_mutex);
        for (int fd : _open) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& relay : _relays) relay.join();
    ::close(_listenFd);
}

std::vector<std::string> CuttingProxy::Ranges() const {
    std::lock_guard lock(_mutex);
    return _ranges;
}

std::string CuttingProxy::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void CuttingProxy::AcceptLoop() {
    while (!_stopping) {
        const int client = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::lock_guard lock(_mutex);
        if (_stopping) {
            ::close(client);
            return;
        }
        // Entered before the relay thread starts, so the destructor finds the socket however early
        // it runs.
        _open.insert(client);
        _relays.emplace_back([this, client] { Relay(client); });
    }
}

void CuttingProxy::Relay(int client) {
    const int upstream = ConnectLoopback(_upstreamPort);
    if (upstream >= 0) {
        std::lock_guard lock(_mutex);
        _open.insert(upstream);
    }
    // Whether and where the connection is cut, decided on its first request line.
    bool decided = false;
    bool cuts = false;
    std::size_t cutAfter = 0;
    std::string requestLine;
    bool headersEnded = false;
    std::size_t bodySent = 0;
    std::string tail;  // the last bytes of the headers so far, to find their end across reads
    char buffer[16 * 1024];
    bool open = upstream >= 0;
    while (open && !_stopping) {
        pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        if (::poll(fds, 2, 100) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0 || !ForwardAll(upstream, buffer, static_cast<std::size_t>(got))) break;
            if (!decided) {
                requestLine.append(buffer, static_cast<std::size_t>(got));
                const std::size_t end = requestLine.find("\r\n");
                if (end != std::string::npos || requestLine.size() > 8192) {
                    decided = true;
                    const std::string wanted = "GET " + _path + " ";
                    if (requestLine.compare(0, wanted.size(), wanted) == 0) {
                        std::string lower = requestLine;
                        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        std::string range;
                        if (const auto at = lower.find("\r\nrange:"); at != std::string::npos) {
                            // Lowercasing keeps the length, so an offset in lower fits
                            // requestLine; "\r\nrange:" is 8 characters, which puts at + 8 just
                            // past the colon.
                            const auto from = requestLine.find_first_not_of(' ', at + 8);
                            range = requestLine.substr(from, requestLine.find("\r\n", from) - from);
                        }
                        {
                            std::lock_guard lock(_mutex);
                            _ranges.push_back(range);
                        }
                        // With _cutAfter {100, 50}, GETs 0 and 1 are cut and GET 2 has no entry,
                        // so it is relayed whole.
                        const auto index = static_cast<std::size_t>(_gets++);
                        cuts = index < _cutAfter.size();
                        if (cuts) cutAfter = _cutAfter[index];
                    }
                }
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(upstream, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            std::size_t forward = static_cast<std::size_t>(got);
            bool cutNow = false;
            if (cuts) {
                std::size_t bodyFrom = 0;  // where the body starts in this read
                if (!headersEnded) {
                    const std::string seen = tail + std::string(buffer, forward);
                    const std::size_t end = seen.find("\r\n\r\n");
                    if (end == std::string::npos) {
                        // The end mark is 4 bytes, so at most 3 of them can be left over from
                        // earlier reads. With tail "\r\n\r" and a read that starts "\nabc", end is
                        // 0 and bodyFrom is 0 + 4 - 3 = 1, the index of "a".
                        tail = seen.substr(seen.size() > 3 ? seen.size() - 3 : 0);
                        bodyFrom = forward;
                    } else {
                        headersEnded = true;
                        bodyFrom = end + 4 - tail.size();
                    }
                }
                const std::size_t body = forward - bodyFrom;
                // With cutAfter 10, bodySent 6 and 8 body bytes in this read, 14 reaches 10, so 4
                // are forwarded and the connection is cut. A cutAfter of 0 passes the headers and
                // nothing more.
                if (headersEnded && bodySent + body >= cutAfter) {
                    forward = bodyFrom + (cutAfter - bodySent);
                    cutNow = true;
                }
                if (headersEnded) bodySent += forward - bodyFrom;
            }
            if (!ForwardAll(client, buffer, forward)) break;
            if (cutNow) {
                ++_cut;
                break;
            }
        }
    }
    // The client sees the end of the stream after the last byte it was given.
    ::shutdown(client, SHUT_WR);
    // Erased and closed under one lock, so the destructor cannot shut down a descriptor number
    // that the system has meanwhile given to another socket.
    std::lock_guard lock(_mutex);
    _open.erase(client);
    ::close(client);
    if (upstream >= 0) {
        _open.erase(upstream);
        ::close(upstream);
    }
}

}  // namespace Testing
