// The layers' dependencies point downwards only: a source file includes nothing of a layer above it.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The project folders each file of a layer includes from.
// A folder that is a layer of its own (platform/window) is left out of its parent's files.
std::set<std::string> IncludedFolders(const fs::path& layer, const fs::path& skip, std::vector<std::string>& where)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)re");
    std::set<std::string> folders;
    for (auto it = fs::recursive_directory_iterator(layer); it != fs::recursive_directory_iterator(); ++it)
    {
        const auto& entry = *it;
        if (entry.is_directory() && entry.path() == skip)
        {
            it.disable_recursion_pending();
            continue;
        }
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include))
            {
                folders.insert(m[1]);
                where.push_back(entry.path().filename().string() + ": " + line);
            }
    }
    return folders;
}
}  // namespace

TEST(Layering, LowerLayersIncludeNothingAboveThem)
{
    struct Layer
    {
        const char* folder;
        std::set<std::string> allowed;
    };
    const Layer layers[] = {
        {"engine", {"engine"}},
        {"platform", {"platform"}},
        // The desktop window draws the engine's scenes.
        {"platform/window", {"platform", "engine"}},
        {"foundation", {"foundation", "engine", "platform"}},
    };
    for (const auto& layer : layers)
    {
        std::vector<std::string> where;
        const auto folders = IncludedFolders(fs::path(KELPO_SOURCE_DIR) / layer.folder,
                                             fs::path(KELPO_SOURCE_DIR) / "platform" / "window", where);
        for (const auto& folder : folders)
            if (!layer.allowed.count(folder))
                for (const auto& line : where)
                    if (line.find("\"" + folder + "/") != std::string::npos)
                        ADD_FAILURE() << layer.folder << "/" << line;
    }
}
