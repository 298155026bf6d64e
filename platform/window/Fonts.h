#pragma once
// Text through SDL2_ttf over a chain of faces: each glyph run takes the first face that has all of its
// characters (Latin, then Chinese, Japanese and Korean, then Thai), so that a text in any of the game's
// languages shows no missing-glyph boxes. Rendered runs are kept as textures while they are in use.

#include "engine/ui/Text.h"
#include "platform/window/Raster.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace window
{

class Fonts
{
public:
    // The faces of the chain, in order; missing files are left out with a warning (no face at all: texts
    // draw nothing).
    static std::vector<std::string> DefaultFaces();
    explicit Fonts(std::vector<std::string> faceFiles = DefaultFaces());
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    int faceCount() const { return static_cast<int>(_faces.size()); }

    // One run of text in one face and style (bold, italic: the toolkit's styles).
    struct Run
    {
        int face = 0;
        std::string text;
        int width = 0;
        engine::FontStyle style = engine::FontStyle::Normal;
    };
    // The runs of one line of text at that size, kept while they are asked for every frame.
    const std::vector<Run>& CachedRuns(std::string_view text, int size,
                                       engine::FontStyle style = engine::FontStyle::Normal);
    // How many texts' runs are kept (bounded, whether frames are drawn or not).
    std::size_t CachedTextCount() const { return _runs.size(); }
    // Width and height of the text in one line at that size.
    std::pair<int, int> Measure(std::string_view text, int size, engine::FontStyle style = engine::FontStyle::Normal);
    // The distance between lines and from a line's top to its baseline: the first face's, which the
    // interface's rectangles are sized for (the others' glyphs sit on the same baseline).
    int LineHeight(int size);
    int Baseline(int size);
    int Ascent(int face, int size);

    // The white texture of one run (tinted when drawn), or none; made on first use.
    SDL_Texture* RunTexture(SDL_Renderer* renderer, const Run& run, int size, int& outW, int& outH);
    // The same run's white pixels for the software target (0xAARRGGBB, rows top to bottom), or none.
    raster::Pixels RunPixels(const Run& run, int size);
    // Frees run textures and pixels not used since the last call but one.
    void EndFrame();
    // Frees every texture made for that renderer (before it goes); none: whichever renderer it was.
    void ReleaseTextures(SDL_Renderer* renderer = nullptr);

private:
    TTF_Font* FontOf(int face, int size, engine::FontStyle style = engine::FontStyle::Normal);
    int FaceFor(char32_t codepoint, int previous);
    void SplitRuns(std::string_view text, int size, engine::FontStyle style, std::vector<Run>& out);

    struct Face
    {
        std::string file;
        std::map<std::pair<int, engine::FontStyle>, TTF_Font*> sizes;
    };
    std::vector<Face> _faces;
    struct Rendered
    {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t frame = 0;
    };
    std::map<std::tuple<int, int, engine::FontStyle, std::string>, Rendered, std::less<>> _rendered;
    struct Drawn
    {
        SDL_Surface* surface = nullptr;
        std::uint64_t frame = 0;
    };
    std::map<std::tuple<int, int, engine::FontStyle, std::string>, Drawn, std::less<>> _drawn;
    struct Split
    {
        std::vector<Run> runs;
        std::uint64_t frame = 0;
    };
    std::map<std::tuple<std::string, int, engine::FontStyle>, Split, std::less<>> _runs;
    SDL_Renderer* _renderer = nullptr;
    std::uint64_t _frame = 1;
    bool _ttfStarted = false;
};

// The UI toolkit's text metrics from these fonts, so that texts wrap where their drawn glyphs do.
class FontsMetrics final : public engine::FontMetrics
{
public:
    explicit FontsMetrics(Fonts& fonts) : _fonts(&fonts) {}
    float Width(std::string_view utf8, int fontSize, engine::FontStyle style) const override;
    float LineHeight(int fontSize) const override;

private:
    Fonts* _fonts;
};

// Installs FontsMetrics for as long as it lives (the fixed-width ones come back after, unless other
// metrics were installed meanwhile).
class UseFontsMetrics
{
public:
    explicit UseFontsMetrics(Fonts& fonts);
    ~UseFontsMetrics();
    UseFontsMetrics(const UseFontsMetrics&) = delete;
    UseFontsMetrics& operator=(const UseFontsMetrics&) = delete;

private:
    std::shared_ptr<const FontsMetrics> _metrics;
};

}  // namespace window
