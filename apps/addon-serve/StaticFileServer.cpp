#include "StaticFileServer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include <httplib.h>

namespace {

// A response sends its file from a window of the file mapped into memory: the socket
// copies straight from the page cache, which is about twice as fast as reading into a
// buffer first. Only one window of a response is mapped at a time, so memory stays
// small whatever the file's size.
constexpr std::size_t WindowSize = 8 * 1024 * 1024;
constexpr std::size_t ChunkSize = 1024 * 1024;

class OpenFile {
public:
    OpenFile(int fd, std::size_t size) : _fd(fd), _size(size) {}
    ~OpenFile() {
        Unmap();
        ::close(_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Up to `length` bytes of the file from `offset`, without crossing a window; empty
    // when the file cannot be mapped (it shrank, or the system refused).
    std::string_view At(std::size_t offset, std::size_t length) {
        const std::size_t start = offset / WindowSize * WindowSize;
        if (!_window || start != _windowStart) {
            Unmap();
            const std::size_t size = std::min(WindowSize, _size - start);
            void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, _fd, static_cast<off_t>(start));
            if (mapped == MAP_FAILED) return {};
            ::madvise(mapped, size, MADV_SEQUENTIAL | MADV_WILLNEED);
            _window = static_cast<const char*>(mapped);
            _windowStart = start;
            _windowSize = size;
        }
        const std::size_t inWindow = offset - _windowStart;
        return {_window + inWindow, std::min({length, ChunkSize, _windowSize - inWindow})};
    }

private:
    void Unmap() {
        if (_window) ::munmap(const_cast<char*>(_window), _windowSize);
        _window = nullptr;
    }

    int _fd;
    std::size_t _size;
    const char* _window = nullptr;
    std::size_t _windowStart = 0;
    std::size_t _windowSize = 0;
};

bool IsInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == candidate.end() || *r != *c) return false;
    }
    return c != candidate.end();
}

}  // namespace

StaticFileServer::StaticFileServer(const std::filesystem::path& folder) : _server(std::make_unique<httplib::Server>()) {
    std::error_code error;
    _root = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(_root)) {
        throw std::runtime_error("addon-serve: not a folder: " + folder.string());
    }
    _server->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const auto file = Resolve(request.path);
        const int fd = file ? ::open(file->c_str(), O_RDONLY | O_CLOEXEC) : -1;
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (fd >= 0) ::close(fd);
            response.status = 404;
            response.set_content("not found\n", "text/plain");
            return;
        }
        const auto size = static_cast<std::size_t>(info.st_size);
        auto open = std::make_shared<OpenFile>(fd, size);
        response.set_content_provider(size, "application/octet-stream",
                                      [open](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          // A file that shrank or cannot be mapped ends the response early; the
                                          // client sees a body shorter than announced.
                                          const std::string_view chunk = open->At(offset, length);
                                          return !chunk.empty() && sink.write(chunk.data(), chunk.size());
                                      });
    });
    _server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::fprintf(stderr, "addon-serve: %s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
    });
}

StaticFileServer::~StaticFileServer() = default;

std::optional<std::filesystem::path> StaticFileServer::Resolve(const std::string& requestPath) const {
    if (requestPath.size() < 2 || requestPath.front() != '/') return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 1;
    while (start <= requestPath.size()) {
        const std::size_t end = std::min(requestPath.find('/', start), requestPath.size());
        const std::string segment = requestPath.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string("\\\0", 2)) != std::string::npos) {
            return std::nullopt;
        }
        relative /= segment;
        start = end + 1;
    }
    // Symbolic links inside the folder may point anywhere: judge where they lead.
    std::error_code error;
    const auto resolved = std::filesystem::canonical(_root / relative, error);
    if (error || !IsInside(_root, resolved)) return std::nullopt;
    return resolved;
}

int StaticFileServer::Bind(const std::string& host, int port) {
    const int bound = port == 0 ? _server->bind_to_any_port(host) : (_server->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("addon-serve: cannot listen on " + host + ":" + std::to_string(port));
    return bound;
}

void StaticFileServer::Run() { _server->listen_after_bind(); }

void StaticFileServer::Stop() { _server->stop(); }
