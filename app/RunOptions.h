#pragma once
// The game executable's command line.

#include <optional>
#include <string>
#include <vector>

struct RunOptions
{
    // Scheme, host, port and "/" of the game server; none: the "ServerRoot" setting or its default.
    std::optional<std::string> serverRoot;
    // The persistent data folder and the package folder; none: the platform's defaults.
    std::optional<std::string> dataFolder;
    std::optional<std::string> packageFolder;
    // The run ends by itself after this many seconds (real time).
    double seconds = 60;
    // Frames per second of the fixed-rate loop.
    int frameRate = 50;
    // The run ends once the game has started.
    bool untilStarted = false;
    // Nobody is there to read the alerts: their first buttons are pressed.
    bool pressAlerts = false;
    bool help = false;
    // --seconds was given; otherwise a window stays open until it is closed.
    bool secondsGiven = false;

    // The game's screen, in the window's pixels: a phone's shape unless --window WxH.
    int windowWidth = 540;
    int windowHeight = 960;
    // --window was given: without a window the run stops instead of going on headless.
    bool windowGiven = false;
    // No window even when a display is present.
    bool headless = false;
    // A PNG of frame `frames` (the first when 0) is written here, then the run ends.
    std::optional<std::string> screenshot;
    // The run ends after this many frames; 0: no limit.
    int frames = 0;

    // Real seconds the run may last: none when a window stays until it is closed, or a screenshot or a
    // count of frames until its frame, unless --seconds was given.
    std::optional<double> TimeLimit(bool inWindow) const;
};

// Parses the arguments after the program name; none with the reason in outError when they are wrong.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& inArgs, std::string& outError);
std::string RunOptionsUsage();
