#include "sdk/standin/ReportThread.h"

#include "engine/core/Log.h"

namespace StandIns {

ReportThread::~ReportThread() { Stop(); }

void ReportThread::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _reports.clear();
        thread = std::move(_thread);
    }
    _changed.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) {
        thread.join();
    } else if (thread.joinable()) {
        // Stopped from one of its own reports: it ends by itself after this one.
        thread.detach();
    }
}

void ReportThread::Post(std::function<void()> report) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _reports.push_back(std::move(report));
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _changed.notify_all();
}

void ReportThread::Flush() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _stopping || (_reports.empty() && !_running); });
}

void ReportThread::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _stopping || !_reports.empty(); });
        if (_stopping) break;
        auto report = std::move(_reports.front());
        _reports.pop_front();
        _running = true;
        lock.unlock();
        try {
            report();
        } catch (...) {
            Engine::Log::CurrentException("stand-in report");
        }
        report = nullptr;
        lock.lock();
        _running = false;
        _changed.notify_all();
    }
    _running = false;
    _changed.notify_all();
}

}  // namespace StandIns
