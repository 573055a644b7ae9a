#pragma once
// Where a worker's running session is reachable by an abort from another thread.
// The owner keeps its own abort flag and sets it before calling AbortRunning; a
// session held after that is aborted as it is held, so no abort is lost between
// the two threads.
//
//   // worker:
//   CurlSession session;
//   const auto held = slot.Hold(session, abortFlag);   // until `held` goes
//   session.Run(stallTimeout);
//   // main thread:
//   abortFlag.store(true); slot.AbortRunning();

#include <atomic>
#include <mutex>

namespace Engine {

class CurlSession;

class CurlSessionSlot {
public:
    class Holding {
    public:
        explicit Holding(CurlSessionSlot& slot) : _slot(slot) {}
        ~Holding();
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;

    private:
        CurlSessionSlot& _slot;
    };

    [[nodiscard]] Holding Hold(CurlSession& session, const std::atomic<bool>& abortFlag);
    void AbortRunning();

private:
    std::mutex _mutex;
    CurlSession* _running = nullptr;
};

}  // namespace Engine
