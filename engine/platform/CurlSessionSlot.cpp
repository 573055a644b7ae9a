/*
 * One mutex covers registering, aborting and clearing, so AbortRunning reaches a session only
 * while its Holding lives.
 */
#include "engine/platform/CurlSessionSlot.h"

#include "engine/platform/CurlSession.h"

namespace Engine {

CurlSessionSlot::Holding CurlSessionSlot::Hold(CurlSession& session, const std::atomic<bool>& abortFlag) {
    std::lock_guard lock(_mutex);
    _running = &session;
    if (abortFlag.load(std::memory_order_acquire)) session.Abort();
    return Holding(*this);
}

CurlSessionSlot::Holding::~Holding() {
    // Waits for an AbortRunning in progress, so the session cannot be destroyed in the middle of
    // its Abort.
    std::lock_guard lock(_slot._mutex);
    _slot._running = nullptr;
}

void CurlSessionSlot::AbortRunning() {
    std::lock_guard lock(_mutex);
    if (_running) _running->Abort();
}

}  // namespace Engine
