#pragma once
// The host log: info, warning, error and exception entries. Every entry goes to the
// sinks installed at the time; the console sink writes through spdlog, and tests
// install a CaptureLogSink to read what was logged.
//
//   Engine::Log::Warning("unknown language code {}", code);
//   auto capture = std::make_shared<Engine::CaptureLogSink>();
//   Engine::Log::AddSink(capture);
//   ... capture->Contains("unknown language") ...
//
// Logging is thread-safe: worker threads may log, they just must not touch the scene.

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

const char* ToString(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Keeps every entry in memory; tests read them.
class CaptureLogSink final : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

// Writes to standard error through spdlog, from the given level up.
class ConsoleLogSink final : public LogSink {
public:
    explicit ConsoleLogSink(LogLevel minimum = LogLevel::Info);
    void Write(const LogEntry& entry) override;
    void SetMinimum(LogLevel minimum) { _minimum = minimum; }

private:
    LogLevel _minimum;
};

class Log {
public:
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    static void Write(LogLevel level, std::string text);

    template <class... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<A>(args)...));
    }
    // An exception entry: the exception's type-independent text, with a context.
    static void Exception(const std::exception& error, std::string_view context = {});
    static void CurrentException(std::string_view context = {});
};

}  // namespace Engine
