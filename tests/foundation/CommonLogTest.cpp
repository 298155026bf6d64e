/*
 * Checks how a line of text sent to one or more log channels is gated, formatted and counted. Each
 * test sends text through the shared static logger while a capture object collects what is
 * printed, then compares the text, the severity and the running line counter. The counter and the
 * switches are shared static state, so the expected "000" prefixes depend on each capture starting
 * from a counter of zero.
 */
#include "LogCapture.h"
#include "foundation/Common.h"

#include <bit>
#include <gtest/gtest.h>

using engine::LogSeverity;
using foundation_test::LogCapture;
using lib::utils::Common;

namespace
{

struct ChannelCase
{
    std::uint32_t channel;
    bool printed;
    const char* name;
    LogSeverity severity;
};

TEST(CommonLog, GateNameAndSeverityFollowTheChannelMask)
{
    // One open channel in a mask is enough to print it: LOG_GAME_WARNING alone stays silent, yet
    // LOG_GAME_DEBUG with it prints. The severity still comes from the whole mask, so the closed
    // warning bit raises that line from Info to Warning.
    const ChannelCase cases[] = {
        {Common::LOG_GAME_ERROR, true, "LOG_GAME_ERROR", LogSeverity::Error},
        {Common::LOG_GAME_DEBUG, true, "LOG_GAME_DEBUG", LogSeverity::Info},
        {Common::LOG_GAME_MINIMAL_SERVER, true, "LOG_GAME_MINIMAL_SERVER", LogSeverity::Info},
        {Common::LOG_GAME_ERROR | Common::LOG_GAME_WARNING, true, "MultiLogChannels", LogSeverity::Error},
        {Common::LOG_GAME_DEBUG | Common::LOG_GAME_WARNING, true, "MultiLogChannels", LogSeverity::Warning},
        {Common::LOG_ALL, true, "MultiLogChannels", LogSeverity::Error},
        {Common::LOG_GAME_WARNING, false, "", LogSeverity::Info},
        {Common::LOG_GAME, false, "", LogSeverity::Info},
        {Common::LOG_GAME_START, false, "", LogSeverity::Info},
        {Common::LOG_NONE, false, "", LogSeverity::Info},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        Common::OutputAppendText("hello", c.channel);
        SCOPED_TRACE(c.channel);
        if (!c.printed)
        {
            EXPECT_TRUE(log.lines.empty());
            EXPECT_EQ(Common::lineCounter, 0);
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].text, std::string("000   hello [") + c.name + "]");
        EXPECT_EQ(log.lines[0].severity, c.severity);
        EXPECT_EQ(Common::lineCounter, 1);
    }
}

TEST(CommonLog, LineNumberIsPaddedToThreeDigitsAndNeverCut)
{
    LogCapture log;
    Common::OutputAppendText("", Common::LOG_GAME_DEBUG);
    // Starting at 999 makes the next two lines cross from three digits to four.
    Common::lineCounter = 999;
    Common::OutputAppendText("x", Common::LOG_GAME_DEBUG);
    Common::OutputAppendText("y", Common::LOG_GAME_DEBUG);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].text, "000    [LOG_GAME_DEBUG]");
    EXPECT_EQ(log.lines[1].text, "999   x [LOG_GAME_DEBUG]");
    EXPECT_EQ(log.lines[2].text, "1000   y [LOG_GAME_DEBUG]");
}

TEST(CommonLog, SwitchesDecideWhereLinesGo)
{
    LogCapture log;
    Common::allowTrace = false;
    Common::OutputAppendText("silent", Common::LOG_GAME_ERROR);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Common::lineCounter, 0);

    // Debug alone collects the line in memory but does not print it.
    const std::string before = Common::DebugText();
    // The silent line took no number, so this one is still 000.
    Common::allowDebug = true;
    Common::OutputAppendText("kept", Common::LOG_GAME_ERROR);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Common::DebugText(), before + "\n000   kept [LOG_GAME_ERROR]");
    EXPECT_EQ(Common::lineCounter, 1);
}

TEST(CommonLog, ChannelTableNamesEveryChannelButAll)
{
    const auto& names = Common::LogChannelName();
    EXPECT_EQ(names.size(), 28u);
    EXPECT_EQ(names.count(Common::LOG_ALL), 0u);
    EXPECT_EQ(names.at(Common::LOG_NONE), "LOG_NONE");
    EXPECT_EQ(names.at(Common::LOG_GAME_ANALYTICS), "LOG_GAME_ANALYTICS");
    // LOG_NONE has no bit set and the other entries have exactly one, so a combined mask added to
    // the table fails here.
    for (const auto& [value, name] : names)
        EXPECT_LE(std::popcount(value), 1) << name;
}

}  // namespace
