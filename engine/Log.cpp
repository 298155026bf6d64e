/*
 * Sends each log line to one replaceable sink shared by the whole process, or to standard error
 * when that sink is empty. The sink and its mutex are created on first use, so static initialisers
 * elsewhere can log. LogCapture swaps itself in on construction and puts the earlier sink back on
 * destruction, so nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine
{

namespace
{
std::mutex& SinkMutex()
{
    static std::mutex m;
    return m;
}
Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}
const char* SeverityName(LogSeverity s)
{
    switch (s)
    {
    case LogSeverity::Error:
        return "error";
    case LogSeverity::Warning:
        return "warning";
    default:
        return "info";
    }
}
}  // namespace

void Log::Write(LogSeverity severity, std::string_view message)
{
    // The mutex is not recursive and stays locked while the sink runs, so a sink must not log or
    // call SetSink itself.
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (CurrentSink())
    {
        CurrentSink()(severity, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", SeverityName(severity), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture()
{
    _previous = Log::SetSink([this](LogSeverity s, std::string_view m) { _entries.push_back({s, std::string(m)}); });
}

LogCapture::~LogCapture()
{
    Log::SetSink(std::move(_previous));
}

int LogCapture::Count(LogSeverity severity) const
{
    int n = 0;
    for (const auto& e : _entries)
        n += e.severity == severity;
    return n;
}

bool LogCapture::Contains(LogSeverity severity, std::string_view text) const
{
    for (const auto& e : _entries)
        if (e.severity == severity && e.message.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace engine
