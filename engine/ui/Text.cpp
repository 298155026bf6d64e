/*
 * Turns a string into lines of styled pieces ready to draw, and reports the text's size to
 * automatic layout. Layout splits the source into styled runs, cuts these into word, space and
 * newline tokens, and fills lines with them one after another. Runs and pieces hold byte offsets
 * into the source, not copies, so a result only makes sense beside the string it was made from. A
 * Text keeps three results: unwrapped for the preferred width, wrapped for the preferred height,
 * and the placed one for drawing. Changing a property or the font metrics raises a counter that
 * makes them stale, and they are computed again when next asked for.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{

namespace
{

std::shared_ptr<const FontMetrics> gMetrics;
// Raised at each change of the metrics. Every cache stores the value it was computed with, so one
// increment outdates the caches of all texts without a list of them.
std::uint64_t gMetricsSerial = 1;

// Byte length of a UTF-8 sequence, judged by its lead byte alone. The following bytes may be
// absent, so callers must check or clamp against the end of the string.
std::size_t CodePointLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;  // a stray continuation byte counts as one
}

// The code point at i (a broken sequence reads as its lead byte).
char32_t CodePointAt(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t n = CodePointLength(lead);
    if (n == 1 || i + n > s.size())
        return lead;
    // The mask keeps the payload bits of the lead byte, and each following byte adds six more. For
    // C3 A9, n is 2: C3 & 1F gives 3, and 3 << 6 joined with 29 gives E9.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

// The end of the character at i with the marks on it: a line never breaks before a mark.
std::uint32_t ClusterEnd(std::string_view s, std::uint32_t i, std::uint32_t end)
{
    // Clamped to end, so that neither a cut-off sequence nor a mark belonging to the next run
    // carries the cluster out of its run.
    std::size_t next = std::min<std::size_t>(end, i + CodePointLength(static_cast<unsigned char>(s[i])));
    while (next < end && IsCombiningMark(CodePointAt(s, next)))
        next = std::min<std::size_t>(end, next + CodePointLength(static_cast<unsigned char>(s[next])));
    return static_cast<std::uint32_t>(next);
}

// Steps from lead byte to lead byte. A sequence cut off at the end still counts as one, since the
// index then just passes the size and the loop stops.
std::size_t CountCodePoints(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += CodePointLength(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts #rrggbb, #rrggbbaa or a lower-case name from the table, bare or in matching quotes; out
// is written only on success. Without an alpha pair the colour is opaque: #ff8000 gives 1, 128/255
// (about 0.502), 0 and 1.
bool ParseColor(std::string_view v, Color& out)
{
    // The size test keeps a lone quote mark from serving as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#')
    {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8)
            return false;
        float channel[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); i += 2)
        {
            int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channel[0], channel[1], channel[2], channel[3]};
        return true;
    }
    static const struct
    {
        std::string_view name;
        Color color;
    } named[] = {
        {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},      {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},  {"brown", {0.647f, 0.165f, 0.165f, 1}},
    };
    for (const auto& n : named)
        if (n.name == v)
        {
            out = n.color;
            return true;
        }
    return false;
}

// Accepts plain digits only, from 1 to 9999. The limit of four characters also keeps n far from
// overflow. Signs, units and quotes are refused, and out then keeps its value.
bool ParseSize(std::string_view v, int& out)
{
    if (v.empty() || v.size() > 4)
        return false;
    int n = 0;
    for (char c : v)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n <= 0)
        return false;
    out = n;
    return true;
}

bool IsBold(FontStyle s)
{
    return s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
}

bool IsItalic(FontStyle s)
{
    return s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
}

FontStyle MakeStyle(bool bold, bool italic)
{
    return bold ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
                : (italic ? FontStyle::Italic : FontStyle::Normal);
}

// Splits the source into styled runs; false for markup that is not understood (an unknown tag, a
// closing tag that does not match, a tag left open), which then shows as plain text.
bool ParseRichText(std::string_view s, int baseSize, FontStyle baseStyle, std::vector<TextRun>& runs)
{
    enum Kind
    {
        Bold,
        Italic,
        ColorTag,
        Size
    };
    struct State
    {
        int size;
        bool bold, italic, hasColor;
        Color color;
    };
    // An open tag with the whole style from before it. Closing restores that style instead of
    // switching something off, so text whose base style is bold stays bold after an inner b tag
    // closes.
    struct Open
    {
        Kind kind;
        State saved;
    };
    Open stack[32];
    int depth = 0;
    State st{baseSize, IsBold(baseStyle), IsItalic(baseStyle), false, {}};
    std::size_t textStart = 0;
    // Ends the current run with the style in force. It has to be called before a tag changes st,
    // or the text in front of the tag would take the new style. An empty stretch adds no run.
    auto flush = [&](std::size_t end)
    {
        if (end > textStart)
            runs.push_back({static_cast<std::uint32_t>(textStart), static_cast<std::uint32_t>(end), st.size,
                            MakeStyle(st.bold, st.italic), st.hasColor, st.color});
    };
    std::size_t i = 0;
    while (i < s.size())
    {
        // A '<' counts as markup only before a letter or a slash, so "a < b" or "<3" stays
        // ordinary text and does not make the parse fail.
        if (s[i] != '<' || i + 1 >= s.size() ||
            !(s[i + 1] == '/' || (s[i + 1] >= 'a' && s[i + 1] <= 'z') || (s[i + 1] >= 'A' && s[i + 1] <= 'Z')))
        {
            ++i;
            continue;
        }
        std::size_t close = s.find('>', i);
        if (close == std::string_view::npos)
            return false;
        std::string_view tag = s.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.remove_prefix(1);
        std::string_view name = tag, value;
        if (auto eq = tag.find('='); eq != std::string_view::npos)
        {
            name = tag.substr(0, eq);
            value = tag.substr(eq + 1);
        }
        Kind kind;
        if (name == "b")
            kind = Bold;
        else if (name == "i")
            kind = Italic;
        else if (name == "color")
            kind = ColorTag;
        else if (name == "size")
            kind = Size;
        else
            return false;
        flush(i);
        if (closing)
        {
            // Tags must close in reverse order of opening: "<b><i>x</b></i>" fails at the first
            // closing tag.
            if (depth == 0 || stack[depth - 1].kind != kind)
                return false;
            st = stack[--depth].saved;
        }
        else
        {
            // The stack has a fixed size, so a 33rd nested tag makes the whole text show as plain.
            if (depth == 32)
                return false;
            if ((kind == Bold || kind == Italic) && !value.empty())
                return false;
            stack[depth++] = {kind, st};
            if (kind == Bold)
                st.bold = true;
            else if (kind == Italic)
                st.italic = true;
            else if (kind == ColorTag)
            {
                if (!ParseColor(value, st.color))
                    return false;
                st.hasColor = true;
            }
            else if (!ParseSize(value, st.size))
                return false;
        }
        i = close + 1;
        textStart = i;
    }
    if (depth != 0)
        return false;
    flush(s.size());
    return true;
}

// A stretch of one run: a single newline, a single space, or a word up to the next of these or the
// end of the run. A word whose style changes inside is therefore several Word tokens in a row.
struct Token
{
    enum Kind
    {
        Word,
        Space,
        Newline
    };
    Kind kind;
    std::uint32_t run, begin, end;
    float width;
};

}  // namespace

// Covers the combining diacritics, the Thai vowel signs and tone marks that attach to a consonant,
// and the variation selectors. Marks outside these ranges count as characters of their own, and a
// line may break before them.
bool IsCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0xFE00 && c <= 0xFE0F);
}

// Each code point is half the font size wide whatever the style, so "abc" at size 20 measures 30.
// Combining marks count as well.
float FixedWidthFontMetrics::Width(std::string_view utf8, int fontSize, FontStyle) const
{
    return static_cast<float>(CountCodePoints(utf8)) * static_cast<float>(fontSize) * 0.5f;
}

float FixedWidthFontMetrics::LineHeight(int fontSize) const
{
    return static_cast<float>(fontSize);
}

// Falls back to the fixed-width metrics while none are set. Use the reference at once and don't
// store it: it refers to an object that SetFontMetrics may release.
const FontMetrics& CurrentFontMetrics()
{
    static const FixedWidthFontMetrics fixed;
    return gMetrics ? *gMetrics : fixed;
}

void SetFontMetrics(std::shared_ptr<const FontMetrics> metrics)
{
    gMetrics = std::move(metrics);
    ++gMetricsSerial;
}

// Fills out from scratch. A piece's x counts from the start of its line, and a line's top from the
// top of the text; alignment within a rectangle is left to layout().
void Text::Layout(std::string_view source, bool richText, int fontSize, FontStyle style, float lineSpacing,
                  float wrapWidth, TextLayout& out)
{
    out.runs.clear();
    out.pieces.clear();
    out.lines.clear();
    out.fontSize = fontSize;
    out.width = out.height = 0;
    out.richText = richText && ParseRichText(source, fontSize, style, out.runs);
    if (!out.richText)
    {
        // A failed parse may have added runs before it met the bad tag. They go, and one run
        // covers the entire source, tags included.
        out.runs.clear();
        if (!source.empty())
            out.runs.push_back({0, static_cast<std::uint32_t>(source.size()), fontSize, style, false, {}});
    }
    const FontMetrics& metrics = CurrentFontMetrics();
    // A zero, negative, infinite or NaN width means no wrapping; lines then end only at newlines.
    const bool wrap = wrapWidth > 0 && std::isfinite(wrapWidth);

    std::vector<Token> tokens;
    for (std::uint32_t r = 0; r < out.runs.size(); ++r)
    {
        const TextRun& run = out.runs[r];
        std::uint32_t i = run.begin;
        while (i < run.end)
        {
            char c = source[i];
            Token::Kind kind = c == '\n' ? Token::Newline : c == ' ' ? Token::Space : Token::Word;
            std::uint32_t j = i + 1;
            if (kind == Token::Word)
                while (j < run.end && source[j] != ' ' && source[j] != '\n')
                    ++j;
            float w = kind == Token::Newline ? 0 : metrics.Width(source.substr(i, j - i), run.fontSize, run.style);
            tokens.push_back({kind, r, i, j, w});
            i = j;
        }
    }

    float baseHeight = metrics.LineHeight(fontSize) * lineSpacing;
    TextLine line;
    bool lineHasContent = false;
    auto lineHeightOf = [&](const Token& t) { return metrics.LineHeight(out.runs[t.run].fontSize) * lineSpacing; };
    auto emit = [&](std::uint32_t run, std::uint32_t begin, std::uint32_t end, float width, float height)
    {
        out.pieces.push_back({run, begin, end, line.width, width});
        ++line.pieceCount;
        line.width += width;
        line.height = std::max(line.height, height);
    };
    auto finishLine = [&]()
    {
        // A line without pieces, such as one between two newlines, still takes the height of the
        // base font size.
        if (line.height == 0)
            line.height = baseHeight;
        line.top = out.height;
        out.height += line.height;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
        line = TextLine{};
        line.firstPiece = static_cast<std::uint32_t>(out.pieces.size());
        lineHasContent = false;
    };
    // Spaces are held back as a range of token indexes until a word follows on the same line.
    // Those before a wrap, a newline or the end of the text are dropped, so they add nothing to a
    // line's width, which would shift right-aligned or centred text.
    std::size_t pendingFrom = 0, pendingTo = 0;  // spaces waiting for the next word
    float pendingWidth = 0;
    for (std::size_t t = 0; t < tokens.size();)
    {
        const Token& tok = tokens[t];
        if (tok.kind == Token::Newline)
        {
            finishLine();
            pendingFrom = pendingTo = 0;
            pendingWidth = 0;
            ++t;
            continue;
        }
        if (tok.kind == Token::Space)
        {
            if (pendingTo == pendingFrom)
                pendingFrom = t;
            pendingTo = t + 1;
            pendingWidth += tok.width;
            ++t;
            continue;
        }
        std::size_t wordEnd = t;
        float wordWidth = 0;
        // Adjacent word tokens are measured together, so a style change inside a word gives no
        // chance to wrap there.
        while (wordEnd < tokens.size() && tokens[wordEnd].kind == Token::Word)
            wordWidth += tokens[wordEnd++].width;
        // With 5 units per character and a wrap width of 30, "ab cd" takes 25; adding a space and
        // "ef" would make 40, so "ef" starts a new line. On a line without a word yet, wrapping
        // would gain nothing, and the word goes on to be broken below.
        if (wrap && lineHasContent && line.width + pendingWidth + wordWidth > wrapWidth)
        {
            finishLine();
            pendingFrom = pendingTo = 0;
            pendingWidth = 0;
        }
        for (std::size_t p = pendingFrom; p < pendingTo; ++p)
            emit(tokens[p].run, tokens[p].begin, tokens[p].end, tokens[p].width, lineHeightOf(tokens[p]));
        pendingFrom = pendingTo = 0;
        pendingWidth = 0;
        for (std::size_t w = t; w < wordEnd; ++w)
        {
            const Token& piece = tokens[w];
            if (!wrap || line.width + piece.width <= wrapWidth)
            {
                emit(piece.run, piece.begin, piece.end, piece.width, lineHeightOf(piece));
                lineHasContent = true;
                continue;
            }
            // A word longer than the line: broken between code points.
            const TextRun& run = out.runs[piece.run];
            std::uint32_t from = piece.begin;
            while (from < piece.end)
            {
                std::uint32_t to = from;
                float width = 0;
                while (to < piece.end)
                {
                    std::uint32_t next = ClusterEnd(source, to, piece.end);
                    // Measures the whole stretch from its start each time instead of adding up
                    // characters, so the width kept is the metrics' own width for the piece
                    // emitted.
                    float w2 = metrics.Width(source.substr(from, next - from), run.fontSize, run.style);
                    // The second condition lets the first cluster onto a line without content even
                    // if it is too wide. Without it, a wrap width narrower than one character
                    // would loop forever. With 5 units per character and a width of 12, "abcde"
                    // becomes "ab", "cd" and "e".
                    if (line.width + w2 > wrapWidth && (to > from || lineHasContent))
                        break;
                    to = next;
                    width = w2;
                }
                if (to == from)
                {
                    finishLine();
                    continue;
                }
                emit(piece.run, from, to, width, lineHeightOf(piece));
                lineHasContent = true;
                from = to;
                // The last part leaves its line open, so that the following words can continue on
                // it.
                if (from < piece.end)
                    finishLine();
            }
        }
        t = wordEnd;
    }
    // Closes the last line. A text ending in a newline gets an empty line after it, and one of
    // spaces only gets a single line of zero width. An empty text has no tokens and so no lines
    // and no height.
    if (lineHasContent || line.pieceCount > 0 || !out.lines.empty() || !tokens.empty())
        finishLine();
}

// ---- Text ------------------------------------------------------------------------------------

void Text::Changed()
{
    ++_version;
    if (gameObject())
        LayoutRebuilder::MarkLayoutForRebuild(this);
}

void Text::text(std::string value)
{
    if (value == _text)
        return;
    _text = std::move(value);
    Changed();
}

// Assigning the value already held returns early, so code may set a property every frame without
// forcing a new layout.
#define KELPO_TEXT_SETTER(type, name, field)                                                                           \
    void Text::name(type value)                                                                                        \
    {                                                                                                                  \
        if (field == value)                                                                                            \
            return;                                                                                                    \
        field = value;                                                                                                 \
        Changed();                                                                                                     \
    }
KELPO_TEXT_SETTER(int, fontSize, _fontSize)
KELPO_TEXT_SETTER(FontStyle, fontStyle, _fontStyle)
KELPO_TEXT_SETTER(float, lineSpacing, _lineSpacing)
KELPO_TEXT_SETTER(bool, supportRichText, _richText)
KELPO_TEXT_SETTER(TextAnchor, alignment, _alignment)
KELPO_TEXT_SETTER(HorizontalWrap, horizontalOverflow, _horizontal)
KELPO_TEXT_SETTER(VerticalWrap, verticalOverflow, _vertical)
KELPO_TEXT_SETTER(bool, resizeTextForBestFit, _bestFit)
KELPO_TEXT_SETTER(int, resizeTextMinSize, _bestMin)
KELPO_TEXT_SETTER(int, resizeTextMaxSize, _bestMax)
#undef KELPO_TEXT_SETTER

void Text::OnEnable()
{
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void Text::OnDisable()
{
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

// Width of the longest line when only newlines break lines. It uses the set font size, even when
// best fit draws the text at another.
float Text::preferredWidth() const
{
    Cache& c = _unwrapped;
    if (c.version != _version || c.metrics != gMetricsSerial)
    {
        Layout(_text, _richText, _fontSize, _fontStyle, _lineSpacing, 0, c.layout);
        c.version = _version;
        c.metrics = gMetricsSerial;
    }
    return c.layout.width;
}

// Depends on the rectangle's current width when wrapping, so that width must be settled before the
// height is asked for. The width is part of the cache key for this reason.
float Text::preferredHeight() const
{
    auto* rt = rectTransform();
    float width = rt && _horizontal == HorizontalWrap::Wrap ? rt->rect().width : 0;
    Cache& c = _wrapped;
    if (c.version != _version || c.metrics != gMetricsSerial || c.width != width)
    {
        Layout(_text, _richText, _fontSize, _fontStyle, _lineSpacing, width, c.layout);
        c.version = _version;
        c.metrics = gMetricsSerial;
        c.width = width;
    }
    return c.layout.height;
}

// The result is kept until the text, the metrics or the rectangle's size changes. The reference
// points into that cache, and a later call may rewrite what it refers to.
const TextLayout& Text::layout() const
{
    auto* rt = rectTransform();
    Vector2 size = rt ? rt->rect().size() : Vector2{};
    Cache& c = _drawn;
    if (c.version == _version && c.metrics == gMetricsSerial && c.width == size.x && c.height == size.y)
        return c.layout;
    c.version = _version;
    c.metrics = gMetricsSerial;
    c.width = size.x;
    c.height = size.y;
    const bool wrap = _horizontal == HorizontalWrap::Wrap;
    const float wrapWidth = wrap ? std::max(size.x, 0.0f) : 0.0f;
    // A wrapped text in a rectangle without width would break after every character: it does not wrap.
    const float effectiveWrap = wrap && size.x > 0 ? wrapWidth : 0.0f;
    if (_bestFit && size.y > 0)
    {
        int lo = std::max(1, std::min(_bestMin, _bestMax)), hi = std::max(_bestMin, _bestMax);
        int chosen = lo;
        // Tries sizes from the largest down and stops at the first that fits; if none does, the
        // last pass leaves the smallest in place. Only the base size varies, so runs inside a size
        // tag keep their own. Width is tested only without wrapping. Each step is a full layout,
        // so a wide range costs time on long texts.
        for (int s = hi; s >= lo; --s)
        {
            Layout(_text, _richText, s, _fontStyle, _lineSpacing, effectiveWrap, c.layout);
            if (c.layout.height <= size.y + 0.001f && (wrap || c.layout.width <= size.x + 0.001f))
            {
                chosen = s;
                break;
            }
        }
        if (c.layout.fontSize != chosen)
            Layout(_text, _richText, chosen, _fontStyle, _lineSpacing, effectiveWrap, c.layout);
    }
    else
    {
        Layout(_text, _richText, _fontSize, _fontStyle, _lineSpacing, effectiveWrap, c.layout);
    }
    TextLayout& l = c.layout;
    if (_vertical == VerticalWrap::Truncate && size.y > 0)
    {
        std::size_t keep = 0;
        while (keep < l.lines.size() && l.lines[keep].top + l.lines[keep].height <= size.y + 0.001f)
            ++keep;
        l.lines.resize(keep);
        l.height = keep ? l.lines.back().top + l.lines.back().height : 0;
    }
    // Relies on the order of TextAnchor, three columns in each of three rows. MiddleRight is 5: 5
    // % 3 = 2 gives h = 1, and 5 / 3 = 1 gives v = 0.5. Reordering the enumerators would break
    // this.
    int a = static_cast<int>(_alignment);
    float h = static_cast<float>(a % 3) * 0.5f, v = static_cast<float>(a / 3) * 0.5f;
    float top = (size.y - l.height) * v;
    for (TextLine& line : l.lines)
    {
        line.x = (size.x - line.width) * h;
        // Shifts the cached lines in place, which is right only straight after a new layout; the
        // early return above keeps the shift from being added twice. Text larger than the
        // rectangle gets a negative offset when centred and spills over both edges.
        line.top += top;
    }
    return l;
}

}  // namespace engine
