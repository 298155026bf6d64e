// A packaged or downloaded asset archive. The harness mends the size and checksum fields of an input
// that starts like an archive, so that mutations reach the index and the payloads.
#include "FuzzInput.h"
#include "engine/archive/AssetArchive.h"

#include <cstring>
#include <vector>

using namespace engine::archive;

namespace
{
void PutU32(std::vector<std::uint8_t>& ioBytes, std::size_t inAt, std::uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        ioBytes[inAt + i] = static_cast<std::uint8_t>(inValue >> (8 * i));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    std::vector<std::uint8_t> bytes(inData, inData + inSize);
    if (bytes.size() >= kFixedHeaderSize && std::memcmp(bytes.data(), kMagic, 4) == 0)
    {
        PutU32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
        PutU32(bytes, 12, Crc32(bytes.data() + kFixedHeaderSize, bytes.size() - kFixedHeaderSize));
    }
    ArchiveLoadOperation load(bytes, 64);
    while (!load.Step())
    {
    }
    if (const auto archive = load.Result())
    {
        for (const auto& entry : archive->Entries())
            archive->FindEntry(entry.name, entry.type);
    }
    return 0;
}
