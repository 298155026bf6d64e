/*
 * Decodes PNG and JPEG bytes into textures of four bytes a pixel, bottom row first, and encodes
 * such textures back. Decode chooses the codec from the leading bytes, not from the name. In each
 * codec an outer function owns a job struct and the library's state, while inner functions set the
 * jump point, call the library and return false on failure. The outer function then releases the
 * library's state whether or not the work succeeded, and turns a failure into a PictureError
 * carrying the message left in the job.
 */
#include "engine/Picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

// libpng and libjpeg report errors by a long jump. Every C++ object that lives across a jump is owned by
// the caller of the function that sets the jump point (the *Job structs), so that no destructor is
// skipped; the functions with a jump point hold only plain values.

namespace engine::picture
{
namespace
{
// Error texts live in fixed arrays of this size, so storing one just before a long jump allocates
// nothing.
constexpr std::size_t kMessageSize = 256;
// The most memory the PNG reader spends on one ancillary chunk (text, profiles).
constexpr png_alloc_size_t kMaxPngChunk = 4u << 20;

void CopyMessage(char* out, const char* text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format. Longer
    // texts are cut to 255 characters and a terminator.
    std::snprintf(out, kMessageSize, "%s", text);
}

std::size_t RowBytes(const Texture& t)
{
    return static_cast<std::size_t>(t.width) * 4;
}

void CheckEncodable(const Texture& t)
{
    // The encoders read rows through raw pointers, so the byte count must match exactly: a 2 x 3
    // texture needs 24 bytes.
    if (t.width <= 0 || t.height <= 0 || !t.pixels ||
        t.pixels->size() != RowBytes(t) * static_cast<std::size_t>(t.height))
        throw PictureError("texture \"" + t.name + "\" has no pixels of its size to encode");
}

// ---- PNG ----

struct PngJob
{
    std::span<const std::uint8_t> bytes;
    // Read offset into bytes; PngRead keeps it from passing their end.
    std::size_t position = 0;
    std::vector<std::uint8_t> pixels;
    // One pointer for each picture row, top row first: into pixels when decoding, into the
    // texture's own pixels when encoding.
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> out;
    // This text stands when a step fails without reporting an error, such as a null info struct.
    char message[kMessageSize] = "damaged PNG";
    int width = 0, height = 0;
};

// libpng requires that its error handler does not return. The jump lands at the setjmp of
// whichever inner function is running.
void PngError(png_structp png, png_const_charp text)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    CopyMessage(job->message, text);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on, whereas the JPEG path treats a warning as a failure.
void PngWarning(png_structp, png_const_charp)
{
}

void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // Comparing with the bytes left cannot wrap around, as position + count could. png_error does
    // not return, so the copy runs only when enough bytes remain.
    if (count > job->bytes.size() - job->position)
        png_error(png, "truncated PNG");
    std::memcpy(out, job->bytes.data() + job->position, count);
    job->position += count;
}

// Sizes the job's pixels and rows; outside the jump region because it allocates.
void PreparePngRows(PngJob& job)
{
    const std::size_t stride = static_cast<std::size_t>(job.width) * 4;
    job.pixels.assign(stride * static_cast<std::size_t>(job.height), 0);
    // With a height of 3, file rows 0, 1 and 2 point at memory rows 2, 1 and 0.
    job.rows.resize(static_cast<std::size_t>(job.height));
    // PNG rows run top to bottom, texture rows bottom to top.
    for (int y = 0; y < job.height; ++y)
        job.rows[static_cast<std::size_t>(y)] =
            job.pixels.data() + stride * static_cast<std::size_t>(job.height - 1 - y);
}

bool ReadPngHeader(png_structp png, png_infop info, PngJob& job)
{
    // setjmp returns 0 at first and non-zero when PngError jumps back. A jump point dies with the
    // function that set it, so ReadPngRows has to set its own.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &job, PngRead);
    // The limits must be in place before the header is read, so that an oversized picture fails
    // before its pixels are allocated.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMaxPngChunk);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // The transforms from here on bring the possible layouts to 8-bit RGBA: 16-bit samples are
    // scaled down, palette and grey become RGB, and a transparency chunk becomes alpha.
    if (depth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // A picture with neither an alpha channel nor a transparency chunk gets 255 as its fourth byte
    // and so comes out opaque.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Makes the info describe the transformed rows, so the transforms must be requested before it
    // and the row size asked for after it.
    png_read_update_info(png, info);
    // PreparePngRows allows exactly width * 4 bytes a row; a wider layout would write past them.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected PNG row layout");
    job.width = static_cast<int>(width);
    job.height = static_cast<int>(height);
    return true;
}

bool ReadPngRows(png_structp png, PngJob& job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, job.rows.data());
    // Reads to the end, so that a damaged or missing tail is found too.
    png_read_end(png, nullptr);
    return true;
}

Texture DecodePng(std::span<const std::uint8_t> bytes, std::string name)
{
    PngJob job;
    job.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failed png also leaves info null, so this one test covers both creations.
    bool ok = info && ReadPngHeader(png, info, job);
    if (ok)
    {
        PreparePngRows(job);
        ok = ReadPngRows(png, job);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        throw PictureError("cannot decode PNG \"" + name + "\": " + job.message);
    return Texture{std::move(name), job.width, job.height, std::move(job.pixels)};
}

void PngWrite(png_structp png, png_bytep data, png_size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // The encoded size is not known beforehand, so the output grows with each piece libpng hands
    // over.
    job->out.insert(job->out.end(), data, data + count);
}

// Memory output has nothing to flush, but a null callback would make libpng fall back to its own,
// which expects a C file.
void PngFlush(png_structp)
{
}

bool WritePng(png_structp png, png_infop info, PngJob& job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &job, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, job.rows.data());
    png_write_end(png, nullptr);
    return true;
}

// ---- JPEG ----

struct JpegError
{
    // Must stay the first member: the library knows only this part, and the callbacks cast its
    // address back to JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[kMessageSize];
};

// Replaces the library's default handler, which would end the process. It must not return, hence
// the jump.
void JpegFail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX];
    error->manager.format_message(info, text);
    CopyMessage(error->message, text);
    std::longjmp(error->jump, 1);
}

// A warning means damaged data (a truncated file is padded with grey, corrupt scans are skipped): fail.
void JpegMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings; zero and above are trace messages and are ignored.
    if (level < 0)
        JpegFail(info);
}

// The decoder calls this as it reads; a progressive picture of very many scans (each one a pass over
// the whole picture) is refused before it can take seconds.
void JpegProgress(j_common_ptr info)
{
    // The progress hook's pointer type is common to both directions, and the cast below holds only
    // for a decompressor.
    if (!info->is_decompressor)
        return;
    const int scans = reinterpret_cast<j_decompress_ptr>(info)->input_scan_number;
    if (scans <= kMaxJpegScans)
        return;
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::snprintf(error->message, kMessageSize, "JPEG of more than %d scans", kMaxJpegScans);
    std::longjmp(error->jump, 1);
}

struct JpegJob
{
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint8_t> pixels;
    JpegError error{};
    jpeg_progress_mgr progress{};
    int width = 0, height = 0;
    // Encoding.
    const Texture* source = nullptr;
    int quality = 90;
    // Allocated by the library through jpeg_mem_dest and freed by EncodeJpeg. Being in the job,
    // the pointer outlives a long jump out of WriteJpeg.
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
};

bool ReadJpegHeader(jpeg_decompress_struct& info, JpegJob& job)
{
    // Set before the decompressor is created, because creation itself can already report an error
    // through the jump.
    if (setjmp(job.error.jump))
        return false;
    jpeg_create_decompress(&info);
    // Creation clears the struct except for its error manager, so the progress hook can only be
    // attached afterwards.
    job.progress.progress_monitor = JpegProgress;
    info.progress = &job.progress;
    jpeg_mem_src(&info, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Checked before decompression starts, as that is when the library allocates its working
    // memory for the picture.
    if (info.image_width > static_cast<JDIMENSION>(kMaxSide) || info.image_height > static_cast<JDIMENSION>(kMaxSide))
    {
        std::snprintf(job.error.message, kMessageSize, "JPEG of %u x %u is larger than %d x %d", info.image_width,
                      info.image_height, kMaxSide, kMaxSide);
        return false;
    }
    // An extension of libjpeg-turbo: it writes four bytes a pixel directly and fills the alpha
    // with 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
    {
        CopyMessage(job.error.message, "unexpected JPEG output layout");
        return false;
    }
    job.width = static_cast<int>(info.output_width);
    job.height = static_cast<int>(info.output_height);
    return true;
}

bool ReadJpegRows(jpeg_decompress_struct& info, JpegJob& job)
{
    if (setjmp(job.error.jump))
        return false;
    const std::size_t stride = static_cast<std::size_t>(job.width) * 4;
    while (info.output_scanline < info.output_height)
    {
        // JPEG rows run top to bottom, texture rows bottom to top.
        JSAMPROW row = job.pixels.data() + stride * (static_cast<std::size_t>(job.height) - 1 - info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
        {
            CopyMessage(job.error.message, "truncated JPEG");
            return false;
        }
    }
    // Reads on to the end of the picture, so damage after the last row still fails the decode.
    jpeg_finish_decompress(&info);
    return true;
}

Texture DecodeJpeg(std::span<const std::uint8_t> bytes, std::string name)
{
    JpegJob job;
    job.bytes = bytes;
    CopyMessage(job.error.message, "damaged JPEG");
    jpeg_decompress_struct info{};
    // Fills in the default handlers first; the two assignments that follow would be lost if they
    // came before it.
    info.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = JpegFail;
    job.error.manager.emit_message = JpegMessage;
    bool ok = ReadJpegHeader(info, job);
    if (ok)
    {
        // Allocated between the two jump regions, once the header has given the size, so no jump
        // can skip over the allocation.
        job.pixels.assign(static_cast<std::size_t>(job.width) * 4 * static_cast<std::size_t>(job.height), 0);
        ok = ReadJpegRows(info, job);
    }
    jpeg_destroy_decompress(&info);
    if (!ok)
        throw PictureError("cannot decode JPEG \"" + name + "\": " + job.error.message);
    return Texture{std::move(name), job.width, job.height, std::move(job.pixels)};
}

bool WriteJpeg(jpeg_compress_struct& info, JpegJob& job)
{
    if (setjmp(job.error.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job.encoded, &job.encodedSize);
    info.image_width = static_cast<JDIMENSION>(job.source->width);
    info.image_height = static_cast<JDIMENSION>(job.source->height);
    info.input_components = 4;
    // JPEG stores no alpha, so the fourth byte of each pixel is skipped and transparency is lost.
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job.quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = RowBytes(*job.source);
    const std::uint8_t* pixels = job.source->pixels->data();
    while (info.next_scanline < info.image_height)
    {
        // The library takes a non-const row but only reads it when compressing. Row 0 of the file
        // is the last row in memory.
        auto* row = const_cast<JSAMPROW>(pixels + stride * (info.image_height - 1 - info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
}  // namespace

// Lengths are tested before contents, so empty or short input gives Unknown without a read past
// its end. Only the start is judged; later damage is left to the decoder.
Format Sniff(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= sizeof png && std::equal(std::begin(png), std::end(png), bytes.begin()))
        return Format::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return Format::Jpeg;
    return Format::Unknown;
}

Texture Decode(std::span<const std::uint8_t> bytes, std::string name)
{
    switch (Sniff(bytes))
    {
    case Format::Png:
        return DecodePng(bytes, std::move(name));
    case Format::Jpeg:
        return DecodeJpeg(bytes, std::move(name));
    case Format::Unknown:
        break;
    }
    throw PictureError("\"" + name + "\" is neither a PNG nor a JPEG picture");
}

std::vector<std::uint8_t> EncodePng(const Texture& texture)
{
    CheckEncodable(texture);
    PngJob job;
    job.width = texture.width;
    job.height = texture.height;
    job.rows.resize(static_cast<std::size_t>(texture.height));
    // libpng's row type is not const, but writing a picture only reads the pixels.
    auto* pixels = const_cast<std::uint8_t*>(texture.pixels->data());
    for (int y = 0; y < texture.height; ++y)
        job.rows[static_cast<std::size_t>(y)] =
            pixels + RowBytes(texture) * static_cast<std::size_t>(texture.height - 1 - y);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && WritePng(png, info, job);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok)
        throw PictureError(std::string("cannot encode PNG: ") + job.message);
    // A member is not moved out implicitly on return; without the move the whole encoded picture
    // would be copied.
    return std::move(job.out);
}

std::vector<std::uint8_t> EncodeJpeg(const Texture& texture, int quality)
{
    CheckEncodable(texture);
    JpegJob job;
    job.source = &texture;
    // Out-of-range requests are pulled in rather than refused: 0 becomes 1 and 250 becomes 100.
    job.quality = std::clamp(quality, 1, 100);
    CopyMessage(job.error.message, "JPEG encoder failed");
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = JpegFail;
    job.error.manager.emit_message = JpegMessage;
    const bool ok = WriteJpeg(info, job);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok)
        out.assign(job.encoded, job.encoded + job.encodedSize);
    // The library allocates this buffer with malloc, so it is freed here, after the copy and
    // before the throw, on either outcome.
    std::free(job.encoded);
    if (!ok)
        throw PictureError(std::string("cannot encode JPEG: ") + job.error.message);
    return out;
}

std::shared_ptr<Texture> MissingTexture()
{
    // Built on the first call and then shared, so a change made through one returned pointer shows
    // for everyone holding it.
    static const std::shared_ptr<Texture> missing = []
    {
        auto t = std::make_shared<Texture>();
        t->name = "missing";
        t->width = 8;
        t->height = 8;
        t->pixels.emplace();
        for (int i = 0; i < 64; ++i)
            t->pixels->insert(t->pixels->end(), {255, 0, 255, 255});
        return t;
    }();
    return missing;
}

}  // namespace engine::picture
