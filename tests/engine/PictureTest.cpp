/*
 * Checks picture decoding and encoding against files built in memory with libpng and libjpeg. The
 * colour of a test pixel follows from its position by a fixed formula, so the generators write it
 * and the checks compute it again, with no sample files needed. PNG results must match exactly,
 * while JPEG results are compared at block centres within a tolerance. The later tests feed cut,
 * damaged, oversized and foreign bytes, and accept a PictureError or, for flipped bytes, also a
 * picture of consistent size.
 */
#include "engine/Picture.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

using namespace engine;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// The pixel of a texture at (x, y) counted from the top row, as a picture file counts.
Rgba PixelFromTop(const Texture& t, int x, int y)
{
    // Texture rows run from bottom to top, so row y of the file is row height - 1 - y of the
    // buffer. In a 5 x 3 texture, (1, 0) starts at byte (2 * 5 + 1) * 4 = 44.
    const std::size_t at = (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
    return {(*t.pixels)[at], (*t.pixels)[at + 1], (*t.pixels)[at + 2], (*t.pixels)[at + 3]};
}

// ---- Pictures made here with libpng and libjpeg ----

struct PngCase
{
    // Doubles as the trace label and as the name that the decoded texture must carry.
    const char* name;
    int colorType;
    // Bits per sample, not per pixel. Palette cases need 8 here, because MakePng writes their
    // indices one to a byte.
    int depth;
    bool interlaced;
    int width, height;
};

// One sample of channel c at (x, y) in [0, 2^depth).
unsigned Sample(const PngCase& c, int x, int y, int channel)
{
    // The cap keeps 16-bit samples below 256 as well; MakePng widens them to two bytes. At depth 2
    // there are 4 levels, so channel 0 at (1, 0) gives (3 + 1) % 4 = 0.
    const unsigned levels = 1u << std::min(c.depth, 8);
    return (static_cast<unsigned>(x * 3 + y * 5 + channel * 7 + 1)) % levels;
}

constexpr int kPaletteSize = 5;
// The alphas cover opaque, partly transparent and fully transparent entries. The third entry keeps
// its blue at alpha 0, so a decoder that clears the colour of invisible pixels fails the exact
// comparison.
constexpr Rgba kPalette[kPaletteSize] = {
    {{255, 0, 0, 255}}, {{0, 255, 0, 128}}, {{0, 0, 255, 0}}, {{10, 20, 30, 255}}, {{200, 100, 50, 255}}};

// What the decoder must give for the case's pixel.
Rgba Expected(const PngCase& c, int x, int y)
{
    auto level = [&](int channel)
    {
        const unsigned s = Sample(c, x, y, channel);
        // Depths below 8 are stretched so that the highest level becomes 255: depth 2 gives 0, 85,
        // 170 and 255. A 16-bit sample s is stored as s * 257, which comes back as s in 8 bits.
        return static_cast<std::uint8_t>(c.depth >= 8 ? s : s * 255 / ((1u << c.depth) - 1));
    };
    switch (c.colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
        return {level(0), level(0), level(0), 255};
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return {level(0), level(0), level(0), level(1)};
    case PNG_COLOR_TYPE_RGB:
        return {level(0), level(1), level(2), 255};
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return {level(0), level(1), level(2), level(3)};
    default:
        // The same index formula as in MakePng; the two must change together.
        return kPalette[(x + y) % kPaletteSize];
    }
}

// Encodes the case into memory. The header, palette and transparency must be set before
// png_write_info, since that call writes them out.
Bytes MakePng(const PngCase& c)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The lambda captures nothing, because libpng takes a plain function pointer; it reaches the
    // output vector through the io pointer set here.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n)
        {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, c.width, c.height, c.depth, c.colorType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_color colors[kPaletteSize];
        png_byte alpha[kPaletteSize];
        for (int i = 0; i < kPaletteSize; ++i)
        {
            colors[i] = {kPalette[i][0], kPalette[i][1], kPalette[i][2]};
            alpha[i] = kPalette[i][3];
        }
        png_set_PLTE(png, info, colors, kPaletteSize);
        // For a palette picture tRNS holds one alpha per palette index, so the array runs parallel
        // to the colours.
        png_set_tRNS(png, info, alpha, kPaletteSize, nullptr);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Row size comes from libpng because samples under 8 bits are packed: 13 one-bit pixels take 2
    // bytes. The zero fill matters, as the packed branch below only sets bits with |=.
    std::vector<Bytes> rows(c.height, Bytes(png_get_rowbytes(png, info), 0));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            for (int ch = 0; ch < channels; ++ch)
            {
                Bytes& row = rows[y];
                if (c.colorType == PNG_COLOR_TYPE_PALETTE)
                    row[x] = static_cast<png_byte>((x + y) % kPaletteSize);
                else if (c.depth == 16)
                {
                    // Both bytes of the value, so that a decoder that drops or mixes them up shows.
                    const unsigned v = Sample(c, x, y, ch) * 257;
                    // PNG stores 16-bit samples with the high byte first.
                    row[(x * channels + ch) * 2] = static_cast<png_byte>(v >> 8);
                    row[(x * channels + ch) * 2 + 1] = static_cast<png_byte>(v & 0xFF);
                }
                else if (c.depth == 8)
                    row[x * channels + ch] = static_cast<png_byte>(Sample(c, x, y, ch));
                else
                {
                    // Packed samples fill each byte from its high bits down. At depth 2, x = 5
                    // starts at bit 10, which is byte 1 with a shift of 8 - 2 - 2 = 4. Only grey
                    // pictures get here, so there is one channel.
                    const int bit = x * c.depth;
                    row[bit / 8] |= static_cast<png_byte>(Sample(c, x, y, 0) << (8 - c.depth - bit % 8));
                }
            }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes the whole picture as row pointers and makes the Adam7 passes itself, so interlaced
    // cases need no code of their own.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JpegCase
{
    const char* name;
    bool gray;
    bool progressive;
    int width, height;
    // Grey only: every coefficient in scans of its own, first and refined, instead of the usual ten.
    bool everyCoefficientScanned = false;
};

// 2 scans for the DC and 2 for each of the 63 AC coefficients: 128 in all.
std::vector<jpeg_scan_info> EveryCoefficientScans()
{
    std::vector<jpeg_scan_info> scans;
    // Ss to Se is the band of coefficients in the scan. Ah and Al are the bit positions of the
    // previous and the current pass, with Ah 0 for a first pass.
    const auto add = [&](int inFirst, int inLast, int inHigh, int inLow)
    {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.component_index[0] = 0;
        scan.Ss = inFirst;
        scan.Se = inLast;
        scan.Ah = inHigh;
        scan.Al = inLow;
        scans.push_back(scan);
    };
    // The first pass sends the DC value without its lowest bit and the second adds that bit. The
    // loop does the same for each AC coefficient, one per scan.
    add(0, 0, 0, 1);
    add(0, 0, 1, 0);
    for (int k = 1; k < 64; ++k)
    {
        add(k, k, 0, 1);
        add(k, k, 1, 0);
    }
    return scans;
}

// Flat 8 x 8 blocks, so that a lossy round trip keeps the block centres close.
Rgba BlockColor(int x, int y, bool gray)
{
    // Integer division makes the colour constant within a block. At (27, 19) that is 3 * 60 + 2 *
    // 100 = 380, which wraps to 124.
    const auto v = static_cast<std::uint8_t>(((x / 8) * 60 + (y / 8) * 100) % 256);
    return gray ? Rgba{v, v, v, 255}
                : Rgba{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(x / 8 * 90 % 256), 255};
}

Bytes MakeJpeg(const JpegCase& c)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer of size 0 makes libjpeg allocate the memory and grow it as needed; freeing it
    // is left to this function.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = c.width;
    info.image_height = c.height;
    info.input_components = c.gray ? 1 : 3;
    info.in_color_space = c.gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so the input format must be set before this call, and
    // quality and scan choices after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (c.progressive)
        jpeg_simple_progression(&info);
    // Info keeps only a pointer to these scans, so the vector must live until compression has
    // finished; inside the if block it would die too early.
    const std::vector<jpeg_scan_info> scans = EveryCoefficientScans();
    if (c.everyCoefficientScanned)
    {
        // Replaces the script set by jpeg_simple_progression. The scans name component 0 alone,
        // which is why this option fits grey pictures only.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<std::size_t>(c.width) * info.input_components);
    // The loop advances because jpeg_write_scanlines raises next_scanline by the rows it took.
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < c.width; ++x)
        {
            const Rgba p = BlockColor(x, static_cast<int>(info.next_scanline), c.gray);
            for (int ch = 0; ch < info.input_components; ++ch)
                row[x * info.input_components + ch] = p[ch];
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress, and the bytes must be copied
    // before the free below.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void ExpectNear(Rgba got, Rgba want, int tolerance, const std::string& where)
{
    // EXPECT instead of ASSERT, so one bad pixel reports all of its wrong channels.
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_NEAR(got[ch], want[ch], tolerance) << where << " channel " << ch;
}

std::string Where(const char* name, int x, int y)
{
    return std::string(name) + " at " + std::to_string(x) + "," + std::to_string(y);
}
}  // namespace

TEST(Picture, DecodesEveryPngColourTypeDepthAndInterlace)
{
    // The packed cases have widths that leave the last byte of a row partly used: 13 one-bit
    // pixels use 5 bits of the second byte, and 11 four-bit pixels end in half a byte.
    const PngCase cases[] = {
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, 13, 3},
        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false, 7, 5},
        {"grey 4-bit interlaced", PNG_COLOR_TYPE_GRAY, 4, true, 11, 9},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, 1, 1},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, 5, 3},
        {"grey and alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 6, 4},
        {"grey and alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 9, 10},
        {"rgb 8-bit", PNG_COLOR_TYPE_RGB, 8, false, 7, 5},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, 3, 7},
        {"rgba 8-bit 1x1", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 1, 1},
        {"rgba 8-bit interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 33, 17},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 4, 4},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, 9, 7},
        {"palette interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, 17, 11},
    };
    for (const PngCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes file = MakePng(c);
        EXPECT_EQ(picture::Sniff(file), picture::Format::Png);
        const Texture t = picture::Decode(file, c.name);
        // Sizes are asserted before any pixel is read, since PixelFromTop indexes the buffer
        // without checks.
        ASSERT_EQ(t.width, c.width);
        ASSERT_EQ(t.height, c.height);
        ASSERT_TRUE(t.pixels);
        ASSERT_EQ(t.pixels->size(), static_cast<std::size_t>(c.width * c.height * 4));
        EXPECT_EQ(t.name, c.name);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(PixelFromTop(t, x, y), Expected(c, x, y)) << Where(c.name, x, y);
    }
}

TEST(Picture, DecodesBaselineAndProgressiveJpeg)
{
    // A 27 x 19 picture ends in partial blocks and is sampled at x = 3, 11, 19 and y = 3, 11. For
    // 1 x 1 the start is clamped from 3 to 0, so its single pixel is still compared.
    const JpegCase cases[] = {
        {"baseline colour", false, false, 32, 24},
        {"baseline grey", true, false, 16, 16},
        {"progressive colour odd size", false, true, 27, 19},
        {"progressive grey", true, true, 24, 8},
        {"1x1", false, false, 1, 1},
    };
    for (const JpegCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeJpeg(c);
        EXPECT_EQ(picture::Sniff(file), picture::Format::Jpeg);
        const Texture t = picture::Decode(file, c.name);
        ASSERT_EQ(t.width, c.width);
        ASSERT_EQ(t.height, c.height);
        ASSERT_EQ(t.pixels->size(), static_cast<std::size_t>(c.width * c.height * 4));
        // Block centres survive the lossy round trip closely; the rows are turned bottom to top.
        for (int y = std::min(3, c.height - 1); y < c.height; y += 8)
            for (int x = std::min(3, c.width - 1); x < c.width; x += 8)
                ExpectNear(PixelFromTop(t, x, y), BlockColor(x, y, c.gray), 12, Where(c.name, x, y));
    }
}

TEST(Picture, AProgressiveJpegOfTooManyScansIsRefused)
{
    // Stops the build if the limit is raised to 128 or more, because the file below would then no
    // longer exceed it.
    static_assert(128 > picture::kMaxJpegScans);
    const Bytes file = MakeJpeg({"every coefficient scanned", true, true, 16, 16, true});
    try
    {
        picture::Decode(file, "scans");
        FAIL() << "decoded a JPEG of 128 scans";
    }
    catch (const PictureError& e)
    {
        EXPECT_NE(std::string(e.what()).find("scans"), std::string::npos) << e.what();
    }
}

TEST(Picture, EncodedPicturesDecodeBackToTheTexture)
{
    // The 15 pixels differ in colour and alpha, and none of the products wraps (14 * 17 = 238).
    // PNG is lossless, so the whole buffer must come back equal, which also shows that encoder and
    // decoder agree on the row order.
    Texture t{"shot", 5, 3, Bytes{}};
    for (int i = 0; i < 15; ++i)
        t.pixels->insert(t.pixels->end(), {static_cast<std::uint8_t>(i * 17), 40,
                                           static_cast<std::uint8_t>(255 - i * 17), static_cast<std::uint8_t>(i * 10)});
    const Bytes png = picture::EncodePng(t);
    EXPECT_EQ(picture::Sniff(png), picture::Format::Png);
    EXPECT_EQ(picture::Decode(png).pixels, t.pixels);

    // A single colour loses little in JPEG, which allows the tight tolerance of 4 here against 12
    // for the block pictures.
    Texture flat{"flat", 16, 16, Bytes{}};
    for (int i = 0; i < 256; ++i)
        flat.pixels->insert(flat.pixels->end(), {200, 80, 30, 255});
    const Bytes jpeg = picture::EncodeJpeg(flat, 90);
    const Texture back = picture::Decode(jpeg);
    ASSERT_EQ(back.width, 16);
    ExpectNear(PixelFromTop(back, 8, 8), {200, 80, 30, 255}, 4, "jpeg centre");

    // The encoders must refuse a texture whose pixels do not fill its size: 4 x 4 needs 64 bytes,
    // and these have no pixel data or only 10 bytes.
    EXPECT_THROW(picture::EncodePng(Texture{"size only", 4, 4, {}}), PictureError);
    EXPECT_THROW(picture::EncodeJpeg(Texture{"short", 4, 4, Bytes(10)}), PictureError);
}

// Tries each prefix, from no bytes to all but the last one. Even the longest must fail: a PNG then
// lacks part of its closing IEND chunk, a JPEG the second byte of its end marker.
TEST(Picture, EveryTruncationOfAPictureIsAnError)
{
    const Bytes files[] = {MakePng({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 9, 9}),
                           MakeJpeg({"progressive", false, true, 16, 16}), MakeJpeg({"baseline", false, false, 9, 9})};
    for (const Bytes& file : files)
        for (std::size_t length = 0; length < file.size(); ++length)
            EXPECT_THROW(picture::Decode(std::span(file.data(), length)), PictureError) << "length " << length;
}

TEST(Picture, FlippedBytesGiveAnErrorOrAWholePicture)
{
    const Bytes files[] = {MakePng({"palette", PNG_COLOR_TYPE_PALETTE, 8, false, 9, 7}),
                           MakePng({"grey 16", PNG_COLOR_TYPE_GRAY, 16, true, 9, 9}),
                           MakeJpeg({"progressive", false, true, 16, 16}), MakeJpeg({"baseline", true, false, 16, 8})};
    for (const Bytes& file : files)
        for (std::size_t at = 0; at < file.size(); ++at)
        {
            Bytes damaged = file;
            // Inverts all eight bits, so the byte is sure to change. Damage may go unnoticed by
            // the decoder, so a returned picture is checked for its size and not for its colours;
            // an exception of another type fails the test.
            damaged[at] ^= 0xFF;
            try
            {
                const Texture t = picture::Decode(damaged);
                ASSERT_TRUE(t.width > 0 && t.height > 0 && t.width <= picture::kMaxSide &&
                            t.height <= picture::kMaxSide);
                ASSERT_EQ(t.pixels->size(), static_cast<std::size_t>(t.width) * t.height * 4) << "byte " << at;
            }
            catch (const PictureError&)
            {
            }
        }
}

TEST(Picture, PicturesAboveTheSizeLimitAndOtherBytesAreRefused)
{
    // One-bit grey in a single row keeps the file small. The two files lie just past the limit and
    // exactly on it, which pins the comparison to the inclusive side.
    const Bytes wide = MakePng({"wide", PNG_COLOR_TYPE_GRAY, 1, false, picture::kMaxSide + 1, 1});
    EXPECT_THROW(picture::Decode(wide), PictureError);
    EXPECT_NO_THROW(picture::Decode(MakePng({"at the limit", PNG_COLOR_TYPE_GRAY, 1, false, picture::kMaxSide, 1})));

    // A small JPEG whose frame header claims 65000 x 65000.
    Bytes huge = MakeJpeg({"huge", true, false, 8, 8});
    // Looks for the frame header, marker FF C0 (baseline) or FF C2 (progressive). The bound i + 8
    // keeps the writes below inside the file.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2))
        {
            // After the marker come two length bytes and the precision, then height at i + 5 and
            // width at i + 7, high byte first. 0xFDE8 is 65000.
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    try
    {
        picture::Decode(huge, "huge");
        ADD_FAILURE() << "a 65000 x 65000 JPEG decoded";
    }
    catch (const PictureError& error)
    {
        // The wording matters: an error about missing or damaged data would mean that the claimed
        // size was not what stopped the decoder.
        EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
    }

    const Bytes text{'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_THROW(picture::Decode(text), PictureError);
    EXPECT_THROW(picture::Decode({}), PictureError);
    EXPECT_EQ(picture::Sniff(text), picture::Format::Unknown);
}
