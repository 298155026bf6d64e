// A display that does not answer, or goes away while the game runs: no invisible window, and no end of
// the process inside the X library. Each test runs in its own process (the lost connection is for good).
#include "engine/Harness.h"
#include "platform/window/DesktopWindow.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The X libraries keep allocations until the process ends, which the leak check would report.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define IGNORE_X_LIBRARY_LEAKS() __lsan::ScopedDisabler xLibraryAllocations
#else
#define IGNORE_X_LIBRARY_LEAKS()
#endif

namespace
{
// A virtual X server of its own, on the display number it picks; stopped when the test ends.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "320x240x24", "-nolisten",  "tcp",      nullptr};
        if (::posix_spawnp(&_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            _pid = 0;
        ::close(fds[1]);
        // The server writes its display number once it accepts connections.
        pollfd ready{fds[0], POLLIN, 0};
        char buffer[16] = {};
        if (_pid && ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], buffer, sizeof buffer - 1) > 0)
            name = ":" + std::to_string(std::atoi(buffer));
        ::close(fds[0]);
    }
    ~VirtualDisplay() { Stop(); }
    void Stop()
    {
        if (_pid)
        {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        _pid = 0;
    }

    std::string name;  // empty when no server could be started

private:
    pid_t _pid = 0;
};
}  // namespace

TEST(DisplayGone, DisplayThatDoesNotAnswerGivesNoWindow)
{
    IGNORE_X_LIBRARY_LEAKS();
    // SDL would fall back to its offscreen driver: a window nobody can see or close.
    int number = 4200;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    ::setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    engine::Harness h;
    std::string error;
    EXPECT_FALSE(window::DesktopWindow::Open(h.engine(), {}, error));
    EXPECT_NE(error.find("no display answers at DISPLAY=:" + std::to_string(number)), std::string::npos) << error;
}

TEST(DisplayGone, LostDisplayQuitsTheGameAsClosingTheWindowDoes)
{
    IGNORE_X_LIBRARY_LEAKS();
    VirtualDisplay display;
    if (display.name.empty())
        GTEST_SKIP() << "no virtual X server";
    ::setenv("DISPLAY", display.name.c_str(), 1);
    engine::Harness h;
    std::string error;
    window::WindowOptions options;
    options.width = 80;
    options.height = 120;
    auto desktop = window::DesktopWindow::Open(h.engine(), options, error);
    ASSERT_TRUE(desktop) << error;
    h.engine().SetDrawHook([&](engine::Engine&) { desktop->Present(); });
    desktop->PumpEvents();
    h.Step();
    ASSERT_TRUE(h.engine().isRunning());

    display.Stop();
    for (int frame = 0; frame < 50 && h.engine().isRunning(); ++frame)
    {
        desktop->PumpEvents();
        h.Step();
    }
    EXPECT_TRUE(window::DesktopWindow::DisplayLost());
    EXPECT_FALSE(h.engine().isRunning());
    EXPECT_FALSE(desktop->ReadFrame());
    h.engine().SetDrawHook(nullptr);
    // Closing the window says nothing more to the display that is gone, and returns.
    desktop.reset();
}
