#include "RequestLog.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "RequestHead.h"

namespace {

constexpr auto WritePeriod = std::chrono::milliseconds(100);
constexpr auto FlushLimit = std::chrono::seconds(2);

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A log that cannot be written (a closed pipe, a full disk) loses these lines.
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

struct RequestLog::State {
    int fd = -1;
    std::size_t capacity = 0;
    std::mutex lock;
    std::condition_variable wake;     // the writer: lines to write, a flush, the end
    std::condition_variable written;  // those waiting for a write or the writer's end
    std::string pending;
    std::uint64_t added = 0;    // lines added, dropped ones not counted
    std::uint64_t done = 0;     // of those, the ones written (or lost to a failed write)
    std::uint64_t dropped = 0;  // all dropped so far
    std::uint64_t unreported = 0;
    bool flushWanted = false;
    bool stop = false;
    bool finished = false;

    void Run() {
        std::string writing;
        writing.reserve(capacity);
        std::unique_lock hold(lock);
        while (true) {
            wake.wait_for(hold, WritePeriod, [this] { return stop || flushWanted || pending.size() >= capacity / 2; });
            if (!pending.empty() || unreported != 0) {
                writing.swap(pending);
                const std::uint64_t upto = added;
                const std::uint64_t lost = unreported;
                unreported = 0;
                hold.unlock();
                if (lost != 0) {
                    writing += "addon-serve: " + std::to_string(lost) +
                               " lines of this log were dropped, as it was read slower than requests came\n";
                }
                WriteAll(fd, writing);
                writing.clear();
                hold.lock();
                done = upto;
            }
            flushWanted = false;
            written.notify_all();
            if (stop && pending.empty() && unreported == 0) break;
        }
        finished = true;
        written.notify_all();
    }
};

RequestLog::RequestLog(int fd, std::size_t capacity) : _state(std::make_shared<State>()) {
    _state->fd = fd;
    _state->capacity = capacity;
    _state->pending.reserve(capacity);
    // The writer holds the state, not the log: a writer stuck in a write outlives it.
    std::thread([state = _state] { state->Run(); }).detach();
}

RequestLog::~RequestLog() {
    std::unique_lock hold(_state->lock);
    _state->stop = true;
    _state->wake.notify_one();
    _state->written.wait_for(hold, FlushLimit, [this] { return _state->finished; });
}

void RequestLog::Add(std::string_view method, std::string_view target, unsigned status) {
    const std::string line =
        "addon-serve: " + EscapedForLog(method) + " " + EscapedForLog(target) + " " + std::to_string(status) + "\n";
    State& state = *_state;
    const std::lock_guard hold(state.lock);
    if (state.pending.size() + line.size() > state.capacity) {
        ++state.dropped;
        ++state.unreported;
        return;
    }
    state.pending += line;
    ++state.added;
    if (state.pending.size() >= state.capacity / 2) state.wake.notify_one();
}

void RequestLog::Flush() {
    State& state = *_state;
    std::unique_lock hold(state.lock);
    const std::uint64_t target = state.added;
    state.flushWanted = true;
    state.wake.notify_one();
    state.written.wait_for(hold, FlushLimit, [&] { return state.done >= target || state.finished; });
}

std::uint64_t RequestLog::Dropped() const {
    const std::lock_guard hold(_state->lock);
    return _state->dropped;
}
