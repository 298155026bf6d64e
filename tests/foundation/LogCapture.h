/*
 * Puts its own sink into the engine log, which copies messages into a list that a test can read or
 * search by substring. The former sink goes back when the object dies, so captures in one scope
 * must end in reverse order.
 */
#pragma once
// Captures the engine log for the length of a test and restores the channel log's start state.
#include "engine/Log.h"
#include "foundation/Common.h"

#include <string>
#include <utility>
#include <vector>

namespace foundation_test
{

class LogCapture
{
public:
    struct Line
    {
        engine::LogSeverity severity;
        std::string text;
    };

    LogCapture()
    {
        using lib::utils::Common;
        Common::allowTrace = true;
        Common::allowDebug = false;
        Common::lineCounter = 0;
        _previous = engine::Log::SetSink(
            [this](engine::LogSeverity s, std::string_view t) {
                // The text arrives as a view, so it is copied to outlive the call.
                lines.push_back({s, std::string(t)});
            });
    }
    ~LogCapture()
    {
        engine::Log::SetSink(std::move(_previous));
        lib::utils::Common::allowTrace = true;
        lib::utils::Common::allowDebug = false;
    }
    // The sink holds this object's address; a copy would also restore the former sink twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view inPart) const
    {
        for (const auto& line : lines)
            if (line.text.find(inPart) != std::string::npos)
                return true;
        return false;
    }

    std::vector<Line> lines;

private:
    engine::Log::Sink _previous;
};

}  // namespace foundation_test
