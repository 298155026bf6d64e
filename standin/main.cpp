// The stand-in game and content server for playing on one machine, in rules mode.
//   kelpo-standin [--port N] [--content DIR] [--state DIR] [--host ADDRESS] [--interstitial PICTURE]

#include "standin/Server.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace
{

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::cerr << "usage: kelpo-standin [--port N] [--content DIR] [--state DIR] [--host ADDRESS] "
                 "[--interstitial PICTURE]\n"
                 "  --port     port to listen on (default 8471; 0 picks a free one)\n"
                 "  --content  folder of the content server's files\n"
                 "  --state    folder where the players' records are kept (default: memory only)\n"
                 "  --host     address to listen on (default 127.0.0.1)\n"
                 "  --interstitial  a PNG or JPEG shown over the loading screen at each start\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    standin::Options options;
    std::optional<std::string> interstitial;
    options.port = 8471;
    options.mode = standin::Mode::Rules;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return Usage();
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (arg == "--port")
        {
            const auto port = standin::ParseInt(value);
            if (!port || *port < 0 || *port > 65535)
                return Usage();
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
        else if (arg == "--host")
        {
            options.host = value;
        }
        else if (arg == "--interstitial")
        {
            interstitial = value;
        }
        else
        {
            return Usage();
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
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "kelpo-standin serving " << server.RootUrl() << " (content " << server.ContentUrl() << ", "
              << server.ContentEntries().size() << " files)" << std::endl;
    std::size_t shown = 0;
    while (!g_stop)
    {
        server.WaitFor([&](const auto& log) { return log.size() > shown; }, std::chrono::milliseconds(200));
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
