// Texts measured with the fixed-width metrics: half the font size a character, one font size a line.
#include "UiWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace uitest;

std::string Piece(const std::string& source, const TextLayout& l, std::size_t i)
{
    return source.substr(l.pieces[i].begin, l.pieces[i].end - l.pieces[i].begin);
}

TEST(Text, RichTextTagsStyleRunsAndBrokenMarkupShowsAsItStands)
{
    struct Case
    {
        std::string source;
        bool rich;
        int runs;
        float width;  // at size 10: 5 a character
    };
    const Case cases[] = {
        {"plain", true, 1, 25},
        {"<b>bold</b> and <i>it</i>", true, 3, 5 * (4 + 5 + 2)},
        {"<color=#FF000080>red</color> <size=20>big</size>", true, 3, 15 + 5 + 30},
        {"<color=red><b>x</b></color>", true, 1, 5},
        {"<b>never closed", false, 1, 5 * 15},
        {"<u>unknown</u>", false, 1, 5 * 14},
        {"<b><i>crossed</b></i>", false, 1, 5 * 21},
        {"<color=#GG0000>bad colour</color>", false, 1, 5 * 33},
        {"<size=0>no size</size>", false, 1, 5 * 22},
        {"a < b and c > d", true, 1, 5 * 15},
    };
    for (const Case& c : cases)
    {
        TextLayout l;
        Text::Layout(c.source, true, 10, FontStyle::Normal, 1, 0, l);
        EXPECT_EQ(l.richText, c.rich) << c.source;
        EXPECT_EQ(static_cast<int>(l.runs.size()), c.runs) << c.source;
        EXPECT_FLOAT_EQ(l.width, c.width) << c.source;
    }

    TextLayout l;
    const std::string source = "<color=#FF000080>red</color> <size=20>big</size>";
    Text::Layout(source, true, 10, FontStyle::Normal, 1, 0, l);
    ASSERT_EQ(l.runs.size(), 3u);
    EXPECT_TRUE(l.runs[0].hasColor);
    EXPECT_NEAR(l.runs[0].color.a, 128.0f / 255, 1e-6f);
    EXPECT_EQ(l.runs[2].fontSize, 20);
    EXPECT_FLOAT_EQ(l.height, 20);  // the line is as high as its largest run
    EXPECT_EQ(Piece(source, l, 0), "red");

    // With rich text off the tags are characters like any other.
    Text::Layout("<b>x</b>", false, 10, FontStyle::Normal, 1, 0, l);
    EXPECT_FLOAT_EQ(l.width, 40);
}

TEST(Text, WrapsAtSpacesAndBreaksWordsLongerThanALine)
{
    struct Case
    {
        const char* source;
        float wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 40, {"one two", "three"}},
        {"one two three", 35, {"one two", "three"}},
        {"one two three", 30, {"one", "two", "three"}},
        {"abcdefghij", 20, {"abcd", "efgh", "ij"}},
        // A mark stays with the character it sits on ("\u0E34" on "\u0E01"; "e" with an acute accent).
        {"\u0E01\u0E34\u0E01\u0E34\u0E01\u0E34", 15, {"\u0E01\u0E34", "\u0E01\u0E34", "\u0E01\u0E34"}},
        {"abe\u0301cd", 15, {"ab", "e\u0301c", "d"}},
        {"first\nsecond", 0, {"first", "second"}},
        {"a\n\nb", 0, {"a", "", "b"}},
    };
    for (const Case& c : cases)
    {
        TextLayout l;
        const std::string source = c.source;
        Text::Layout(source, true, 10, FontStyle::Normal, 1, c.wrap, l);
        std::vector<std::string> lines;
        for (const TextLine& line : l.lines)
        {
            std::string s;
            for (std::uint32_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p)
                s += Piece(source, l, p);
            lines.push_back(s);
        }
        EXPECT_EQ(lines, c.lines) << c.source << " at " << c.wrap;
        EXPECT_FLOAT_EQ(l.height, 10.0f * static_cast<float>(c.lines.size())) << c.source;
    }
}

TEST(Text, LaysOutInItsRectangleWithAlignmentTruncationAndBestFit)
{
    UiWorld w;
    auto* text = SceneObject::CreateUI("text", w.root())->AddComponent<Text>();
    Place(text->gameObject(), 0, 0, 100, 50);
    text->fontSize(20);
    text->text("abcd abcd abcd abcd");
    text->alignment(TextAnchor::LowerRight);
    const TextLayout& l = text->layout();
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.lines[0].x, 10);    // 90 wide in 100, right aligned
    EXPECT_FLOAT_EQ(l.lines[0].top, 10);  // 40 high in 50, at the bottom
    EXPECT_FLOAT_EQ(text->preferredHeight(), 40);

    // Lines that do not fit the height are dropped unless the text may overflow.
    text->text("abcd abcd abcd abcd abcd abcd");
    EXPECT_EQ(text->layout().lines.size(), 2u);
    text->verticalOverflow(Text::VerticalWrap::Overflow);
    EXPECT_EQ(text->layout().lines.size(), 3u);

    // Best fit takes the largest size between its limits at which everything fits.
    text->resizeTextForBestFit(true);
    text->resizeTextMinSize(5);
    text->resizeTextMaxSize(30);
    text->text("abcdefghij");
    EXPECT_EQ(text->layout().fontSize, 25);  // two lines of eight characters, 12.5 wide
    text->text("abcdefghijabcdefghij");
    EXPECT_EQ(text->layout().fontSize, 20);  // two lines of ten
}

struct WideMetrics : FontMetrics
{
    float Width(std::string_view utf8, int fontSize, FontStyle) const override
    {
        return static_cast<float>(utf8.size() * static_cast<std::size_t>(fontSize));
    }
    float LineHeight(int fontSize) const override { return static_cast<float>(fontSize) * 1.5f; }
};

TEST(Text, MeasuresThroughTheInstalledFontMetrics)
{
    UiWorld w;
    auto* text = SceneObject::CreateUI("text", w.root())->AddComponent<Text>();
    text->fontSize(10);
    text->text("four");
    EXPECT_FLOAT_EQ(text->preferredWidth(), 20);
    SetFontMetrics(std::make_shared<WideMetrics>());
    EXPECT_FLOAT_EQ(text->preferredWidth(), 40);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 15);
    SetFontMetrics(nullptr);
    EXPECT_FLOAT_EQ(text->preferredWidth(), 20);
}

}  // namespace
