/*
 * Hands each log entry to the sinks in one shared list, guarded by a mutex. The exception helpers
 * build a text and pass it to Write, which calls the sinks in the order they were added. With no
 * sink installed an entry is dropped.
 */
#include "engine/core/Log.h"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/EnumText.h"
#include "engine/core/Product.h"

namespace Engine {
namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> list;
};

// A function-local static is built on first use, so logging also works from the constructors of
// other static objects.
Sinks& AllSinks() {
    static Sinks sinks;
    return sinks;
}

}  // namespace

namespace {

constexpr EnumTexts<LogLevel, 4> kLogLevelTexts{{
    {LogLevel::Info, "info"},
    {LogLevel::Warning, "warning"},
    {LogLevel::Error, "error"},
    {LogLevel::Exception, "exception"},
}};

}  // namespace

const char* ToString(LogLevel level) { return TextOf(kLogLevelTexts, level, "?"); }

void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(_mutex);
    _entries.push_back(entry);
}

// Returns a copy made under the lock, so the caller can read it while other threads go on logging.
std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

bool CaptureLogSink::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text.find(text) != std::string::npos; });
}

std::size_t CaptureLogSink::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

ConsoleLogSink::ConsoleLogSink(LogLevel minimum) : _minimum(minimum) {}

void ConsoleLogSink::Write(const LogEntry& entry) {
    // Levels are ordered by their enum values: a minimum of Warning drops Info and keeps the other
    // three.
    if (entry.level < _minimum) return;
    // Made once and shared by all console sinks, because spdlog throws when a logger name is
    // registered twice.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt(Product().name);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return l;
    }();
    switch (entry.level) {
        case LogLevel::Info:
            // The text goes in as a plain string, not as a format, so braces in it are printed as
            // they are.
            logger->info(entry.text);
            break;
        case LogLevel::Warning:
            logger->warn(entry.text);
            break;
        case LogLevel::Error:
            logger->error(entry.text);
            break;
        case LogLevel::Exception:
            logger->critical(entry.text);
            break;
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.list.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    // Removes every entry holding this pointer, so a sink added twice is gone after one call.
    std::erase(sinks.list, sink);
}

void Log::ClearSinks() {
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.list.clear();
}

void Log::Write(LogLevel level, std::string text) {
    LogEntry entry{level, std::move(text)};
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    // The lock is held while the sinks write, so they all see entries in the same order. A sink
    // must not log or change the sink list from its Write, since the mutex is not recursive.
    for (auto& sink : sinks.list) sink->Write(entry);
}

void Log::Exception(const std::exception& error, std::string_view context) {
    std::string text = context.empty() ? std::string(error.what()) : fmt::format("{}: {}", context, error.what());
    Write(LogLevel::Exception, std::move(text));
}

// Call this only while an exception is being handled: the bare throw rethrows it to learn its
// type, and without one it ends the program.
void Log::CurrentException(std::string_view context) {
    try {
        throw;
    } catch (const std::exception& e) {
        Exception(e, context);
    } catch (...) {
        // Something not derived from std::exception was thrown, so there is no what() to read.
        // With the context "load" the entry reads "load: unknown exception".
        Write(LogLevel::Exception,
              context.empty() ? std::string("unknown exception") : fmt::format("{}: unknown exception", context));
    }
}

}  // namespace Engine
