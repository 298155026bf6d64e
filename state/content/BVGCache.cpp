/*
 * Keeps byte arrays as files in one flat folder and records each file's last use in the settings
 * store, under a key made from its name. Writing and reading both renew that stamp, and the expiry
 * pass compares it with the clock to choose the files to drop. File and stamp belong together:
 * removal takes both, and the expiry pass gives a stamp to a file it finds without one. Names are
 * checked before a file is written, read or removed.
 */
#include "state/content/BVGCache.h"

#include "engine/Log.h"
#include "engine/Picture.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace
{
std::function<BVGCache::DateTime()> g_nowSource;

std::filesystem::path cachePath(const std::string& inFilename)
{
    return BVGCache::LOCAL_CACHE_PATH() / inFilename;
}

// Does no bounds check of its own, so the caller has to test the length first. Signs and spaces
// fail the test too.
bool isDigits(const std::string& inText, size_t inFrom, size_t inCount)
{
    for (size_t i = inFrom; i < inFrom + inCount; ++i)
        if (inText[i] < '0' || inText[i] > '9')
            return false;
    return true;
}

// Expects digits that isDigits has already accepted: "2024" grows as 2, 20, 202, 2024. At most
// four digits are passed, so the int cannot overflow.
int number(const std::string& inText, size_t inFrom, size_t inCount)
{
    int value = 0;
    for (size_t i = inFrom; i < inFrom + inCount; ++i)
        value = value * 10 + (inText[i] - '0');
    return value;
}
}  // namespace

std::filesystem::path BVGCache::LOCAL_CACHE_PATH()
{
    return platform::Folders::PersistentDataPath() / CACHE_FOLDER_NAME;
}

bool BVGCache::IsValidFilename(const std::string& inFilename)
{
    if (inFilename.empty() || inFilename == "." || inFilename == "..")
        return false;
    // The explicit length 3 keeps the NUL in the set; a plain C string would end in front of it.
    return inFilename.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

platform::SettingsStore& BVGCache::Settings()
{
    return platform::Services::Settings();
}

void BVGCache::NowUtcSource(std::function<DateTime()> inSource)
{
    g_nowSource = std::move(inSource);
}

BVGCache::DateTime BVGCache::NowUtc()
{
    // An empty source selects the system clock, so passing an empty function to NowUtcSource
    // returns to it.
    if (g_nowSource)
        return g_nowSource();
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

BVGCache::DateTime BVGCache::DateTimeMin()
{
    // Doubles as the mark for an unreadable stamp: the parser returns it for bad text and the
    // expiry pass tests for it.
    return std::chrono::sys_days(std::chrono::year(1) / std::chrono::January / 1);
}

std::string BVGCache::GetLastAccessTimeKeyForFilename(const std::string& inFilename)
{
    return LAST_ACCESS_KEY_PREFIX + inFilename;
}

std::string BVGCache::DateTimeToString(DateTime inDateTime)
{
    // Floor rather than truncation keeps the rest of the day from going negative before 1970: one
    // second before the epoch becomes the day before at 23:59:59.
    const auto days = std::chrono::floor<std::chrono::days>(inDateTime);
    const std::chrono::year_month_day ymd(days);
    const std::chrono::hh_mm_ss<std::chrono::seconds> time(inDateTime - days);
    const int year = static_cast<int>(ymd.year());
    if (!ymd.ok() || year < 1 || year > 9999)
        return FALLBACK_TIME_TEXT;
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02d:%02d:%02dZ", year, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

BVGCache::DateTime BVGCache::StringToDateTime(const std::string& inText)
{
    // Exactly "yyyy-MM-dd HH:mm:ssZ".
    if (inText.size() != 20 || inText[4] != '-' || inText[7] != '-' || inText[10] != ' ' || inText[13] != ':' ||
        inText[16] != ':' || inText[19] != 'Z' || !isDigits(inText, 0, 4) || !isDigits(inText, 5, 2) ||
        !isDigits(inText, 8, 2) || !isDigits(inText, 11, 2) || !isDigits(inText, 14, 2) || !isDigits(inText, 17, 2))
        return DateTimeMin();
    const std::chrono::year_month_day ymd(std::chrono::year(number(inText, 0, 4)),
                                          std::chrono::month(static_cast<unsigned>(number(inText, 5, 2))),
                                          std::chrono::day(static_cast<unsigned>(number(inText, 8, 2))));
    const int hours = number(inText, 11, 2);
    const int minutes = number(inText, 14, 2);
    const int seconds = number(inText, 17, 2);
    // Digits alone would let through a date such as 2023-02-30 or an hour of 24; ok() checks the
    // day against its month and leap year.
    if (!ymd.ok() || number(inText, 0, 4) < 1 || hours > 23 || minutes > 59 || seconds > 59)
        return DateTimeMin();
    return std::chrono::sys_days(ymd) + std::chrono::hours(hours) + std::chrono::minutes(minutes) +
           std::chrono::seconds(seconds);
}

void BVGCache::SetFileLastAccessedTime(const std::string& inFilename, DateTime inLastAccessedTime)
{
    Settings().SetString(GetLastAccessTimeKeyForFilename(inFilename), DateTimeToString(inLastAccessedTime));
}

bool BVGCache::WriteIntoBVGCache(const std::string& inFilename, const Bytes& inBytes)
{
    if (!IsValidFilename(inFilename))
        return false;
    try
    {
        if (!platform::Files::FolderExists(LOCAL_CACHE_PATH()))
            platform::Files::CreateFolder(LOCAL_CACHE_PATH());
        platform::Files::WriteAtomic(cachePath(inFilename), inBytes);
        // Stamped after the write, so a write that throws leaves no new stamp.
        SetFileLastAccessedTime(inFilename, NowUtc());
    }
    catch (...)
    {
        // A failing file system only makes the write fail.
    }
    // Success is decided by what is on disk, whether or not something was thrown: the file must
    // exist with exactly the given number of bytes. The content is not compared.
    if (!platform::Files::Exists(cachePath(inFilename)))
        return false;
    const auto length = platform::Files::Length(cachePath(inFilename));
    if (length && *length == inBytes.size())
        return true;
    RemoveFileFromCache(inFilename);
    return false;
}

std::optional<BVGCache::Bytes> BVGCache::GetFileFromCache(const std::string& inFilename)
{
    // A refused name or a missing file gives none, while a file that exists but cannot be read
    // throws, so callers can tell the two apart.
    if (!IsValidFilename(inFilename) || !platform::Files::Exists(cachePath(inFilename)))
        return std::nullopt;
    std::ifstream in(cachePath(inFilename), std::ios::binary);
    if (!in)
        throw std::filesystem::filesystem_error("cannot open the cached file", cachePath(inFilename),
                                                std::make_error_code(std::errc::io_error));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::filesystem::filesystem_error("cannot read the cached file", cachePath(inFilename),
                                                std::make_error_code(std::errc::io_error));
    // Only a complete read counts as a use and postpones the expiry.
    SetFileLastAccessedTime(inFilename, NowUtc());
    return bytes;
}

std::shared_ptr<engine::Texture> BVGCache::GenerateTexture2DFromCache(const std::string& inFilename)
{
    // Stands outside the try block, so file-system errors reach the caller and only a picture that
    // fails to decode is removed.
    const auto bytes = GetFileFromCache(inFilename);
    if (!bytes)
        return nullptr;
    try
    {
        return std::make_shared<engine::Texture>(engine::picture::Decode(*bytes, inFilename));
    }
    catch (const engine::PictureError& error)
    {
        engine::Log::Warning(std::string("BVGCache: ") + error.what() + "; removed from the cache");
        RemoveFileFromCache(inFilename);
        return nullptr;
    }
}

bool BVGCache::IsFileCached(const std::string& inFilename)
{
    return IsValidFilename(inFilename) && platform::Files::Exists(cachePath(inFilename));
}

void BVGCache::RemoveFileFromCache(const std::string& inFilename)
{
    if (!IsFileCached(inFilename))
        return;
    // The stamp goes first. Should the deletion then fail, the file is left without one and the
    // next expiry pass starts its age afresh.
    const std::string key = GetLastAccessTimeKeyForFilename(inFilename);
    if (Settings().HasKey(key))
        Settings().DeleteKey(key);
    platform::Files::Delete(cachePath(inFilename));
}

std::vector<std::string> BVGCache::GetCachedFilenamesByPrefix(const std::string& inFilePrefix, bool inTruncatePrefix)
{
    std::vector<std::string> names;
    if (!platform::Files::FolderExists(LOCAL_CACHE_PATH()))
        return names;
    const std::vector<std::string> files = platform::Files::List(LOCAL_CACHE_PATH());
    // Walks the listing backwards, so the names come out in reverse order. With the prefix "pic_",
    // "pic_a.png" is returned whole or, truncated, as "a.png"; an empty prefix matches every file.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (it->rfind(inFilePrefix, 0) == 0)
            names.push_back(inTruncatePrefix ? it->substr(inFilePrefix.size()) : *it);
    return names;
}

void BVGCache::ClearExpiredFilesInBVGCache(int32_t inExpiryInDays)
{
    if (!platform::Files::FolderExists(LOCAL_CACHE_PATH()))
        return;
    const DateTime now = NowUtc();
    for (const std::string& name : platform::Files::List(LOCAL_CACHE_PATH()))
    {
        const std::string key = GetLastAccessTimeKeyForFilename(name);
        // A file without a stamp is not expired at once; its age starts with this pass.
        if (Settings().HasKey(key))
        {
            const DateTime stamped = StringToDateTime(Settings().GetString(key));
            // The smallest date says nothing about the age, so such a file is left alone.
            if (stamped == DateTimeMin())
                continue;
            // Whole days of the span, the fraction dropped toward zero.
            const auto wholeDays = std::chrono::duration_cast<std::chrono::days>(now - stamped).count();
            // With an expiry of 7, a file last used 6 days and 23 hours ago counts 6 days and
            // stays; at exactly 7 days it goes.
            if (wholeDays >= inExpiryInDays)
                RemoveFileFromCache(name);
        }
        else
            SetFileLastAccessedTime(name, now);
    }
}

void BVGCache::ClearAllFilesInBVGCache()
{
    if (!platform::Files::FolderExists(LOCAL_CACHE_PATH()))
        return;
    // Files are removed one by one because that also deletes their stamps; deleting only the
    // folder would leave the keys in the settings store.
    for (const std::string& name : platform::Files::List(LOCAL_CACHE_PATH()))
        RemoveFileFromCache(name);
    platform::Files::DeleteFolder(LOCAL_CACHE_PATH());
}
