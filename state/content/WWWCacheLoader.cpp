/*
 * Merges the server's per-version file lists into one table and serves files by name through it. A
 * local copy whose SHA-1 text equals the table's hash is handed over at once; otherwise a
 * coroutine downloads the file, checks its digest and stores it in BVGCache. ProcessCacheTableData
 * has to come first, since a name the table lacks is answered with an error. The table and the
 * host component are shared by the whole process. The callback can run inside the load call
 * itself, so callers must be ready for it before they call.
 */
#include "state/content/WWWCacheLoader.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "foundation/Common.h"
#include "foundation/VersionClass.h"
#include "platform/Digest.h"
#include "state/content/BVGCache.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLLoader.h"

#include <algorithm>
#include <memory>

using lib::utils::Common;

ServerEvent<void, EmptyEventArgs> WWWCacheLoader::OnCacheTableRetrieved;

namespace
{
std::optional<WWWCacheLoader::JSONObject> g_cacheTable;
engine::Ref<WWWCacheLoader> g_host;

// The SHA-1 digest of zero bytes: an empty download never counts as "the same wrong file again".
const std::string EMPTY_FILE_HASH = "DA-39-A3-EE-5E-6B-4B-0D-32-55-BF-EF-95-60-18-90-AF-D8-07-09";

// Adds one platform section to the table without replacing names already there, so the order of
// the calls decides which entry wins. A version entry or section that is not an object adds
// nothing.
void addMissing(WWWCacheLoader::JSONObject& ioTable, const WWWCacheLoader::JSONObject& inVersionEntry,
                const char* inMember)
{
    if (!inVersionEntry.is_object())
        return;
    auto member = inVersionEntry.find(inMember);
    if (member == inVersionEntry.end() || !member->is_object())
        return;
    for (auto it = member->begin(); it != member->end(); ++it)
        if (!ioTable.contains(it.key()))
            ioTable[it.key()] = it.value();
}
}  // namespace

std::string WWWCacheLoader::ClientVersion()
{
    return VersionClass::Version;
}

const std::optional<WWWCacheLoader::JSONObject>& WWWCacheLoader::CacheTable()
{
    return g_cacheTable;
}
void WWWCacheLoader::ClearCacheTable()
{
    g_cacheTable.reset();
}

WWWCacheLoader* WWWCacheLoader::Obj()
{
    if (!g_host)
    {
        engine::SceneObject* host = engine::SceneObject::Create("WWWCacheLoader");
        engine::SceneManager::KeepAcrossSceneLoads(host);
        g_host = host->AddComponent<WWWCacheLoader>();
    }
    return g_host.get();
}

void WWWCacheLoader::ProcessCacheTableData(const JSONObject& inData)
{
    std::vector<std::string> allowed;
    if (inData.is_object())
        for (auto it = inData.begin(); it != inData.end(); ++it)
        {
            int order = 0;
            // A version text that is not made of numbers is skipped rather than trusted.
            if (Common::TryCompareVersionNumbers(it.key(), ClientVersion(), order) && order <= 0)
                allowed.push_back(it.key());
        }
    // Without a usable version an earlier table is dropped as well. The event still fires, so its
    // handlers have to check whether CacheTable() holds anything.
    if (allowed.empty())
    {
        g_cacheTable.reset();
        OnCacheTableRetrieved.Invoke(nullptr, {});
        return;
    }
    const std::vector<std::string> sorted = Common::GetSortedVersionNumbersAscending(allowed);
    JSONObject table = JSONObject::object();
    // Merges from the newest allowed version down. For a 1.3.0 client and the keys 1.0.0, 1.2.0
    // and 1.4.0, the last is left out, 1.2.0 goes in first and 1.0.0 only fills in names still
    // absent. Within one version the platform's own section goes before the common one.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    {
        const JSONObject& entry = inData.at(*it);
        addMissing(table, entry, PLATFORM_KEY);
        addMissing(table, entry, ALL_PLATFORMS_KEY);
    }
    // The table is in place before the event, so handlers already see the new one.
    g_cacheTable = std::move(table);
    OnCacheTableRetrieved.Invoke(nullptr, {});
}

// Gives upper-case hex pairs joined by dashes. The table's hash is compared with this text as a
// plain string, so it must have the same form and case. Twenty digest bytes make 40 digits and 19
// dashes, the 59 characters reserved below.
std::string WWWCacheLoader::ComputeHash(const Bytes& inBytes)
{
    static const char* hex = "0123456789ABCDEF";
    const platform::Digest::Sha1Value digest = platform::Digest::Sha1(std::span<const uint8_t>(inBytes));
    std::string text;
    text.reserve(59);
    for (size_t i = 0; i < digest.size(); ++i)
    {
        if (i > 0)
            text += '-';
        // High half first: the byte 0xDA gives 13 and 10, written as "DA".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

void WWWCacheLoader::LoadFromCacheOrDownload(const std::string& inFilename, OnFileLoaded inOnBytesComplete,
                                             int32_t inMaxAttempts)
{
    // A negative attempt count also passes a negative timeout; any other count gets 15 seconds.
    LoadFromCacheOrDownload(inFilename, std::move(inOnBytesComplete), inMaxAttempts, inMaxAttempts < 0 ? -1.0f : 15.0f);
}

void WWWCacheLoader::LoadFromCacheOrDownload(const std::string& inFilename, OnFileLoaded inOnBytesComplete,
                                             int32_t inMaxAttempts, float inSecondsTimeout)
{
    // Points into the shared table, so the hash and path are copied out before any callback runs
    // that might replace the table.
    const JSONObject* entry = nullptr;
    if (g_cacheTable)
    {
        auto found = g_cacheTable->find(inFilename);
        if (found != g_cacheTable->end() && found->is_object())
            entry = &*found;
    }
    auto textMember = [&](const char* inKey) -> std::optional<std::string>
    {
        if (!entry)
            return std::nullopt;
        auto member = entry->find(inKey);
        if (member == entry->end() || !member->is_string())
            return std::nullopt;
        return member->get<std::string>();
    };
    const std::optional<std::string> hash = textMember(HASH_VALUE_KEY);
    const std::optional<std::string> path = textMember(PATH_KEY);
    // Both texts are required: without the hash a download could not be checked, and without the
    // path there is nothing to fetch.
    if (!hash || !path)
    {
        if (inOnBytesComplete)
            inOnBytesComplete(inFilename, std::nullopt, FileLoadOutcome::ERROR,
                              "Failed to retrieve cache info for file " + inFilename);
        return;
    }
    const std::string url = ServerInterfaceClass::RootCDN_URL() + *path;

    if (BVGCache::IsFileCached(inFilename))
    {
        std::optional<Bytes> cached;
        try
        {
            cached = BVGCache::GetFileFromCache(inFilename);
        }
        catch (const std::exception&)
        {
            // An unreadable copy counts as none: it is downloaded again.
            cached.reset();
        }
        // The digest is computed on every load, so a copy that was damaged, or whose table entry
        // has since changed, falls through to a new download.
        if (cached && ComputeHash(*cached) == *hash)
        {
            if (inOnBytesComplete)
                inOnBytesComplete(inFilename, cached, FileLoadOutcome::SUCCESS, "");
            return;
        }
    }
    DownloadFileFromServerAndCacheIt(inFilename, url, *hash, inMaxAttempts, inSecondsTimeout,
                                     std::move(inOnBytesComplete));
}

engine::Routine WWWCacheLoader::DownloadFileFromServerAndCacheIt(const std::string& inFilename,
                                                                 const std::string& inUrl,
                                                                 const std::string& inServerHash, int32_t inMaxAttempts,
                                                                 float inSecondsTimeout, OnFileLoaded inOnComplete)
{
    return Obj()->StartRoutine(
        DownloadRoutine(inFilename, inUrl, inServerHash, inMaxAttempts, inSecondsTimeout, std::move(inOnComplete)));
}

// The parameters are taken by value because the coroutine outlives its caller's statement;
// references would dangle after the first suspension.
engine::Routine WWWCacheLoader::DownloadRoutine(std::string inFilename, std::string inUrl, std::string inServerHash,
                                                int32_t inMaxAttempts, float inSecondsTimeout,
                                                OnFileLoaded inOnComplete)
{
    std::vector<std::string> wrongHashes;
    int downloads = 0;
    FileLoadOutcome outcome = FileLoadOutcome::ERROR;
    std::string message;
    std::optional<Bytes> bytes;

    while (true)
    {
        // Filled by the loader's handlers, which run before the loader goes away.
        struct Result
        {
            bool failed = false;
            std::optional<Bytes> body;
            std::optional<std::string> lastError;
        };
        // Made anew for each download, so no answer carries over from the round before, and shared
        // because the handlers keep their own hold on it.
        auto result = std::make_shared<Result>();
        URLLoader* loader = URLLoader::Make(inUrl, inMaxAttempts, 2, inSecondsTimeout, std::nullopt, true);
        loader->LoadSucceededEvent.Add(
            [result](URLLoader* inLoader, const EmptyEventArgs&)
            {
                if (inLoader->www())
                    result->body = inLoader->www()->Body();
                result->lastError = inLoader->LastError();
            });
        loader->LoadFailedEvent.Add(
            [result](URLLoader* inLoader, const EmptyEventArgs&)
            {
                result->failed = true;
                result->lastError = inLoader->LastError();
            });
        co_await loader->WaitForRequest();

        downloads += 1;
        // A failed transfer ends the routine at once. The loader was already given the attempt
        // count; this loop repeats only downloads that arrive with a wrong digest.
        if (result->failed)
        {
            message = "Downloading " + inUrl + " (www==null) errors:" + result->lastError.value_or("null");
            outcome = FileLoadOutcome::ERROR;
            bytes.reset();
            break;
        }
        if (!result->body)
        {
            message = "Download Handler for " + inUrl + " is null. :" + result->lastError.value_or("");
            outcome = FileLoadOutcome::ERROR;
            bytes.reset();
            break;
        }
        // Kept even when the digest turns out wrong, so the callback receives the last downloaded
        // bytes along with a mismatch warning or error.
        bytes = std::move(result->body);
        const std::string hash = ComputeHash(*bytes);
        if (hash == inServerHash)
        {
            // The outcome does not depend on the write: the bytes are verified, and a copy that
            // was not stored only means another download later.
            BVGCache::WriteIntoBVGCache(inFilename, *bytes);
            outcome = FileLoadOutcome::SUCCESS;
            message.clear();
            break;
        }
        // The same wrong digest a second time suggests that the server steadily sends this
        // content, so more tries would not help. The repeats need not be adjacent: digests A, B, A
        // end at the third download.
        if (std::find(wrongHashes.begin(), wrongHashes.end(), hash) != wrongHashes.end())
        {
            outcome = FileLoadOutcome::WARNING;
            message = "Hash mismatch for " + inFilename + ", downloadeded hash: " + hash +
                      ", expected server hash: " + inServerHash;
            break;
        }
        // New wrong digests are retried through download 29; the thirtieth falls through to the
        // error. Empty downloads use up the count but are not remembered.
        if (downloads < MAX_HASH_RETRIES)
        {
            if (hash != EMPTY_FILE_HASH)
                wrongHashes.push_back(hash);
            continue;
        }
        message = "Download of " + inFilename + " exceeded max hash retries. Expected server hash: " + inServerHash;
        outcome = FileLoadOutcome::ERROR;
        break;
    }
    // Each exit of the loop leads here, so the callback is called in one place for success and
    // failure alike.
    if (inOnComplete)
        inOnComplete(inFilename, bytes, outcome, message);
}
