/*
 * Turns the command line into a RunOptions, or into a reason why it cannot be used.
 * ParseRunOptions walks the arguments once, handling the flags that stand alone first and then the
 * options that consume the argument after them. The first error ends the parse and discards what
 * was gathered. TimeLimit later combines the parsed values with whether a window is really open,
 * which the parser cannot know.
 */
#include "app/RunOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace
{
// Accepts the text only when the number fills it completely: "12x" stops at the x and fails, as do
// an empty string, a leading blank or plus sign, and a value too large for T. For an int, "2.5"
// fails at the point.
template <class T>
bool ParseNumber(const std::string& inText, T& outValue)
{
    const char* end = inText.data() + inText.size();
    auto [ptr, ec] = std::from_chars(inText.data(), end, outValue);
    return ec == std::errc() && ptr == end;
}

// The options that take a value; every other option stands alone.
constexpr std::array<std::string_view, 8> kValueOptions = {"--server-root", "--data",       "--package", "--seconds",
                                                           "--window",      "--screenshot", "--frames",  "--fps"};
}  // namespace

// The defaults quoted here (60 seconds, 50 frames per second, 540x960) repeat the initialisers in
// RunOptions, so a change to one needs the other.
std::string RunOptionsUsage()
{
    return "usage: kelpo [--server-root URL] [--data DIR] [--package DIR] [--seconds N] [--fps N]\n"
           "             [--until-started] [--press-alerts] [--window WxH] [--headless] [--screenshot F] [--frames N]\n"
           "  --server-root  scheme, host and port of the game server, ending in \"/\"\n"
           "                 (default: the ServerRoot setting, else the local stand-in on loopback)\n"
           "  --data         the persistent data folder (default: $XDG_DATA_HOME/kelpo)\n"
           "  --package      the package folder (default: the build's package folder)\n"
           "  --seconds      the run ends after this many seconds (default 60, or none with a window,\n"
           "                 a screenshot or --frames)\n"
           "  --fps          frames per second (default 50)\n"
           "  --until-started  the run ends once the game has started (the pond is running)\n"
           "  --press-alerts the first button of every alert is pressed (a run without a player)\n"
           "  --window WxH   the window's size, the game's screen (default 540x960); the run stops when\n"
           "                 no window can be opened\n"
           "  --headless     no window even when a display is present\n"
           "  --screenshot F writes a PNG of frame N (--frames, default 1) to F and ends the run\n"
           "  --frames N     the run ends after N frames\n"
           "  With a window the run goes on until the window is closed (or --seconds).\n";
}

std::optional<double> RunOptions::TimeLimit(bool inWindow) const
{
    // secondsGiven is needed because seconds holds 60 either way: an explicit "--seconds 60"
    // limits a windowed run, while the untouched default does not.
    if (!secondsGiven && (inWindow || screenshot || frames > 0))
        return std::nullopt;
    return seconds;
}

// An option given twice keeps its last value. Asking for help does not stop the parse, so a wrong
// argument after --help still yields an error.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& inArgs, std::string& outError)
{
    RunOptions options;
    for (size_t i = 0; i < inArgs.size(); ++i)
    {
        const std::string& arg = inArgs[i];
        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            continue;
        }
        if (arg == "--until-started")
        {
            options.untilStarted = true;
            continue;
        }
        if (arg == "--press-alerts")
        {
            options.pressAlerts = true;
            continue;
        }
        if (arg == "--headless")
        {
            options.headless = true;
            continue;
        }
        // Flags have been dealt with by now, so a name missing from the table is an error. A new
        // option with a value needs both a table entry and a branch below; with the entry alone
        // its value would be swallowed silently.
        if (std::find(kValueOptions.begin(), kValueOptions.end(), arg) == kValueOptions.end())
        {
            outError = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return std::nullopt;
        }
        if (i + 1 >= inArgs.size())
        {
            outError = "missing value after " + arg;
            return std::nullopt;
        }
        // Advancing i here keeps the loop from reading the value as an option. It is taken as it
        // stands, even with a leading dash: "--data --headless" names a folder "--headless".
        const std::string& value = inArgs[++i];
        if (arg == "--server-root")
        {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
            {
                outError = "--server-root must begin with http:// or https://";
                return std::nullopt;
            }
            options.serverRoot = value.back() == '/' ? value : value + "/";
        }
        else if (arg == "--data")
            options.dataFolder = value;
        else if (arg == "--package")
            options.packageFolder = value;
        else if (arg == "--seconds")
        {
            // from_chars also reads "inf" and "nan" as doubles, hence the finiteness test beside
            // the range.
            if (!ParseNumber(value, options.seconds) || !std::isfinite(options.seconds) || !(options.seconds > 0))
            {
                outError = "--seconds needs a finite number above 0";
                return std::nullopt;
            }
            options.secondsGiven = true;
        }
        else if (arg == "--window")
        {
            const auto x = value.find('x');
            // The split is at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails
            // on "960x2". The npos test must come first, and the limits are compared only after
            // both halves have parsed.
            if (x == std::string::npos || !ParseNumber(value.substr(0, x), options.windowWidth) ||
                !ParseNumber(value.substr(x + 1), options.windowHeight) || options.windowWidth < 64 ||
                options.windowHeight < 64 || options.windowWidth > 4096 || options.windowHeight > 4096)
            {
                outError = "--window needs a size WxH, each from 64 to 4096";
                return std::nullopt;
            }
            options.windowGiven = true;
        }
        else if (arg == "--screenshot")
        {
            if (value.empty())
            {
                outError = "--screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshot = value;
        }
        else if (arg == "--frames")
        {
            if (!ParseNumber(value, options.frames) || options.frames < 1)
            {
                outError = "--frames needs a whole number above 0";
                return std::nullopt;
            }
        }
        else if (arg == "--fps")
        {
            if (!ParseNumber(value, options.frameRate) || options.frameRate < 1 || options.frameRate > 1000)
            {
                outError = "--fps needs a whole number from 1 to 1000";
                return std::nullopt;
            }
        }
    }
    return options;
}
