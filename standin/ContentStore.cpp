#include "standin/ContentStore.h"

#include "standin/WireText.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace standin
{

namespace fs = std::filesystem;

static std::optional<std::string> ReadWhole(const fs::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void ContentStore::SetFolder(fs::path inFolder)
{
    std::lock_guard lock(_mutex);
    _folder = std::move(inFolder);
    _byName.clear();
}

void ContentStore::Rescan()
{
    std::lock_guard lock(_mutex);
    std::map<std::string, Entry> found;
    std::error_code ec;
    if (!_folder.empty() && fs::is_directory(_folder, ec))
    {
        for (auto it = fs::recursive_directory_iterator(_folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
        {
            if (!it->is_regular_file(ec))
                continue;
            const std::string path = fs::relative(it->path(), _folder, ec).generic_string();
            if (ec || path == VERSION_TABLE_PATH)
                continue;  // the table is made, never served from disk
            Entry entry;
            entry.name = it->path().filename().string();
            entry.path = path;
            entry.size = it->file_size(ec);
            entry.modified = it->last_write_time(ec);
            // Archives come per platform; data and language files are shared.
            entry.perPlatform = entry.name.rfind("server_", 0) == 0;
            if (found.count(entry.name))
                throw std::runtime_error("content folder holds two files named " + entry.name);
            const auto old = _byName.find(entry.name);
            if (old != _byName.end() && old->second.path == path && old->second.size == entry.size &&
                old->second.modified == entry.modified)
            {
                entry.digest = old->second.digest;
            }
            else
            {
                const auto bytes = ReadWhole(it->path());
                if (!bytes)
                    continue;
                entry.digest = DigestText(*bytes);
            }
            found.emplace(entry.name, std::move(entry));
        }
    }
    _byName = std::move(found);
}

std::map<std::string, ContentStore::Entry> ContentStore::Entries() const
{
    std::lock_guard lock(_mutex);
    return _byName;
}

std::optional<ContentStore::Entry> ContentStore::FindByPath(const std::string& inPath) const
{
    std::lock_guard lock(_mutex);
    for (const auto& [name, entry] : _byName)
    {
        if (entry.path == inPath)
            return entry;
    }
    return std::nullopt;
}

std::optional<std::string> ContentStore::ReadFile(const std::string& inPath) const
{
    const auto entry = FindByPath(inPath);
    if (!entry)
        return std::nullopt;
    // Only listed paths are read, so a request can never reach outside the folder.
    return ReadWhole(_folder / fs::path(entry->path));
}

void ContentStore::DigestOverride(const std::string& inName, std::optional<std::string> inDigest)
{
    std::lock_guard lock(_mutex);
    if (inDigest)
        _digestOverrides[inName] = *inDigest;
    else
        _digestOverrides.erase(inName);
}

std::string ContentStore::VersionTableText() const
{
    std::lock_guard lock(_mutex);
    nlohmann::ordered_json table;
    table["minClientVersion"]["Android"] = _minClientVersion;
    if (_cacheExpiryInDays)
        table["cacheExpiryInDays"] = *_cacheExpiryInDays;
    // Three client versions, so that a client's choice among them shows: a newer one it must pass over
    // (every digest wrong), its own with the files but the language files, and an older one that adds
    // the language files and holds stale digests of the rest, which the client's own must shadow. The
    // older one is "1.9.0": compared as text, not as numbers, it would come before "1.14.2".
    nlohmann::ordered_json own = {{"androidPlatform", nlohmann::ordered_json::object()},
                                  {"allPlatforms", nlohmann::ordered_json::object()}};
    nlohmann::ordered_json older = own;
    nlohmann::ordered_json newer = own;
    for (const auto& [name, entry] : _byName)
    {
        const auto over = _digestOverrides.find(name);
        const std::string digest = over != _digestOverrides.end() ? over->second : entry.digest;
        const char* group = entry.perPlatform ? "androidPlatform" : "allPlatforms";
        const bool language = entry.path.rfind("lang/", 0) == 0;
        (language ? older : own)[group][name] = {{"path", entry.path}, {"hashValue", digest}};
        if (!language)
            older[group][name] = {{"path", entry.path}, {"hashValue", STALE_DIGEST}};
        newer[group][name] = {{"path", "newer/" + entry.path}, {"hashValue", STALE_DIGEST}};
    }
    table["clientVersions"][NEWER_CLIENT_VERSION] = std::move(newer);
    table["clientVersions"][CLIENT_VERSION] = std::move(own);
    table["clientVersions"][OLDER_CLIENT_VERSION] = std::move(older);
    return table.dump(2);
}

}  // namespace standin
