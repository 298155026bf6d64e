#pragma once
// The local file cache: one folder of the persistent data folder, with each file's last access time
// kept in the settings store, and an expiry pass over files not used for some days.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
struct Texture;
}
namespace platform
{
class SettingsStore;
}

class BVGCache
{
public:
    using Bytes = std::vector<uint8_t>;
    using DateTime = std::chrono::sys_seconds;

    static constexpr const char* CACHE_FOLDER_NAME = "bvg_cache";
    static constexpr const char* LAST_ACCESS_KEY_PREFIX = "BVG_CacheLastAccessedTimes_";
    static constexpr const char* FALLBACK_TIME_TEXT = "1970-01-01 10:00:00Z";

    // The persistent data folder joined with "bvg_cache".
    static std::filesystem::path LOCAL_CACHE_PATH();

    static bool WriteIntoBVGCache(const std::string& inFilename, const Bytes& inBytes);
    // Throws on a file-system error while reading, as the content cache expects.
    static std::optional<Bytes> GetFileFromCache(const std::string& inFilename);
    static bool IsFileCached(const std::string& inFilename);
    // The cached PNG or JPEG picture as a new texture (the access time is stamped); none when the file is
    // missing or does not decode. A cached file that does not decode is removed with a warning, so that the
    // next request downloads it again instead of failing on it for ever.
    static std::shared_ptr<engine::Texture> GenerateTexture2DFromCache(const std::string& inFilename);
    static void RemoveFileFromCache(const std::string& inFilename);
    static std::vector<std::string> GetCachedFilenamesByPrefix(const std::string& inFilePrefix, bool inTruncatePrefix);
    static void ClearExpiredFilesInBVGCache(int32_t inExpiryInDays);
    static void ClearAllFilesInBVGCache();
    static void SetFileLastAccessedTime(const std::string& inFilename, DateTime inLastAccessedTime);
    static std::string GetLastAccessTimeKeyForFilename(const std::string& inFilename);
    static std::string DateTimeToString(DateTime inDateTime);
    // The smallest date (DateTimeMin) for a text not in the form "yyyy-MM-dd HH:mm:ssZ".
    static DateTime StringToDateTime(const std::string& inText);
    static DateTime DateTimeMin();

    // A name the cache accepts: not empty, not "." or "..", without "/", "\" or NUL.
    static bool IsValidFilename(const std::string& inFilename);

    // The settings store that keeps the access times.
    static platform::SettingsStore& Settings();
    // The clock of the access times; the system clock unless a test sets one.
    static DateTime NowUtc();
    static void NowUtcSource(std::function<DateTime()> inSource);
};
