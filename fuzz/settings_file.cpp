// The settings file as it lies on the disk. The input is the file's body (header and value lines);
// the harness adds the trailer with its line count and checksum, so that mutations reach the
// value lines. What loads is written back and loads again to the same content.
#include "FuzzInput.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace
{
// The file's FNV-1a checksum of its body.
std::uint64_t Checksum(std::string_view inText)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : inText)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kelpo-fuzz-settings-" + std::to_string(::getpid()));
    std::string body = fuzz::Text(inData, inSize);
    if (body.empty() || body.back() != '\n')
        body += '\n';
    const auto lines = std::count(body.begin(), body.end(), '\n');
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %016llx\n", static_cast<std::size_t>(lines - 1),
                  static_cast<unsigned long long>(Checksum(body)));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << body << trailer;
    }
    platform::SettingsStore store(file);
    if (!store.LoadError().empty())
    {
        // A refused file is set aside under another name; it is no part of the round trip.
        std::filesystem::remove(std::filesystem::path(file) += ".damaged");
        return 0;
    }
    const std::string text = store.Serialise();
    if (!store.Save())
        return 0;
    platform::SettingsStore again(file);
    if (!again.LoadError().empty() || again.Serialise() != text)
        fuzz::Fail();
    return 0;
}
