#pragma once
// Text: content, size, style, colour, alignment, wrapping, best fit and the rich-text tags <b>, <i>,
// <color=...> and <size=...>. A text measures itself through the current font metrics: headless they are
// fixed-width; a window replaces them with its fonts' real glyph advances.
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class FontStyle
{
    Normal,
    Bold,
    Italic,
    BoldAndItalic
};

// How wide a run of text is and how far apart its lines are, at a font size in pixels.
class FontMetrics
{
public:
    virtual ~FontMetrics() = default;
    // The advance of a run of UTF-8 text without line breaks.
    virtual float Width(std::string_view utf8, int fontSize, FontStyle style) const = 0;
    // The distance between the baselines of two lines at line spacing 1.
    virtual float LineHeight(int fontSize) const = 0;
};

// Every code point advances half the font size; lines are one font size apart.
class FixedWidthFontMetrics : public FontMetrics
{
public:
    float Width(std::string_view utf8, int fontSize, FontStyle style) const override;
    float LineHeight(int fontSize) const override;
};

// Marks drawn on the character before them (accents, Thai vowels and tone marks, variation selectors):
// lines never break before one, and it draws in its character's face.
bool IsCombiningMark(char32_t c);

const FontMetrics& CurrentFontMetrics();
// Installs the metrics every text measures with from now on; none restores the fixed-width ones.
void SetFontMetrics(std::shared_ptr<const FontMetrics> metrics);

// One styled run of a text's source, after its rich-text tags have been taken out.
struct TextRun
{
    std::uint32_t begin = 0, end = 0;  // bytes of the source text
    int fontSize = 0;
    FontStyle style = FontStyle::Normal;
    bool hasColor = false;
    Color color;
};

// A part of one laid-out line: a run's bytes, placed from the left of the text's rectangle.
struct TextPiece
{
    std::uint32_t run = 0;             // index into TextLayout::runs
    std::uint32_t begin = 0, end = 0;  // bytes of the source text
    float x = 0;
    float width = 0;
};

struct TextLine
{
    std::uint32_t firstPiece = 0, pieceCount = 0;
    float x = 0;    // left edge from the rectangle's left (alignment applied)
    float top = 0;  // from the rectangle's top, downwards
    float width = 0;
    float height = 0;
};

struct TextLayout
{
    std::vector<TextRun> runs;
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    int fontSize = 0;       // the size used (best fit may shrink it)
    float width = 0;        // of the widest line
    float height = 0;       // of all lines
    bool richText = false;  // the tags were understood (else the source shows as it stands)
};

class Text : public Graphic, public ILayoutElement
{
public:
    enum class HorizontalWrap
    {
        Wrap,
        Overflow
    };
    enum class VerticalWrap
    {
        Truncate,
        Overflow
    };

    const std::string& text() const { return _text; }
    void text(std::string value);
    int fontSize() const { return _fontSize; }
    void fontSize(int value);
    FontStyle fontStyle() const { return _fontStyle; }
    void fontStyle(FontStyle value);
    float lineSpacing() const { return _lineSpacing; }
    void lineSpacing(float value);
    bool supportRichText() const { return _richText; }
    void supportRichText(bool value);
    TextAnchor alignment() const { return _alignment; }
    void alignment(TextAnchor value);
    HorizontalWrap horizontalOverflow() const { return _horizontal; }
    void horizontalOverflow(HorizontalWrap value);
    VerticalWrap verticalOverflow() const { return _vertical; }
    void verticalOverflow(VerticalWrap value);
    bool resizeTextForBestFit() const { return _bestFit; }
    void resizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return _bestMin; }
    void resizeTextMinSize(int value);
    int resizeTextMaxSize() const { return _bestMax; }
    void resizeTextMaxSize(int value);
    // The font family the window draws with; empty for its default.
    std::string font;

    // The lines as drawn in the current rectangle. Laid out again only when something changed.
    const TextLayout& layout() const;
    // The width without wrapping and the height when wrapped to the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    void OnEnable() override;
    void OnDisable() override;

    // Lays out text with the given settings; shared with anything that measures text the same way.
    static void Layout(std::string_view source, bool richText, int fontSize, FontStyle style, float lineSpacing,
                       float wrapWidth, TextLayout& out);

private:
    void Changed();
    std::string _text;
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    float _lineSpacing = 1.0f;
    bool _richText = true;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrap _horizontal = HorizontalWrap::Wrap;
    VerticalWrap _vertical = VerticalWrap::Truncate;
    bool _bestFit = false;
    int _bestMin = 10;
    int _bestMax = 40;

    std::uint64_t _version = 1;
    struct Cache
    {
        std::uint64_t version = 0, metrics = 0;
        float width = -1, height = -1;
        TextLayout layout;
    };
    mutable Cache _drawn, _unwrapped, _wrapped;
};

}  // namespace engine
