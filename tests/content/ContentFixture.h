/*
 * Finds content files under the source and build trees and reads them as bytes, JSON or archives.
 * Both roots are macros that the build has to define.
 */
#pragma once
// Paths of the content sources and of what the build generated from them.

#include "engine/archive/AssetArchive.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace content_test
{

inline std::filesystem::path SourcePath(const std::string& inName)
{
    return std::filesystem::path(KELPO_SOURCE_DIR) / "content" / inName;
}
inline std::filesystem::path PackageArchivePath(const std::string& inName)
{
    return std::filesystem::path(KELPO_BINARY_DIR) / "package" / "AssetBundles" / "Android" / inName;
}
inline std::filesystem::path ServerContentPath(const std::string& inName)
{
    return std::filesystem::path(KELPO_BINARY_DIR) / "standin-content" / inName;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& inPath)
{
    // A file that cannot be opened gives an empty vector, not an error, so a wrong path shows up
    // only where the bytes are used.
    std::ifstream in(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline nlohmann::ordered_json ReadJson(const std::string& inName)
{
    // parse() throws on a missing, empty or malformed file; ordered_json keeps the keys in file
    // order.
    std::ifstream in(SourcePath(inName));
    return nlohmann::ordered_json::parse(in);
}

inline std::shared_ptr<engine::archive::AssetArchive> LoadArchive(const std::filesystem::path& inPath)
{
    return engine::archive::AssetArchive::FromBytes(ReadBytes(inPath));
}

}  // namespace content_test
