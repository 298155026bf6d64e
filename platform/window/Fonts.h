#pragma once
// Text through SDL2_ttf over a chain of faces: each glyph run takes the first face that has all of its
// characters (Latin, then Chinese, Japanese and Korean, then Thai), so that a text in any of the game's
// languages shows no missing-glyph boxes. Rendered runs are kept as textures while they are in use.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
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

    // One run of text in one face.
    struct Run
    {
        int face = 0;
        std::string text;
        int width = 0;
    };
    // One laid-out line: its runs left to right and its width.
    struct Line
    {
        std::vector<Run> runs;
        int width = 0;
    };
    // Splits the UTF-8 text into lines no wider than maxWidth (0: no limit), at spaces where it can and
    // between characters where a word is wider than the line; "\n" starts a new line.
    std::vector<Line> Layout(std::string_view text, int size, int maxWidth);
    // The same, kept while it is asked for every frame (texts are laid out again only when they change).
    const std::vector<Line>& CachedLayout(const std::string& text, int size, int maxWidth);
    // Width and height of the text in one line at that size.
    std::pair<int, int> Measure(std::string_view text, int size);
    int LineHeight(int size);
    int Ascent(int face, int size);

    // The white texture of one run (tinted when drawn), or none; made on first use.
    SDL_Texture* RunTexture(SDL_Renderer* renderer, const Run& run, int size, int& outW, int& outH);
    // Frees run textures not used since the last call but one.
    void EndFrame();
    // Frees every texture made for that renderer (before it goes); none: whichever renderer it was.
    void ReleaseTextures(SDL_Renderer* renderer = nullptr);

private:
    TTF_Font* FontOf(int face, int size);
    int FaceFor(char32_t codepoint, int previous);
    void SplitRuns(std::string_view text, int size, std::vector<Run>& out);

    struct Face
    {
        std::string file;
        std::map<int, TTF_Font*> sizes;
    };
    std::vector<Face> _faces;
    struct Rendered
    {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t frame = 0;
    };
    std::map<std::tuple<int, int, std::string>, Rendered, std::less<>> _rendered;
    struct Laid
    {
        std::vector<Line> lines;
        std::uint64_t frame = 0;
    };
    std::map<std::tuple<std::string, int, int>, Laid, std::less<>> _layouts;
    SDL_Renderer* _renderer = nullptr;
    std::uint64_t _frame = 1;
    bool _ttfStarted = false;
};

}  // namespace window
