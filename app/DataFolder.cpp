/*
 * Turns trouble with the folder or the settings into text for the caller: each function returns
 * nothing on success and a whole sentence on failure, and prints nothing itself. Both settings
 * functions work on the one store that the platform services hand out.
 */
#include "app/DataFolder.h"

#include "platform/Services.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

std::optional<std::string> PrepareDataFolder(const std::filesystem::path& inFolder)
{
    const auto failed = [&](const std::string& inWhy)
    {
        return "the data folder " + inFolder.string() + " cannot be written (" + inWhy +
               "): the game could not keep the player's identity; give another with --data";
    };
    std::error_code ec;
    std::filesystem::create_directories(inFolder, ec);
    if (ec)
        return failed(ec.message());
    const auto probe = inFolder / ".kelpo-write-check";
    // Cleared first, so that an error left by an earlier call is not given as the reason when
    // fopen sets none.
    errno = 0;
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file)
        return failed(errno ? std::strerror(errno) : "it cannot be opened");
    const bool written = std::fputs("x", file) >= 0;
    // fclose flushes the buffered byte, so a full disk may show only here and not at fputs.
    const bool closed = std::fclose(file) == 0;
    std::filesystem::remove(probe, ec);
    if (!written || !closed)
        return failed("a file in it cannot be written");
    return std::nullopt;
}

std::optional<std::string> LoadSettingsWarning()
{
    const std::string& error = platform::Services::Settings().LoadError();
    if (error.empty())
        return std::nullopt;
    return error;
}

std::optional<std::string> SaveSettingsFailure()
{
    platform::SettingsStore& settings = platform::Services::Settings();
    if (settings.Save())
        return std::nullopt;
    return "the settings could not be saved to " + settings.File().string() +
           ": the next run may start as a new player";
}
