#pragma once
// The content server's files: a folder scanned for files, each listed in the version table under
// its file name with its path below the content root and its SHA-1 digest.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace standin
{

class ContentStore
{
public:
    // The client's own version: the version table lists the files under it.
    static constexpr const char* CLIENT_VERSION = "1.14.2";
    // The other client versions of the table (see VersionTableText) and the digest of their stale entries.
    static constexpr const char* NEWER_CLIENT_VERSION = "1.15.0";
    static constexpr const char* OLDER_CLIENT_VERSION = "1.9.0";
    static constexpr const char* STALE_DIGEST = "00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00";
    static constexpr const char* VERSION_TABLE_PATH = "cache/VersionLookup.json";

    struct Entry
    {
        std::string name;  // the table's key: the file name without its folders
        std::string path;  // below the content root, with "/" between folders
        std::string digest;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        bool perPlatform = false;  // listed under "androidPlatform" rather than "allPlatforms"
    };

    // An empty folder name serves no files (the table is still served).
    void SetFolder(std::filesystem::path inFolder);
    const std::filesystem::path& Folder() const { return _folder; }

    // Re-reads the folder; only files whose size or time changed are digested again.
    // Two files with the same name in different folders are refused (the table could list only one).
    void Rescan();

    std::map<std::string, Entry> Entries() const;
    // The entry whose path is the given one.
    std::optional<Entry> FindByPath(const std::string& inPath) const;
    // Bytes of a listed file, read now.
    std::optional<std::string> ReadFile(const std::string& inPath) const;

    void MinClientVersion(std::string inVersion) { _minClientVersion = std::move(inVersion); }
    const std::string& MinClientVersion() const { return _minClientVersion; }
    void CacheExpiryInDays(std::optional<int> inDays) { _cacheExpiryInDays = inDays; }
    // The table lists this digest for the file instead of its own.
    void DigestOverride(const std::string& inName, std::optional<std::string> inDigest);

    // "minClientVersion" by platform, "cacheExpiryInDays", and "clientVersions" with three versions: a newer
    // one than the client's, the client's own without the language files, and an older one with them.
    std::string VersionTableText() const;

private:
    mutable std::mutex _mutex;
    std::filesystem::path _folder;
    std::map<std::string, Entry> _byName;
    std::map<std::string, std::string> _digestOverrides;
    std::string _minClientVersion = CLIENT_VERSION;
    std::optional<int> _cacheExpiryInDays = 30;
};

}  // namespace standin
