#pragma once
// A loaded asset archive: its own name and its typed, named assets.

#include "engine/archive/ArchiveFormat.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::archive
{

class AssetArchive
{
public:
    using Payload = std::variant<SpriteData, TextureData, TemplateData, SoundClipData, TextData, SceneData>;
    struct Entry
    {
        AssetType type = AssetType::Text;
        std::string name;
        Payload data;
    };

    // Reads a whole archive at once; a damaged one throws ArchiveError.
    static std::shared_ptr<AssetArchive> FromBytes(std::span<const std::uint8_t> inBytes);

    const std::string& Name() const { return _name; }
    // Entries in index order; empty once unloaded.
    const std::vector<Entry>& Entries() const { return _entries; }
    std::size_t Count(AssetType inType) const;

    bool Contains(const std::string& inName) const;
    bool Contains(const std::string& inName, AssetType inType) const;
    const Entry* FindEntry(const std::string& inName, AssetType inType) const;

    template <class T>
    const T* Find(const std::string& inName) const
    {
        const Entry* entry = FindEntry(inName, AssetTypeOf<T>::value);
        return entry ? &std::get<T>(entry->data) : nullptr;
    }

    // An entry's payload, for the bundle to move its pixels or samples into the asset it makes of them, so
    // that they are held once; the entry keeps its sizes and names.
    Payload& PayloadToHandOver(const Entry& inEntry)
    {
        return _entries[static_cast<std::size_t>(&inEntry - _entries.data())].data;
    }

    // Indices into Entries() of every asset of a type, in index order.
    std::vector<std::size_t> IndicesOf(AssetType inType) const;

    // Drops the payloads. Objects already made from them stay unless inUnloadAllLoadedObjects
    // (the caller owns that part: this layer hands out plain data).
    void Unload(bool inUnloadAllLoadedObjects);
    bool IsUnloaded() const { return _unloaded; }
    bool UnloadedAllLoadedObjects() const { return _unloadedAll; }

private:
    friend class ArchiveLoadOperation;
    std::string _name;
    std::vector<Entry> _entries;
    std::map<std::pair<std::uint8_t, std::string>, std::size_t> _byTypeAndName;
    std::map<std::string, std::size_t> _countByName;
    bool _unloaded = false;
    bool _unloadedAll = false;
};

// Reading an archive spread over frames: each Step does a bounded amount of work.
class ArchiveLoadOperation
{
public:
    static constexpr std::size_t kDefaultBytesPerStep = 256 * 1024;

    explicit ArchiveLoadOperation(std::vector<std::uint8_t> inBytes, std::size_t inBytesPerStep = kDefaultBytesPerStep);

    // Does the next share of the work; true once done (successfully or not).
    bool Step();
    // Runs every remaining step.
    void Finish();

    bool IsDone() const { return _stage == Stage::Done; }
    float Progress() const;
    // The archive once done without error, else none.
    std::shared_ptr<AssetArchive> Result() const { return _result; }
    // Empty unless the archive was damaged.
    const std::string& Error() const { return _error; }

private:
    enum class Stage
    {
        Header,
        Checksum,
        Index,
        Payloads,
        Done
    };
    void StepHeader();
    void StepChecksum();
    void StepIndex();
    void StepPayloads();
    void Fail(const std::string& inMessage);

    struct IndexEntry
    {
        AssetType type;
        std::string name;
        std::uint32_t offset;
        std::uint32_t length;
    };

    std::vector<std::uint8_t> _bytes;
    std::size_t _budget;
    Stage _stage = Stage::Header;
    std::size_t _checked = 0;  // bytes run through the checksum so far
    std::uint32_t _crc = 0;
    std::uint32_t _expectedCrc = 0;
    std::uint32_t _version = kVersion;
    std::size_t _cursor = 0;
    std::size_t _payloadStart = 0;
    std::size_t _payloadSize = 0;
    std::vector<IndexEntry> _index;
    std::size_t _decoded = 0;
    std::shared_ptr<AssetArchive> _archive;
    std::shared_ptr<AssetArchive> _result;
    std::string _error;
};

// Gathering every asset of one type over frames, with progress (a few assets per step).
class LoadAllOperation
{
public:
    LoadAllOperation(std::shared_ptr<const AssetArchive> inArchive, AssetType inType, std::size_t inPerStep = 8);

    bool Step();
    void Finish();
    bool IsDone() const { return _next >= _candidates.size(); }
    float Progress() const;
    // Indices into the archive's entries, in index order; complete once done.
    const std::vector<std::size_t>& Indices() const { return _found; }
    const std::shared_ptr<const AssetArchive>& Archive() const { return _archive; }

private:
    std::shared_ptr<const AssetArchive> _archive;
    std::vector<std::size_t> _candidates;
    std::vector<std::size_t> _found;
    std::size_t _next = 0;
    std::size_t _perStep;
};

// Decodes one payload; a payload that does not match its type throws ArchiveError.
AssetArchive::Payload DecodePayload(AssetType inType, std::span<const std::uint8_t> inBytes,
                                    std::uint32_t inVersion = kVersion);

}  // namespace engine::archive
