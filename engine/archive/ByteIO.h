/*
 * Reads numbers and text from a borrowed byte span and builds the same layout in a growing byte
 * vector. The reader's typed reads end in Take, the one place that checks bounds and moves the
 * position, so short input throws ArchiveError. The writer's typed calls mirror them, so fields
 * must be read in the order they were written.
 */
#pragma once
// Little-endian reading and writing with every length checked; internal to the archive format.

#include "engine/archive/ArchiveFormat.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace engine::archive::detail
{

class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> inBytes, std::size_t inStart = 0) : _bytes(inBytes), _pos(inStart)
    {
    }

    std::size_t Position() const { return _pos; }
    // A start position past the end counts as nothing left, so the unsigned subtraction cannot
    // wrap round.
    std::size_t Remaining() const { return _pos <= _bytes.size() ? _bytes.size() - _pos : 0; }

    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16()
    {
        auto b = Take(2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t U32()
    {
        auto b = Take(4);
        // Widened before shifting: a byte of 0x80 or more moved up 24 bits would not fit a signed
        // int.
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    float F32() { return std::bit_cast<float>(U32()); }
    std::string Str()
    {
        std::uint16_t length = U16();
        auto b = Take(length);
        return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // Returns a view, not a copy, valid only as long as the caller's bytes. On a throw the
    // position stays put.
    std::span<const std::uint8_t> Take(std::size_t inCount)
    {
        if (inCount > Remaining())
            throw ArchiveError("archive truncated");
        auto out = _bytes.subspan(_pos, inCount);
        _pos += inCount;
        return out;
    }

private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _pos;
};

class ByteWriter
{
public:
    std::vector<std::uint8_t>& Bytes() { return _bytes; }

    void U8(std::uint8_t v) { _bytes.push_back(v); }
    void U16(std::uint16_t v)
    {
        _bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        _bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            _bytes.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Str(const std::string& s)
    {
        // Checked before anything is written, so a refused string leaves the buffer as it was.
        if (s.size() > 0xFFFF)
            throw ArchiveError("text too long for the archive: " + s.substr(0, 40));
        U16(static_cast<std::uint16_t>(s.size()));
        Raw(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    }
    void Raw(const std::uint8_t* p, std::size_t n) { _bytes.insert(_bytes.end(), p, p + n); }
    // Overwrites four bytes written earlier and does not grow the buffer, so inAt + 4 must not
    // exceed its size.
    void PutU32At(std::size_t inAt, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            _bytes[inAt + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }

private:
    std::vector<std::uint8_t> _bytes;
};

}  // namespace engine::archive::detail
