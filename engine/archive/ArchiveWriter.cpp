/*
 * Collects named assets and encodes them into one archive: a fixed header, the archive's name, a
 * table of entries and then the payloads end to end. Add checks each asset by encoding it once and
 * keeps the original data; Bytes encodes everything again, writes the table from the resulting
 * sizes and fills in total size and checksum last. EncodePayload sets the field order that a
 * reader must follow, so a change there changes the format. Refusals are thrown as ArchiveError.
 */
#include "engine/archive/ArchiveWriter.h"

#include "engine/archive/ByteIO.h"

#include <set>

namespace engine::archive
{

using detail::ByteWriter;

namespace
{

AssetType TypeOf(const AssetArchive::Payload& inPayload)
{
    // decay strips the const and the reference, since AssetTypeOf is specialised for the plain
    // types. A payload type without a specialisation does not compile.
    return std::visit([](const auto& p) { return AssetTypeOf<std::decay_t<decltype(p)>>::value; }, inPayload);
}

void WritePixels(ByteWriter& w, std::uint32_t inWidth, std::uint32_t inHeight, const std::vector<std::uint8_t>& inRgba)
{
    // Checked even when no pixels are carried, because the sizes are written either way.
    if (inWidth > kMaxPictureSide || inHeight > kMaxPictureSide)
        throw ArchiveError("picture size out of range");
    if (inRgba.empty())
    {
        w.U8(0);
        return;
    }
    // No byte count is stored beside the flag, so the length has to follow from the size: a 2 by 3
    // picture needs exactly 24 bytes.
    if (inRgba.size() != std::size_t{inWidth} * inHeight * 4)
        throw ArchiveError("pixels do not match the size");
    w.U8(1);
    w.Raw(inRgba.data(), inRgba.size());
}

}  // namespace

std::vector<std::uint8_t> EncodePayload(const AssetArchive::Payload& inPayload)
{
    ByteWriter w;
    // Each payload type needs its own branch: one that matches none would yield no bytes and no
    // error.
    if (auto* s = std::get_if<SpriteData>(&inPayload))
    {
        w.U32(s->width);
        w.U32(s->height);
        w.F32(s->pivotX);
        w.F32(s->pivotY);
        w.F32(s->pixelsPerUnit);
        for (float edge : s->border)
            w.F32(edge);
        w.Str(s->sheet);
        WritePixels(w, s->width, s->height, s->rgba);
    }
    else if (auto* t = std::get_if<TextureData>(&inPayload))
    {
        w.U32(t->width);
        w.U32(t->height);
        WritePixels(w, t->width, t->height, t->rgba);
    }
    else if (auto* p = std::get_if<TemplateData>(&inPayload))
    {
        w.Str(p->factory);
    }
    else if (auto* c = std::get_if<SoundClipData>(&inPayload))
    {
        // The test for 0 channels also keeps the remainder from dividing by zero. Six samples in 2
        // channels make 3 frames; seven are refused.
        if (c->channels == 0 ? !c->samples.empty() : c->samples.size() % c->channels != 0)
            throw ArchiveError("samples do not fill whole frames");
        w.F32(c->lengthSeconds);
        // Without samples the rate, channels and frame count are all written as 0, while the
        // length in seconds is kept.
        w.U32(c->samples.empty() ? 0 : c->sampleRate);
        w.U16(c->samples.empty() ? 0 : c->channels);
        w.U32(c->samples.empty() ? 0 : static_cast<std::uint32_t>(c->samples.size() / c->channels));
        // The cast keeps the bit pattern, so -1 is stored as 65535.
        for (std::int16_t v : c->samples)
            w.U16(static_cast<std::uint16_t>(v));
    }
    else if (auto* x = std::get_if<TextData>(&inPayload))
    {
        // The text carries no length of its own; it fills the payload, whose size is in the table.
        w.Raw(reinterpret_cast<const std::uint8_t*>(x->text.data()), x->text.size());
    }
    else if (auto* sc = std::get_if<SceneData>(&inPayload))
    {
        w.Str(sc->builder);
    }
    return std::move(w.Bytes());
}

ArchiveWriter::ArchiveWriter(std::string inArchiveName) : _name(std::move(inArchiveName))
{
    if (_name.empty())
        throw ArchiveError("archive without a name");
}

ArchiveWriter& ArchiveWriter::Add(const std::string& inName, AssetArchive::Payload inPayload)
{
    if (inName.empty())
        throw ArchiveError("asset without a name");
    AssetType type = TypeOf(inPayload);
    // Names are unique per type only: a sprite and a texture may share one.
    for (const auto& e : _entries)
        if (e.type == type && e.name == inName)
            throw ArchiveError(std::string("repeated ") + AssetTypeName(type) + " '" + inName + "' in " + _name);
    // A border that the reader would refuse would drop the whole archive where it is read.
    if (const auto* sprite = std::get_if<SpriteData>(&inPayload))
        if (const char* problem = SpriteBorderProblem(*sprite))
            throw ArchiveError(std::string(problem) + ": sprite '" + inName + "' in " + _name);
    // It throws before the entry is stored, so a refused asset leaves the writer as it was.
    EncodePayload(inPayload);  // checks the payload now rather than when writing
    _entries.push_back({type, inName, std::move(inPayload)});
    return *this;
}

std::vector<std::uint8_t> ArchiveWriter::Bytes() const
{
    // Encoded first because the table, which comes before the payloads, needs their sizes.
    std::vector<std::vector<std::uint8_t>> payloads;
    payloads.reserve(_entries.size());
    for (const auto& e : _entries)
        payloads.push_back(EncodePayload(e.data));

    ByteWriter w;
    w.Raw(reinterpret_cast<const std::uint8_t*>(kMagic), 4);
    w.U32(kVersion);
    w.U32(0);  // total size, filled in below
    w.U32(0);  // checksum, filled in below
    w.Str(_name);
    w.U32(static_cast<std::uint32_t>(_entries.size()));
    // Offsets count from the start of the payload area: sizes 10, 5 and 7 give 0, 10 and 15, and a
    // total of 22. The sum is 64 bits wide so that it can pass the 32-bit limit and be caught.
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i)
    {
        w.U8(static_cast<std::uint8_t>(_entries[i].type));
        w.Str(_entries[i].name);
        w.U32(static_cast<std::uint32_t>(offset));
        w.U32(static_cast<std::uint32_t>(payloads[i].size()));
        offset += payloads[i].size();
    }
    // Each offset in the table is at most this total, so one test covers all the narrowed values
    // above.
    if (offset > 0xFFFFFFFFull)
        throw ArchiveError("archive too large");
    w.U32(static_cast<std::uint32_t>(offset));
    for (const auto& p : payloads)
        w.Raw(p.data(), p.size());
    auto& bytes = w.Bytes();
    // The header, name and table come on top of the payloads, so the whole can be too large even
    // when the payloads fit.
    if (bytes.size() > 0xFFFFFFFFull)
        throw ArchiveError("archive too large");
    // Magic and version take the first 8 bytes, which puts the size at 8 and the checksum at 12.
    w.PutU32At(8, static_cast<std::uint32_t>(bytes.size()));
    // Runs last, over everything after the fixed header: name, table and payloads. Bytes written
    // there later would no longer match it.
    w.PutU32At(12, Crc32(bytes.data() + kFixedHeaderSize, bytes.size() - kFixedHeaderSize));
    return std::move(bytes);
}

}  // namespace engine::archive
