/*
 * Serves files over HTTP/1.1 on a loopback port and misbehaves in the ways each ServedFile asks
 * for. Serve fills the table of files; AcceptLoop starts a thread for each connection, and Handle
 * reads one request, records it and answers it, after which the connection is closed. A held
 * answer waits until Release, until the client leaves or until the server is destroyed. _mutex
 * guards the files, the records and the set of open connections, and Handle drops it before it
 * sends anything.
 */
#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace Testing {
namespace {

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

// The body as the file says: at once, or in chunks with a pause after each.
bool SendBody(int fd, const char* data, std::size_t size, const ServedFile& file) {
    if (file.tricklePause.count() <= 0) return SendAll(fd, data, size);
    // A chunk of 0 would keep sent from growing, so it is raised to 1. For 10 bytes in chunks of 4
    // the sends are 4, 4 and 2.
    const std::size_t chunk = std::max<std::size_t>(file.trickleChunk, 1);
    for (std::size_t sent = 0; sent < size; sent += chunk) {
        if (!SendAll(fd, data + sent, std::min(chunk, size - sent))) return false;
        std::this_thread::sleep_for(file.tricklePause);
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 304:
            return "Not Modified";
        case 302:
            return "Found";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 206:
            return "Partial Content";
        case 416:
            return "Range Not Satisfiable";
        case 503:
            return "Service Unavailable";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Builds the status line and headers up to the blank line. A null length leaves Content-Length
// out, and extra must consist of whole lines that end in CRLF, since it is inserted as it stands.
std::string Head(int status, const std::string* length, const std::string& location = {},
                 const std::string& extra = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    head += extra;
    if (!location.empty()) head += "Location: " + location + "\r\n";
    if (length) head += "Content-Length: " + *length + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    return head;
}

// True when the peer has closed its side (or the socket failed).
bool PeerGone(int fd) {
    char byte = 0;
    // MSG_PEEK leaves the byte for a later reader and MSG_DONTWAIT keeps this from blocking. A
    // result of 0 means end of stream, while EAGAIN means the client is connected but quiet.
    const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

FaultServer::FaultServer() {
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0) throw std::runtime_error("FaultServer: no socket");
    int on = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listenFd, 16) != 0) {
        ::close(_listenFd);
        throw std::runtime_error("FaultServer: cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { AcceptLoop(); });
}

FaultServer::~FaultServer() {
    // Handlers poll _stopping or block on their socket, so both are ended here: the flag first,
    // then a shutdown of each open socket. The acceptor is joined before the set is walked so that
    // no connection is added late, and the lock is released before the joins because each
    // connection thread needs it to finish.
    _stopping = true;
    ::shutdown(_listenFd, SHUT_RDWR);
    _acceptor.join();
    {
        std::lock_guard lock(_mutex);
        for (int fd : _openConnections) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& connection : _connections) connection.join();
    ::close(_listenFd);
}

void FaultServer::Serve(const std::string& path, ServedFile file) {
    // A later call for the same path replaces the file; a request already past its lookup keeps
    // the copy it took.
    std::lock_guard lock(_mutex);
    _files[path] = std::move(file);
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void FaultServer::Release() { _released = true; }

int FaultServer::RequestCount(const std::string& method, const std::string& path) const {
    std::lock_guard lock(_mutex);
    std::string wanted = method;
    wanted += ' ';
    wanted += path;
    int count = 0;
    for (const auto& request : _requests) count += request == wanted ? 1 : 0;
    return count;
}

std::vector<std::pair<std::string, std::string>> FaultServer::RangeRequests() const {
    std::lock_guard lock(_mutex);
    return _rangeRequests;
}

std::vector<std::string> FaultServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int FaultServer::RefusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // getsockname tells the port
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);  // bound but never listening: connections to it are refused
    return ntohs(address.sin_port);
}

void FaultServer::AcceptLoop() {
    while (!_stopping) {
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        std::lock_guard lock(_mutex);
        if (_stopping) {
            ::close(fd);
            return;
        }
        _openConnections.insert(fd);
        _connections.emplace_back([this, fd] {
            Handle(fd);
            // Taken after Handle returns, so a slow answer does not block others. Erase and close
            // share the lock; otherwise the destructor might shut down a number already reused by
            // a new socket.
            std::lock_guard inner(_mutex);
            _openConnections.erase(fd);
            ::close(fd);
        });
    }
}

// Returns true once released, and false when the client has gone or the server is stopping;
// callers send nothing more on false. Each poll lasts at most 10 ms, which bounds how long a
// change of either flag goes unseen.
bool FaultServer::WaitForRelease(int fd) {
    while (!_released && !_stopping) {
        pollfd watch{fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&watch, 1, 10) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR) || PeerGone(fd))) {
            return false;
        }
    }
    return !_stopping;
}

// Answers one request and returns; the thread that called it closes the socket. Branches return as
// soon as they have answered, so their order decides which setting wins: an error status comes
// before a matching If-None-Match, that before a range, and ranges and cuts before file.fault.
void FaultServer::Handle(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const auto firstSpace = request.find(' ');
    const auto secondSpace = request.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
    const std::string method = request.substr(0, firstSpace);
    std::string path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // /a?x=1 is looked up and counted as /a.
    if (const auto query = path.find('?'); query != std::string::npos) path.resize(query);

    // The value of a request header, "" when absent (names compared without case).
    auto header = [&request](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string lower = request;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The leading CRLF ties the name to the start of a line, so a search for Range does not
        // hit If-Range. Lowercasing keeps the length, so offsets fit the original request, from
        // which the value is taken in its own case.
        const auto at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return std::string();
        const auto begin = at + 2 + name.size() + 1;
        const auto end = request.find("\r\n", begin);
        std::string value = request.substr(begin, end - begin);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        return value;
    };
    ServedFile file;
    bool known = false;
    int getIndex = 0;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(method + " " + path);
        if (auto it = _files.find(path); it != _files.end()) {
            // Copied so that the answer can be sent without the lock, even while Serve replaces
            // the entry.
            file = it->second;
            known = true;
        }
        if (method == "GET") {
            _rangeRequests.emplace_back(header("Range"), header("If-Range"));
            getIndex = _gets[path]++;
        }
    }
    // file.statuses starts with the second GET. With status 200 and statuses {503, 404}, GET 0
    // gives 200, GET 1 gives 503, GET 2 gives 404 and GET 3 gives 200 again.
    if (method == "GET" && getIndex > 0 && static_cast<std::size_t>(getIndex - 1) < file.statuses.size()) {
        file.status = file.statuses[static_cast<std::size_t>(getIndex - 1)];
    }
    if (!known) file = ServedFile{404, "no such file", {}, ServerFault::None};

    if (file.status != 200) {
        const std::string page = file.status == 404 && !known ? file.body : "error page " + std::to_string(file.status);
        const std::string length = std::to_string(page.size());
        SendAll(fd, Head(file.status, &length, file.location));
        if (method != "HEAD") SendAll(fd, page);
        return;
    }
    std::string validators;
    if (!file.etag.empty()) validators += "ETag: " + file.etag + "\r\n";
    if (!file.lastModified.empty()) validators += "Last-Modified: " + file.lastModified + "\r\n";
    if (!file.date.empty()) validators += "Date: " + file.date + "\r\n";
    const std::string length = std::to_string(file.body.size());
    if (method == "HEAD") {
        if (file.holdHead && !WaitForRelease(fd)) return;
        SendAll(fd, Head(200, file.headWithoutLength ? nullptr : &length, {}, validators));
        return;
    }

    // A GET whose If-None-Match names the file's tag: nothing new.
    if (!file.etag.empty() && header("If-None-Match") == file.etag) {
        const std::string none = "0";
        SendAll(fd, Head(304, &none, {}, validators));
        ::shutdown(fd, SHUT_WR);
        return;
    }

    std::size_t size = file.body.size();
    const char* body = file.body.data();
    // Ranges, for the files that have them.
    const std::string range = header("Range");
    const std::string ifRange = header("If-Range");
    // A Range counts when no If-Range comes with it or when that names the current tag or date. A
    // stale one makes the range void, and the file is then answered with 200 from its start,
    // unless rangeFault is IgnoresIfRange.
    const bool rangeApplies = file.ranges && range.rfind("bytes=", 0) == 0 &&
                              (ifRange.empty() || ifRange == file.etag || ifRange == file.lastModified ||
                               file.rangeFault == ServedFile::RangeFault::IgnoresIfRange);
    std::size_t from = 0;
    if (rangeApplies) {
        from = std::stoull(range.substr(6));
        if (from >= size || file.rangeFault == ServedFile::RangeFault::Always416) {
            SendAll(fd,
                    Head(416, nullptr, {},
                         validators + "Content-Range: bytes */" + std::to_string(size) + "\r\nContent-Length: 0\r\n"));
            ::shutdown(fd, SHUT_WR);
            return;
        }
        // For a file of 1000 bytes and a range from 400, WrongContentRange announces 200-999/1000
        // but still sends from byte 400 on, with a Content-Length of 600.
        const std::size_t shownFrom = file.rangeFault == ServedFile::RangeFault::WrongContentRange ? from / 2 : from;
        const std::string partLength = std::to_string(size - from);
        SendAll(fd, Head(206, &partLength, {},
                         validators + "Content-Range: bytes " + std::to_string(shownFrom) + "-" +
                             std::to_string(size - 1) + "/" + std::to_string(size) + "\r\n"));
        // Cuts are offsets in the whole file, not in the part. With size 1000, from 400 and a cut
        // of 700, 300 of the announced 600 bytes go out; a cut at or before 400 sends the headers
        // alone.
        const std::size_t cut = static_cast<std::size_t>(getIndex) < file.cuts.size()
                                    ? file.cuts[static_cast<std::size_t>(getIndex)]
                                    : size;
        if (cut > from) SendBody(fd, body + from, std::min(cut, size) - from, file);
        ::shutdown(fd, SHUT_WR);
        return;
    }
    // Content-Length still gives the full size, so the client can tell that the body was cut
    // short.
    if (static_cast<std::size_t>(getIndex) < file.cuts.size()) {
        const std::size_t cut = std::min(file.cuts[static_cast<std::size_t>(getIndex)], size);
        if (SendAll(fd, Head(200, &length, {}, validators))) SendBody(fd, body, cut, file);
        ::shutdown(fd, SHUT_WR);
        return;
    }
    if (file.fault == ServerFault::HoldBeforeHeaders && !WaitForRelease(fd)) return;
    // A body of 200 bytes is announced as 1200, so the stream ends 1000 bytes before the client
    // expects.
    const std::string announced =
        file.fault == ServerFault::LengthLargerThanBody ? std::to_string(size + 1000) : length;
    if (!SendAll(fd, Head(200, &announced, {}, validators))) return;
    switch (file.fault) {
        case ServerFault::None:
        case ServerFault::HoldBeforeHeaders:
        case ServerFault::LengthLargerThanBody:
            SendBody(fd, body, size, file);
            break;
        case ServerFault::CloseAfterHeaders:
            break;
        case ServerFault::CloseAfterOneByte:
            SendAll(fd, body, std::min<std::size_t>(1, size));
            break;
        case ServerFault::CloseAtHalf:
            SendAll(fd, body, size / 2);
            break;
        case ServerFault::OneByteShort:
            // size is unsigned, so for an empty body size - 1 would wrap to a huge count without
            // this check.
            SendAll(fd, body, size > 0 ? size - 1 : 0);
            break;
        case ServerFault::Stall:
            SendAll(fd, body, size / 2);
            // Nothing more; the client's stall timeout ends it.
            while (!_stopping) {
                // The short poll brings the loop back to _stopping, without which the destructor
                // would wait in its join for as long as the client stays connected.
                pollfd watch{fd, POLLIN | POLLRDHUP, 0};
                if (::poll(&watch, 1, 10) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR) || PeerGone(fd)))
                    break;
            }
            break;
        case ServerFault::HoldAtHalf:
            if (!SendAll(fd, body, size / 2)) break;
            // The second part starts where the first stopped: 5 bytes go out as 2 and then 3.
            if (WaitForRelease(fd)) SendAll(fd, body + size / 2, size - size / 2);
            break;
    }
    // A clean close after the last byte: an orderly FIN, so the client sees exactly
    // what was sent.
    ::shutdown(fd, SHUT_WR);
}

}  // namespace Testing
