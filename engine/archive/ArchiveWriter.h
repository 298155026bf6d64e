#pragma once
// Writes asset archives: used by the build's content step and by tests.

#include "engine/archive/AssetArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::archive
{

class ArchiveWriter
{
public:
    explicit ArchiveWriter(std::string inArchiveName);

    // Adds one asset; a second asset of the same type and name, an empty name or pixels that do not
    // match the size throw ArchiveError.
    ArchiveWriter& Add(const std::string& inName, AssetArchive::Payload inPayload);

    std::vector<std::uint8_t> Bytes() const;

private:
    std::string _name;
    std::vector<AssetArchive::Entry> _entries;
};

// The encoded payload of one asset (the part the index points at).
std::vector<std::uint8_t> EncodePayload(const AssetArchive::Payload& inPayload);

}  // namespace engine::archive
