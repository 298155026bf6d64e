// The stand-in game and content server for playing on one machine, in rules mode.
//   kelpo-standin [--port N] [--content DIR] [--state DIR] [--host ADDRESS] [--interstitial PICTURE]
//                 [--claim-key FILE]

#include "standin/Server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace
{

// Written by the signal handler and polled by the loop in main; volatile sig_atomic_t is the plain
// type that a handler may set while normal code reads it.
volatile std::sig_atomic_t g_stop = 0;

// Does nothing but set the flag, because printing, locking or stopping the server is not allowed
// inside a signal handler. The loop in main sees the flag and does the shutdown on its own thread.
void OnSignal(int)
{
    g_stop = 1;
}

const char* const kUsage = "usage: kelpo-standin [--port N] [--content DIR] [--state DIR] [--host ADDRESS] "
                           "[--interstitial PICTURE] [--claim-key FILE]\n"
                           "  --port     port to listen on (default 8471; 0 picks a free one)\n"
                           "  --content  folder of the content server's files\n"
                           "  --state    folder where the players' records are kept (default: memory only)\n"
                           "  --host     address to listen on (default 127.0.0.1)\n"
                           "  --interstitial  a PNG or JPEG offered over the loading screen at each start\n"
                           "  --claim-key  the game's claim file, whose key checks watched-video claims (default: the\n"
                           "             build's package copy)\n"
                           "Once listening it prints \"kelpo-standin serving URL\", URL holding the port it bound.\n";

// A command line it cannot follow.
int Refuse(const std::string& inWhy)
{
    // Returns the exit status so that main can pass it straight on: 2 means a command line
    // mistake, while 1 is kept for a folder, picture or server start that fails.
    std::cerr << "kelpo-standin: " << inWhy << " (kelpo-standin --help lists the options)\n";
    return 2;
}

// The folder can hold the players' records: made when missing, a file written in it and removed.
std::string StateFolderProblem(const std::filesystem::path& inFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(inFolder, ec);
    // The error code decides, not the return value, since create_directories also returns false
    // for a folder that already exists.
    if (ec)
        return ec.message();
    const auto probe = inFolder / ".kelpo-standin-write-check";
    // Cleared first so that a reason reported after a failed fopen comes from that call and not
    // from an older error; if it stays 0, the fixed text is used.
    errno = 0;
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file)
        return errno ? std::strerror(errno) : "a file cannot be made in it";
    const bool written = std::fputs("x", file) >= 0;
    // The byte may sit in the stream's buffer until fclose writes it out, so a full disk can show
    // up only here. Both results count, and the file is closed before it is removed.
    const bool closed = std::fclose(file) == 0;
    std::filesystem::remove(probe, ec);
    return written && closed ? std::string() : "a file in it cannot be written";
}

}  // namespace

// Runs in a fixed order: read the options, check the folders, load the picture, start the server,
// then print requests until a signal arrives. Each check returns before the server starts, so a
// bad setup never gets as far as listening.
int main(int argc, char** argv)
{
    standin::Options options;
    std::optional<std::string> interstitial;
    options.port = 8471;
    options.mode = standin::Mode::Rules;
    // The defaults are set before the loop so that an option can replace them; this path is fixed
    // at build time.
    options.claimKeyFile = KELPO_STANDIN_CLAIM_KEY_FILE;
    // Arguments are taken from left to right, so a repeated option keeps its last value, and
    // --help counts only where an option name is expected: in "--port --help" it is read as the
    // port and refused.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::cout << kUsage;
            return 0;
        }
        // The name is checked before its value is looked for, so an unknown option in last place
        // is reported as unknown and not as lacking a value.
        if (arg != "--port" && arg != "--content" && arg != "--state" && arg != "--host" && arg != "--interstitial" &&
            arg != "--claim-key")
            return Refuse((arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg);
        if (i + 1 >= argc)
            return Refuse("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--port")
        {
            const auto port = standin::ParseInt(value);
            // The range is tested on the 64-bit number before it is narrowed to int: "70000"
            // parses but is refused here, and "80x" gives no number at all.
            if (!port || *port < 0 || *port > 65535)
                return Refuse("--port needs a whole number from 0 to 65535, not \"" + value + "\"");
            options.port = static_cast<int>(*port);
        }
        else if (arg == "--content")
        {
            options.contentFolder = value;
        }
        else if (arg == "--state")
        {
            options.stateFolder = value;
        }
        else if (arg == "--interstitial")
        {
            interstitial = value;
        }
        else if (arg == "--claim-key")
        {
            options.claimKeyFile = value;
        }
        else
        {
            // Only --host can reach this branch, as the check above lets no other name through. A
            // new option needs both an entry there and a branch of its own.
            options.host = value;
        }
    }
    std::error_code ec;
    // With an error code passed in, a folder that cannot be examined counts as absent instead of
    // throwing.
    if (!options.contentFolder.empty() && !std::filesystem::is_directory(options.contentFolder, ec))
    {
        std::cerr << "kelpo-standin: the content folder " << options.contentFolder.string()
                  << " is not there (the build makes build/standin-content)\n";
        return 1;
    }
    if (!options.stateFolder.empty())
    {
        const std::string problem = StateFolderProblem(options.stateFolder);
        if (!problem.empty())
        {
            std::cerr << "kelpo-standin: the state folder " << options.stateFolder.string() << " cannot be written ("
                      << problem << ")\n";
            return 1;
        }
    }
    standin::Server server(options);
    if (interstitial)
    {
        std::ifstream in(*interstitial, std::ios::binary);
        if (!in)
        {
            std::cerr << "kelpo-standin: cannot read " << *interstitial << "\n";
            return 1;
        }
        standin::InterstitialReply reply;
        reply.filename = std::filesystem::path(*interstitial).filename().string();
        reply.contentType = reply.filename.ends_with(".png") ? "image/png" : "image/jpeg";
        reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        server.SetInterstitial(reply);
    }
    try
    {
        server.Start();
    }
    catch (const std::exception& e)
    {
        std::cerr << "kelpo-standin: " << e.what() << "\n";
        return 1;
    }
    // Installed once the server runs; until then the signals keep their default action and simply
    // end the process.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Printed only after Start, because with port 0 the real port is not known earlier. The flush
    // lets a program that reads this through a pipe see the line at once.
    std::cout << "kelpo-standin serving " << server.RootUrl() << " (content " << server.ContentUrl() << ", "
              << server.ContentEntries().size() << " files)" << std::endl;
    std::size_t shown = 0;
    // The wait ends early when the log outgrows the printed count, and otherwise after 200 ms,
    // which bounds how long a stop signal goes unnoticed on a quiet server.
    while (!g_stop)
    {
        server.WaitFor([&](const auto& log) { return log.size() > shown; }, std::chrono::milliseconds(200));
        // The list is fetched once per pass, so raising the count inside the loop does not disturb
        // it; the new count is where the next pass begins.
        for (const auto& r : server.Requests(shown))
        {
            ++shown;
            std::cout << r.method << " " << r.path << " " << r.status;
            if (r.target == "ReportError")
                std::cout << " " << r.Field("var5").value_or("");
            std::cout << std::endl;
        }
    }
    server.Stop();
    return 0;
}
