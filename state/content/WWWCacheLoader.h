#pragma once
// The content cache: the table of content-server files this client may use, and loads of a file from
// the local cache when its SHA-1 digest matches the table, else by download with digest retries.

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "state/server/ServerEvent.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class WWWCacheLoader : public engine::Behaviour
{
public:
    using Bytes = std::vector<uint8_t>;
    using JSONObject = nlohmann::ordered_json;

    enum class FileLoadOutcome : int
    {
        SUCCESS = 0,
        WARNING = 1,
        ERROR = 2
    };

    using OnFileLoaded = std::function<void(const std::string& inFilename, const std::optional<Bytes>& inBytes,
                                            FileLoadOutcome inOutcome, const std::string& inMsg)>;

    static constexpr const char* PATH_KEY = "path";
    static constexpr const char* HASH_VALUE_KEY = "hashValue";
    static constexpr const char* CLIENT_VERSIONS_KEY = "clientVersions";
    static constexpr const char* CACHE_EXPIRY_IN_DAYS_KEY = "cacheExpiryInDays";
    static constexpr const char* PLATFORM_KEY = "androidPlatform";
    static constexpr const char* ALL_PLATFORMS_KEY = "allPlatforms";

    // Downloads of one file that may arrive with a wrong digest before giving up.
    static constexpr int MAX_HASH_RETRIES = 30;

    static void ProcessCacheTableData(const JSONObject& inData);
    static void LoadFromCacheOrDownload(const std::string& inFilename, OnFileLoaded inOnBytesComplete,
                                        int32_t inMaxAttempts, float inSecondsTimeout);
    static void LoadFromCacheOrDownload(const std::string& inFilename, OnFileLoaded inOnBytesComplete,
                                        int32_t inMaxAttempts);
    static std::string ComputeHash(const Bytes& inBytes);
    static engine::Routine DownloadFileFromServerAndCacheIt(const std::string& inFilename, const std::string& inUrl,
                                                            const std::string& inServerHash, int32_t inMaxAttempts,
                                                            float inSecondsTimeout, OnFileLoaded inOnComplete);

    // The host component of the download routines, made on first use; it survives scene changes.
    static WWWCacheLoader* Obj();
    // The table of cached files, none before a version table was processed.
    static const std::optional<JSONObject>& CacheTable();
    // Drops the table (a new run, or a test).
    static void ClearCacheTable();
    // The client's own version; newer entries of the version table are ignored.
    static std::string ClientVersion();

    static ServerEvent<void, EmptyEventArgs> OnCacheTableRetrieved;

private:
    static engine::Routine DownloadRoutine(std::string inFilename, std::string inUrl, std::string inServerHash,
                                           int32_t inMaxAttempts, float inSecondsTimeout, OnFileLoaded inOnComplete);
};
