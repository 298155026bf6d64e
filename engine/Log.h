#pragma once
// The engine log: error, warning and information lines; standard error unless a sink captures them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class LogSeverity
{
    Error = 0,
    Warning = 1,
    Info = 2
};

class Log
{
public:
    using Sink = std::function<void(LogSeverity, std::string_view)>;

    static void Error(std::string_view message) { Write(LogSeverity::Error, message); }
    static void Warning(std::string_view message) { Write(LogSeverity::Warning, message); }
    static void Info(std::string_view message) { Write(LogSeverity::Info, message); }
    static void Write(LogSeverity severity, std::string_view message);

    // Replaces the sink (an empty sink restores standard error); returns the previous one.
    static Sink SetSink(Sink sink);
};

struct LogEntry
{
    LogSeverity severity;
    std::string message;
};

// Captures every log line while it lives, then puts the previous sink back.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return _entries; }
    int Count(LogSeverity severity) const;
    // True when some line of that severity contains the text.
    bool Contains(LogSeverity severity, std::string_view text) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    Log::Sink _previous;
};

}  // namespace engine
