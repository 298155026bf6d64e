#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// Where the application keeps its data. Each folder can be moved by an override set in code (tests,
// command line) or by an environment variable; the override wins over the variable.
class Folders
{
public:
    // KELPO_DATA_DIR, else $XDG_DATA_HOME/kelpo, else ~/.local/share/kelpo. Not created here.
    static std::filesystem::path PersistentDataPath();
    // KELPO_PACKAGE_DIR, else the build's generated package folder (compile definition
    // KELPO_DEFAULT_PACKAGE_DIR), else "package" beside the working folder. Read-only by convention.
    static std::filesystem::path PackagePath();

    // KELPO_CACHE_DIR, else $XDG_CACHE_HOME/kelpo, else ~/.cache/kelpo: files the game may lose at any
    // time (the picture handed to the share sheet). Not created here.
    static std::filesystem::path TemporaryCachePath();

    static void OverridePersistentDataPath(std::filesystem::path inPath);
    static void OverrideTemporaryCachePath(std::filesystem::path inPath);
    static void OverridePackagePath(std::filesystem::path inPath);
    // Drops the overrides; the environment and the defaults apply again.
    static void ClearOverrides();
};

// Whole-file operations. None of them throws: failures come back as false, none or an empty list.
class Files
{
public:
    using Bytes = std::vector<std::uint8_t>;

    static std::optional<Bytes> ReadBytes(const std::filesystem::path& inPath);
    static std::optional<std::string> ReadText(const std::filesystem::path& inPath);

    // Writes a temporary file beside the target, flushes it to disk and renames it over the target, so
    // the target holds either its old or its new content, never a part. Creates no folders.
    static bool WriteAtomic(const std::filesystem::path& inPath, std::span<const std::uint8_t> inBytes);

    // How a write ended; a full disk or an exhausted quota is its own kind, as callers tell the player.
    struct WriteResult
    {
        enum class Failure
        {
            None,
            NoSpace,
            Other,
        };
        Failure failure = Failure::None;
        std::string message;  // "" on success; "Disk full: ..." for NoSpace
        explicit operator bool() const { return failure == Failure::None; }
    };
    // WriteAtomic, telling why it failed.
    static WriteResult Write(const std::filesystem::path& inPath, std::span<const std::uint8_t> inBytes);
    static bool WriteAtomic(const std::filesystem::path& inPath, std::string_view inText);

    static bool Exists(const std::filesystem::path& inPath);  // a regular file
    static bool FolderExists(const std::filesystem::path& inPath);
    static std::optional<std::uint64_t> Length(const std::filesystem::path& inPath);
    static bool Delete(const std::filesystem::path& inPath);  // true when no file is left
    // Names (no folder part) of the regular files of a folder, in the file system's order.
    static std::vector<std::string> List(const std::filesystem::path& inFolder);
    static bool CreateFolder(const std::filesystem::path& inPath);  // with its parents; true if it exists
    static bool DeleteFolder(const std::filesystem::path& inPath);  // with its content; true if gone
};

}  // namespace platform
