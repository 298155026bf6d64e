/*
 * Splits UTF-8 text into runs of one face, measures them and renders them as white glyph images,
 * either textures for a renderer or ARGB8888 pixels for the software target. CachedRuns does the
 * splitting, and its runs are then handed to RunTexture or RunPixels at the same size, each with a
 * cache of its own. The three caches stamp what they return with _frame; EndFrame drops stale
 * entries and moves the counter on, so it belongs once at the end of a frame. TTF fonts open on
 * first use per face, size and style, and stay open until destruction.
 */
#include "platform/window/Fonts.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <filesystem>

namespace window
{
namespace
{
// Sizes outside this range are drawn at its nearest end.
constexpr int kMinSize = 4;
constexpr int kMaxSize = 200;

// A size of 2 becomes 4 and 300 becomes 200. It is applied before the cache look-ups, so sizes
// beyond one end share an entry.
int ClampSize(int size)
{
    return std::clamp(size, kMinSize, kMaxSize);
}

// Decodes one UTF-8 character at i and moves i past it; a broken sequence gives U+FFFD and moves one byte.
char32_t NextCodepoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xE3 shifted by 4 is 14, so three bytes. A stray
    // continuation byte matches no pattern and gets 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size())
    {
        ++i;
        return 0xFFFD;
    }
    // Strips the length bits from the lead: for three bytes the mask is 0x7F >> 3 = 0x0F, and each
    // following byte then adds six bits.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next >> 6) != 2)
        {
            // Stepping one byte, not the whole length, lets a good character right after a cut-off
            // one still be decoded.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += length;
    return c;
}

}  // namespace

// The order is the priority, since FaceFor takes the first face that has a character. The Korean
// face is added after a check here, so its absence gives no warning from the constructor.
std::vector<std::string> Fonts::DefaultFaces()
{
    std::vector<std::string> faces{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                   "/usr/share/fonts/truetype/tlwg/Loma.ttf"};
    // The CJK fallback face has no Hangul syllables: a Korean face joins the chain where one is installed.
    std::error_code ec;
    if (std::filesystem::is_regular_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", ec))
        faces.push_back("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
    return faces;
}

Fonts::Fonts(std::vector<std::string> faceFiles)
{
    // On failure _faces stays empty: texts then have no runs, and line heights fall back to the
    // font size.
    if (TTF_Init() != 0)
    {
        engine::Log::Warning(std::string("fonts: cannot start the font library: ") + TTF_GetError());
        return;
    }
    _ttfStarted = true;
    for (auto& file : faceFiles)
    {
        std::error_code ec;
        // A missing file takes no place in _faces, so Run::face is an index into the faces found,
        // not into faceFiles. The list is not changed afterwards, which keeps cached indices
        // valid.
        if (std::filesystem::is_regular_file(file, ec))
            _faces.push_back(Face{std::move(file), {}});
        else
            engine::Log::Warning("fonts: no font file " + file + "; characters only it has draw nothing");
    }
}

Fonts::~Fonts()
{
    ReleaseTextures();
    for (auto& [key, drawn] : _drawn)
        SDL_FreeSurface(drawn.surface);
    // Fonts must be closed while the library still runs, so this comes before TTF_Quit.
    for (auto& face : _faces)
        for (auto& [size, font] : face.sizes)
            if (font)
                TTF_CloseFont(font);
    if (_ttfStarted)
        TTF_Quit();
}

// The face must be a valid index. The result can be null, and callers have to check it.
TTF_Font* Fonts::FontOf(int face, int size, engine::FontStyle style)
{
    auto& sizes = _faces[static_cast<std::size_t>(face)].sizes;
    auto it = sizes.find({size, style});
    if (it == sizes.end())
    {
        TTF_Font* font = TTF_OpenFont(_faces[static_cast<std::size_t>(face)].file.c_str(), size);
        if (!font)
            engine::Log::Warning("fonts: cannot open " + _faces[static_cast<std::size_t>(face)].file + ": " +
                                 TTF_GetError());
        else if (style != engine::FontStyle::Normal)
        {
            // The faces have no bold or italic files of their own in every script: the library slants and
            // thickens the regular one.
            const bool bold = style == engine::FontStyle::Bold || style == engine::FontStyle::BoldAndItalic;
            const bool italic = style == engine::FontStyle::Italic || style == engine::FontStyle::BoldAndItalic;
            TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
        }
        // A failed open is stored as null too, so the warning comes once per size and style
        // instead of at each look-up.
        it = sizes.emplace(std::make_pair(size, style), font).first;
    }
    return it->second;
}

int Fonts::FaceFor(char32_t c, int previous)
{
    // A combining mark stays in its base character's run; in a run of its own it could not be
    // placed over that character.
    if (previous >= 0 && engine::IsCombiningMark(c))
        return previous;
    // The glyph look-up does not depend on the size: ask the face at the smallest size.
    for (int f = 0; f < faceCount(); ++f)
    {
        TTF_Font* font = FontOf(f, kMinSize);
        if (font && TTF_GlyphIsProvided32(font, c))
            return f;
    }
    // A character no face has does not break the current run; at the start of a text it goes to
    // face 0.
    return previous >= 0 ? previous : 0;
}

// If face 0 has "Hi " and only face 1 has the character after it, the result is two runs, cut
// between them. The size must be clamped already, and out should come in empty.
void Fonts::SplitRuns(std::string_view text, int size, engine::FontStyle style, std::vector<Run>& out)
{
    int current = -1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();)
    {
        // NextCodepoint moves i past the character, so its first byte is kept here as the place to
        // cut.
        const std::size_t at = i;
        const int face = FaceFor(NextCodepoint(text, i), current);
        if (face != current)
        {
            if (current >= 0)
                out.push_back(Run{current, std::string(text.substr(start, at - start)), 0, style});
            current = face;
            start = at;
        }
    }
    // The last run has no change of face to close it. An empty text leaves current at -1 and
    // yields no run.
    if (current >= 0)
        out.push_back(Run{current, std::string(text.substr(start)), 0, style});
    for (Run& run : out)
    {
        TTF_Font* font = FontOf(run.face, size, style);
        int w = 0, h = 0;
        // The run is measured whole, as it will be rendered; its width stays 0 when the font is
        // missing or measuring fails.
        if (font && TTF_SizeUTF8(font, run.text.c_str(), &w, &h) == 0)
            run.width = w;
    }
}

std::pair<int, int> Fonts::Measure(std::string_view text, int size, engine::FontStyle style)
{
    // Through the drawing's cache: a text laid out is drawn next, and measuring allocates nothing twice.
    int width = 0;
    for (const Run& r : CachedRuns(text, size, style))
        width += r.width;
    // The height is the first face's, whichever faces the runs use, and an empty text still has
    // it.
    return {width, LineHeight(size)};
}

int Fonts::LineHeight(int size)
{
    TTF_Font* font = faceCount() > 0 ? FontOf(0, ClampSize(size)) : nullptr;
    const int skip = font ? TTF_FontLineSkip(font) : 0;
    return skip > 0 ? skip : ClampSize(size);
}

int Fonts::Baseline(int size)
{
    return Ascent(0, size);
}

int Fonts::Ascent(int face, int size)
{
    // The range check lets Baseline ask for face 0 even when no face was loaded; the answer is
    // then 0.
    TTF_Font* font = face >= 0 && face < faceCount() ? FontOf(face, ClampSize(size)) : nullptr;
    return font ? TTF_FontAscent(font) : 0;
}

// The returned reference points into the cache: adding other texts leaves it in place, but
// EndFrame or the trimming below may free it.
const std::vector<Fonts::Run>& Fonts::CachedRuns(std::string_view text, int size, engine::FontStyle style)
{
    // Without a face there is nothing to split into or measure with.
    static const std::vector<Run> kNone;
    if (_faces.empty())
        return kNone;
    size = ClampSize(size);
    auto it = _runs.find(std::make_tuple(text, size, style));
    if (it == _runs.end())
    {
        // Measured texts come in whether or not frames are drawn (a headless run draws only its
        // screenshot): past a bound, what this frame has not used goes, and all of it when that is not
        // enough (callers use the runs they are given at once, so none is held).
        constexpr std::size_t kMaxCachedTexts = 8192;
        if (_runs.size() >= kMaxCachedTexts)
            std::erase_if(_runs, [this](const auto& entry) { return entry.second.frame < _frame; });
        if (_runs.size() >= kMaxCachedTexts)
            _runs.clear();
        Split split;
        SplitRuns(text, size, style, split.runs);
        it = _runs.emplace(std::make_tuple(std::string(text), size, style), std::move(split)).first;
    }
    // Stamped on hits as well as on new entries, so that EndFrame can tell the texts still in use.
    it->second.frame = _frame;
    return it->second.runs;
}

// Pass the size the run was split at, since run.width was measured there. The texture stays owned
// by the cache.
SDL_Texture* Fonts::RunTexture(SDL_Renderer* renderer, const Run& run, int size, int& outW, int& outH)
{
    size = ClampSize(size);
    // A texture works only with the renderer that made it, so a change of renderer drops them all.
    if (renderer != _renderer)
    {
        ReleaseTextures();
        _renderer = renderer;
    }
    auto it = _rendered.find(std::make_tuple(run.face, size, run.style, std::string_view(run.text)));
    if (it == _rendered.end())
    {
        auto key = std::make_tuple(run.face, size, run.style, run.text);
        Rendered made;
        TTF_Font* font = FontOf(run.face, size, run.style);
        // The glyphs are white with their shape in the alpha, so one texture serves every text
        // colour and the key needs none.
        SDL_Surface* surface = font && !run.text.empty()
                                   ? TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255})
                                   : nullptr;
        if (surface)
        {
            made.texture = SDL_CreateTextureFromSurface(renderer, surface);
            made.width = surface->w;
            made.height = surface->h;
            SDL_FreeSurface(surface);
            if (made.texture)
                SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        }
        // A run that could not be rendered is kept as a null texture, so it is not tried again on
        // each frame.
        it = _rendered.emplace(std::move(key), made).first;
    }
    it->second.frame = _frame;
    outW = it->second.width;
    outH = it->second.height;
    return it->second.texture;
}

raster::Pixels Fonts::RunPixels(const Run& run, int size)
{
    size = ClampSize(size);
    auto it = _drawn.find(std::make_tuple(run.face, size, run.style, std::string_view(run.text)));
    if (it == _drawn.end())
    {
        Drawn made;
        TTF_Font* font = FontOf(run.face, size, run.style);
        if (SDL_Surface* surface = font && !run.text.empty()
                                       ? TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255})
                                       : nullptr)
        {
            // Held in the target's own format.
            made.surface = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                               ? surface
                               : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            // After a conversion the original is no longer needed; without one it is the cached
            // surface itself and must stay.
            if (made.surface != surface)
                SDL_FreeSurface(surface);
        }
        it = _drawn.emplace(std::make_tuple(run.face, size, run.style, run.text), made).first;
    }
    it->second.frame = _frame;
    const SDL_Surface* s = it->second.surface;
    if (!s)
        return {};
    // The pitch is in bytes and may include padding: a row of 13 pixels padded to 64 bytes has a
    // step of 16.
    return {static_cast<const std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
}

void Fonts::EndFrame()
{
    for (auto it = _drawn.begin(); it != _drawn.end();)
    {
        // An entry last used in frame 5 survives the ends of frames 5 and 6 and goes at the end of
        // frame 7.
        if (it->second.frame + 1 < _frame)
        {
            SDL_FreeSurface(it->second.surface);
            it = _drawn.erase(it);
        }
        else
            ++it;
    }
    for (auto it = _rendered.begin(); it != _rendered.end();)
    {
        if (it->second.frame + 1 < _frame)
        {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = _rendered.erase(it);
        }
        else
            ++it;
    }
    std::erase_if(_runs, [this](const auto& entry) { return entry.second.frame + 1 < _frame; });
    ++_frame;
}

void Fonts::ReleaseTextures(SDL_Renderer* renderer)
{
    // Textures of another renderer are left alone. Runs and software pixels stay in any case, as
    // they depend on no renderer.
    if (renderer && renderer != _renderer)
        return;
    for (auto& [key, r] : _rendered)
        if (r.texture)
            SDL_DestroyTexture(r.texture);
    _rendered.clear();
    _renderer = nullptr;
}

float FontsMetrics::Width(std::string_view utf8, int fontSize, engine::FontStyle style) const
{
    return static_cast<float>(_fonts->Measure(utf8, fontSize, style).first);
}

float FontsMetrics::LineHeight(int fontSize) const
{
    return static_cast<float>(_fonts->LineHeight(fontSize));
}

UseFontsMetrics::UseFontsMetrics(Fonts& fonts) : _metrics(std::make_shared<FontsMetrics>(fonts))
{
    // The metrics keep a plain pointer to the fonts, so the fonts must outlive this object.
    engine::SetFontMetrics(_metrics);
}

UseFontsMetrics::~UseFontsMetrics()
{
    if (&engine::CurrentFontMetrics() == _metrics.get())
        engine::SetFontMetrics(nullptr);
}

}  // namespace window
