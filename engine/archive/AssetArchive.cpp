/*
 * Turns the bytes of an asset archive into typed, named entries and answers look-ups on them.
 * ArchiveLoadOperation passes through header, checksum, index and payloads in that order; each
 * stage leaves in shared members what the next one needs, such as the expected checksum, the index
 * and the start of the payload area. The archive being built sits in _archive and moves to _result
 * after the last payload decodes, so a failed read gives an error text and no half-filled archive.
 * FromBytes drives the same steps to the end in one call.
 */
#include "engine/archive/AssetArchive.h"

#include "engine/archive/ByteIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace engine::archive
{

using detail::ByteReader;

const char* AssetTypeName(AssetType inType)
{
    switch (inType)
    {
    case AssetType::Sprite:
        return "sprite";
    case AssetType::Texture:
        return "texture";
    case AssetType::Template:
        return "template";
    case AssetType::SoundClip:
        return "sound";
    case AssetType::Text:
        return "text";
    case AssetType::Scene:
        return "scene";
    }
    return "unknown";
}

// Relies on Sprite being the lowest and Scene the highest value of the enum, without gaps.
// StepIndex refuses a type outside that span, so a new one placed beyond Scene needs the range
// widened here.
bool IsKnownAssetType(std::uint8_t inValue)
{
    return inValue >= static_cast<std::uint8_t>(AssetType::Sprite) &&
           inValue <= static_cast<std::uint8_t>(AssetType::Scene);
}

// Continues from inCrc: a buffer fed in several calls gives the same sum as one call over all of
// it, provided each call passes on the result of the one before. StepChecksum depends on this.
std::uint32_t Crc32(const std::uint8_t* inData, std::size_t inSize, std::uint32_t inCrc)
{
    // zlib takes a uInt length: feed very large buffers in pieces.
    uLong c = inCrc;
    while (inSize > 0)
    {
        const auto n = static_cast<uInt>(std::min<std::size_t>(inSize, 1u << 30));
        c = crc32(c, inData, n);
        inData += n;
        inSize -= n;
    }
    return static_cast<std::uint32_t>(c);
}

namespace
{

void CheckPictureSize(std::uint32_t inWidth, std::uint32_t inHeight)
{
    if (inWidth > kMaxPictureSide || inHeight > kMaxPictureSide)
        throw ArchiveError("picture size out of range");
}

// A flag byte of 0 means the picture has a size but no pixels, which comes back as an empty
// vector; 1 means width x height x 4 bytes follow.
std::vector<std::uint8_t> ReadPixels(ByteReader& inReader, std::uint32_t inWidth, std::uint32_t inHeight)
{
    std::uint8_t hasPixels = inReader.U8();
    if (hasPixels > 1)
        throw ArchiveError("bad pixel flag");
    if (!hasPixels)
        return {};
    // Widened before multiplying: in 32 bits a 32768 x 32768 picture, 4294967296 bytes, would wrap
    // to 0.
    std::uint64_t count = std::uint64_t{inWidth} * inHeight * 4;
    auto bytes = inReader.Take(static_cast<std::size_t>(count));
    return {bytes.begin(), bytes.end()};
}

// NaN compares false with everything, so a test such as lengthSeconds < 0.0f would let it through;
// this check has to come first.
void CheckFinite(float inValue, const char* inWhat)
{
    if (!std::isfinite(inValue))
        throw ArchiveError(std::string("bad ") + inWhat);
}

}  // namespace

AssetArchive::Payload DecodePayload(AssetType inType, std::span<const std::uint8_t> inBytes, std::uint32_t inVersion)
{
    ByteReader r(inBytes);
    AssetArchive::Payload out;
    switch (inType)
    {
    case AssetType::Sprite:
    {
        SpriteData s;
        s.width = r.U32();
        s.height = r.U32();
        CheckPictureSize(s.width, s.height);
        s.pivotX = r.F32();
        s.pivotY = r.F32();
        s.pixelsPerUnit = r.F32();
        CheckFinite(s.pivotX, "sprite pivot");
        CheckFinite(s.pivotY, "sprite pivot");
        CheckFinite(s.pixelsPerUnit, "pixels per unit");
        if (!(s.pixelsPerUnit > 0.0f))
            throw ArchiveError("bad pixels per unit");
        // Archives before version 2 hold no border, so the edges keep their initial values;
        // reading them anyway would eat into the sheet name that follows.
        if (inVersion >= 2)
        {
            for (float& edge : s.border)
                edge = r.F32();
            if (const char* problem = SpriteBorderProblem(s))
                throw ArchiveError(problem);
        }
        s.sheet = r.Str();
        s.rgba = ReadPixels(r, s.width, s.height);
        out = std::move(s);
        break;
    }
    case AssetType::Texture:
    {
        TextureData t;
        t.width = r.U32();
        t.height = r.U32();
        CheckPictureSize(t.width, t.height);
        t.rgba = ReadPixels(r, t.width, t.height);
        out = std::move(t);
        break;
    }
    case AssetType::Template:
        out = TemplateData{r.Str()};
        break;
    case AssetType::SoundClip:
    {
        SoundClipData c;
        c.lengthSeconds = r.F32();
        CheckFinite(c.lengthSeconds, "clip length");
        if (c.lengthSeconds < 0.0f)
            throw ArchiveError("bad clip length");
        c.sampleRate = r.U32();
        c.channels = r.U16();
        std::uint32_t frames = r.U32();
        // A clip may carry a length alone, with rate, channels and frames all zero. Once there are
        // frames, both a rate and channels are required.
        if (c.sampleRate == 0 && (c.channels != 0 || frames != 0))
            throw ArchiveError("samples without a rate");
        if (frames != 0 && c.channels == 0)
            throw ArchiveError("samples without channels");
        // 32-bit frames times 16-bit channels stays below 2^48, so doubling it cannot overflow
        // either. Comparing with the bytes left before resizing keeps a false frame count from
        // causing a huge allocation. 3 frames of 2 channels make 6 samples, 12 bytes.
        std::uint64_t count = std::uint64_t{frames} * c.channels;
        if (count * 2 > r.Remaining())
            throw ArchiveError("archive truncated");
        auto bytes = r.Take(static_cast<std::size_t>(count * 2));
        c.samples.resize(static_cast<std::size_t>(count));
        // Samples are stored low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives 65535,
        // which the cast turns into -1.
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            c.samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        out = std::move(c);
        break;
    }
    // Text has no length prefix: the whole payload is the string. The reader has consumed nothing
    // here, so the leftover check below must be bypassed.
    case AssetType::Text:
        out = TextData{std::string(reinterpret_cast<const char*>(inBytes.data()), inBytes.size())};
        return out;
    case AssetType::Scene:
        out = SceneData{r.Str()};
        break;
    }
    if (r.Remaining() != 0)
        throw ArchiveError("payload longer than its asset");
    return out;
}

// Copies the bytes, since the operation owns its buffer, and lifts the step budget so that the
// checksum and the payloads each take a single step.
std::shared_ptr<AssetArchive> AssetArchive::FromBytes(std::span<const std::uint8_t> inBytes)
{
    ArchiveLoadOperation op(std::vector<std::uint8_t>(inBytes.begin(), inBytes.end()), SIZE_MAX);
    op.Finish();
    if (!op.Result())
        throw ArchiveError(op.Error());
    return op.Result();
}

std::size_t AssetArchive::Count(AssetType inType) const
{
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.type == inType; }));
}

// Matches an asset of any type; the map counts how many types share the name.
bool AssetArchive::Contains(const std::string& inName) const
{
    return _countByName.count(inName) != 0;
}

bool AssetArchive::Contains(const std::string& inName, AssetType inType) const
{
    return FindEntry(inName, inType) != nullptr;
}

// The pointer leads into _entries and is good until Unload clears them; after that every look-up
// gives null.
const AssetArchive::Entry* AssetArchive::FindEntry(const std::string& inName, AssetType inType) const
{
    auto it = _byTypeAndName.find({static_cast<std::uint8_t>(inType), inName});
    return it == _byTypeAndName.end() ? nullptr : &_entries[it->second];
}

std::vector<std::size_t> AssetArchive::IndicesOf(AssetType inType) const
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].type == inType)
            out.push_back(i);
    return out;
}

// The maps must go together with the entries, because _byTypeAndName holds positions in _entries.
// The archive's name stays readable.
void AssetArchive::Unload(bool inUnloadAllLoadedObjects)
{
    _entries.clear();
    _byTypeAndName.clear();
    _countByName.clear();
    _unloaded = true;
    _unloadedAll = inUnloadAllLoadedObjects;
}

// ---- stepped loading ----

ArchiveLoadOperation::ArchiveLoadOperation(std::vector<std::uint8_t> inBytes, std::size_t inBytesPerStep)
    : _bytes(std::move(inBytes))
    , _budget(std::max<std::size_t>(inBytesPerStep, 1))
{
}

// Ends the operation with a non-empty error, so an empty Error() can stand for no failure, and
// frees the input bytes at once.
void ArchiveLoadOperation::Fail(const std::string& inMessage)
{
    _error = inMessage.empty() ? "damaged archive" : inMessage;
    _archive.reset();
    _result.reset();
    _index.clear();
    _bytes.clear();
    _bytes.shrink_to_fit();
    _stage = Stage::Done;
}

// Runs one stage function per call. Damage and lack of memory end in Fail() instead of reaching
// the caller; a call after the end changes nothing.
bool ArchiveLoadOperation::Step()
{
    try
    {
        switch (_stage)
        {
        case Stage::Header:
            StepHeader();
            break;
        case Stage::Checksum:
            StepChecksum();
            break;
        case Stage::Index:
            StepIndex();
            break;
        case Stage::Payloads:
            StepPayloads();
            break;
        case Stage::Done:
            break;
        }
    }
    catch (const ArchiveError& e)
    {
        Fail(e.what());
    }
    catch (const std::bad_alloc&)
    {
        Fail("archive too large to load");
    }
    return IsDone();
}

// Terminates because every step either moves to another stage or handles at least one byte or
// payload; the constructor keeps the budget at 1 or more for this.
void ArchiveLoadOperation::Finish()
{
    while (!Step())
    {
    }
}

// The checksum fills the first half and decoding the second: with 3 of 4 payloads decoded it gives
// 0.875. A failed read also reports 1.
float ArchiveLoadOperation::Progress() const
{
    switch (_stage)
    {
    case Stage::Header:
        return 0.0f;
    case Stage::Checksum:
        return _bytes.empty() ? 0.5f : 0.5f * static_cast<float>(_checked) / static_cast<float>(_bytes.size());
    case Stage::Index:
        return 0.5f;
    case Stage::Payloads:
        return _index.empty() ? 1.0f : 0.5f + 0.5f * static_cast<float>(_decoded) / static_cast<float>(_index.size());
    case Stage::Done:
        return 1.0f;
    }
    return 1.0f;
}

void ArchiveLoadOperation::StepHeader()
{
    ByteReader r(_bytes);
    if (_bytes.size() < kFixedHeaderSize)
        throw ArchiveError("not an asset archive (too short)");
    auto magic = r.Take(4);
    if (std::memcmp(magic.data(), kMagic, 4) != 0)
        throw ArchiveError("not an asset archive");
    std::uint32_t version = r.U32();
    if (version < kOldestVersion || version > kVersion)
        throw ArchiveError("unsupported archive version " + std::to_string(version));
    _version = version;
    std::uint32_t total = r.U32();
    if (total != _bytes.size())
        throw ArchiveError("archive size " + std::to_string(_bytes.size()) + " does not match its header " +
                           std::to_string(total));
    _expectedCrc = r.U32();
    // The sum starts behind the fixed header, which itself holds the expected value.
    _checked = kFixedHeaderSize;
    _crc = 0;
    _stage = Stage::Checksum;
}

void ArchiveLoadOperation::StepChecksum()
{
    // The last share is cut to what is left: 250 bytes with a budget of 100 go as 100, 100 and 50.
    std::size_t n = std::min(_budget, _bytes.size() - _checked);
    _crc = Crc32(_bytes.data() + _checked, n, _crc);
    _checked += n;
    if (_checked < _bytes.size())
        return;
    if (_crc != _expectedCrc)
        throw ArchiveError("archive checksum mismatch");
    _stage = Stage::Index;
}

// Reads the whole index in one step, whatever the budget, and checks every entry before any
// payload is decoded.
void ArchiveLoadOperation::StepIndex()
{
    ByteReader r(_bytes, kFixedHeaderSize);
    _archive = std::make_shared<AssetArchive>();
    _archive->_name = r.Str();
    if (_archive->_name.empty())
        throw ArchiveError("archive without a name");
    std::uint32_t count = r.U32();
    // The least an entry can take: type, name length, offset and length, 11 bytes. With 110 bytes
    // left, a count above 10 is refused before reserve() acts on it.
    constexpr std::size_t kMinEntry = 1 + 2 + 4 + 4;
    if (count > r.Remaining() / kMinEntry)
        throw ArchiveError("asset count out of range");
    _index.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t type = r.U8();
        if (!IsKnownAssetType(type))
            throw ArchiveError("unknown asset type " + std::to_string(type));
        IndexEntry e{static_cast<AssetType>(type), r.Str(), 0, 0};
        e.offset = r.U32();
        e.length = r.U32();
        if (e.name.empty())
            throw ArchiveError("asset without a name");
        _index.push_back(std::move(e));
    }
    _payloadSize = r.U32();
    _payloadStart = r.Position();
    if (_payloadSize != r.Remaining())
        throw ArchiveError("payload area size does not match the archive");
    for (const IndexEntry& e : _index)
    {
        // Offsets count from the start of the payload area. The sum is made in 64 bits, since
        // offset 4294967295 plus length 2 would wrap to 1 and pass.
        if (std::uint64_t{e.offset} + e.length > _payloadSize)
            throw ArchiveError("asset '" + e.name + "' lies outside the archive");
        auto key = std::make_pair(static_cast<std::uint8_t>(e.type), e.name);
        if (_archive->_byTypeAndName.count(key))
            throw ArchiveError(std::string("repeated ") + AssetTypeName(e.type) + " '" + e.name + "'");
        // With repeats refused, the map's size before the insertion equals the entry's place in
        // the index. StepPayloads appends in that same order, which makes the number a valid
        // position in _entries.
        _archive->_byTypeAndName.emplace(std::move(key), _archive->_byTypeAndName.size());
        ++_archive->_countByName[e.name];
    }
    _archive->_entries.reserve(_index.size());
    _decoded = 0;
    _stage = Stage::Payloads;
}

void ArchiveLoadOperation::StepPayloads()
{
    std::size_t spent = 0;
    std::span<const std::uint8_t> all(_bytes);
    // Decodes at least one payload however large, then goes on while under budget. With a budget
    // of 100 and payloads of 60 bytes, two are decoded in a step.
    while (_decoded < _index.size() && (spent == 0 || spent < _budget))
    {
        IndexEntry& e = _index[_decoded];
        auto bytes = all.subspan(_payloadStart + e.offset, e.length);
        AssetArchive::Entry entry;
        entry.type = e.type;
        // The index entry loses its name here, so the error text below has to use entry.name.
        entry.name = std::move(e.name);
        try
        {
            entry.data = DecodePayload(e.type, bytes, _version);
        }
        catch (const ArchiveError& err)
        {
            throw ArchiveError(std::string(AssetTypeName(e.type)) + " '" + entry.name + "': " + err.what());
        }
        _archive->_entries.push_back(std::move(entry));
        // An empty payload counts as one byte, so a long run of them still uses up the budget.
        spent += std::max<std::size_t>(e.length, 1);
        ++_decoded;
    }
    if (_decoded < _index.size())
        return;
    // Publishes the archive only now that it is complete, then releases the input, which the
    // decoded entries no longer need.
    _result = std::move(_archive);
    _index.clear();
    _bytes.clear();
    _bytes.shrink_to_fit();
    _stage = Stage::Done;
}

LoadAllOperation::LoadAllOperation(std::shared_ptr<const AssetArchive> inArchive, AssetType inType,
                                   std::size_t inPerStep)
    : _archive(std::move(inArchive))
    , _perStep(std::max<std::size_t>(inPerStep, 1))
{
    // The candidates are fixed here. Without an archive there are none, and the operation is done
    // from the start.
    if (_archive)
        _candidates = _archive->IndicesOf(inType);
    _found.reserve(_candidates.size());
}

bool LoadAllOperation::Step()
{
    for (std::size_t n = 0; n < _perStep && _next < _candidates.size(); ++n)
        _found.push_back(_candidates[_next++]);
    return IsDone();
}

void LoadAllOperation::Finish()
{
    while (!Step())
    {
    }
}

float LoadAllOperation::Progress() const
{
    return _candidates.empty() ? 1.0f : static_cast<float>(_next) / static_cast<float>(_candidates.size());
}

}  // namespace engine::archive
