// News posts from the server's page: the page cut into posts, a post cut into heading, banner, date and
// body, all on RE2 and giving what the backtracking engine gives on small texts; and the cell's layout.

#include "engine/Harness.h"
#include "engine/Picture.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Services.h"
#include "popups/lists/ListItemDataNewsClass.h"
#include "popups/lists/ListItemNewsItemClass.h"
#include "screens/ScreenNewsClass.h"

#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// The same expression in std::regex: "." across line breaks spelt [\s\S].
std::string DotAll(const std::string& inPattern)
{
    // ECMAScript's dot stops at line breaks, so each bare dot becomes a class that matches every
    // character. For example, "a.\." turns into "a[\s\S]\.".
    std::string out;
    for (size_t i = 0; i < inPattern.size(); ++i)
    {
        if (inPattern[i] == '\\' && i + 1 < inPattern.size())
        {
            // An escaped pair is copied whole and its second character skipped, so an escaped dot
            // stays a literal dot.
            out += inPattern.substr(i, 2);
            ++i;
        }
        else if (inPattern[i] == '.')
            out += "[\\s\\S]";
        else
            out += inPattern[i];
    }
    return out;
}

// This is the reference the RE2 version is compared with. It takes the page by value because the
// replacements change it before matching.
std::vector<std::string> CutWithStdRegex(std::string inPage)
{
    auto replaceAll = [](std::string& s, const std::string& from, const std::string& to)
    {
        // The search goes on after the inserted text, so a replacement is never scanned again and
        // the loop ends even if the new text contains the old.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    };
    // An address that is already "https:" is left alone, because "http:" with its colon does not
    // occur in it.
    replaceAll(inPage, "http:", "https:");
    replaceAll(inPage, "<br />", "\n");
    const std::regex pattern(DotAll(ScreenNewsClass::PAGE_PATTERN), std::regex::icase | std::regex::ECMAScript);
    std::vector<std::string> out;
    // A default-constructed iterator marks the end of the matches.
    for (auto it = std::sregex_iterator(inPage.begin(), inPage.end(), pattern); it != std::sregex_iterator(); ++it)
    {
        // Group 1 is the text inside the div. Carriage returns are dropped from it afterwards, so
        // "\r\nmulti\r\nline" is returned as "\nmulti\nline".
        std::string post = (*it)[1].str();
        std::erase(post, '\r');
        out.push_back(post);
    }
    return out;
}

// The host is given without its ".com", which is added here. The default body and the date both
// contain a line break, so a pattern whose dot stops at line ends would fail on every post.
std::string Post(const std::string& inHost, const std::string& inHeading = "Spring koi",
                 const std::string& inBody = "New patterns\nare here.")
{
    return "<span class='heading'>" + inHeading + "</span>\n<img src='https://" + inHost +
           ".com/news/spring_01.png' />\n<p class='timestamp'>1 April\n2026</p>\n<p class='bodyText'>" + inBody +
           "</p>";
}
}  // namespace

// The odd pages, such as nested, empty and unclosed divs, have no written-out results. The
// requirement is only that both engines cut them alike.
TEST(NewsPage, CutsLikeTheBacktrackingEngineOnSmallPages)
{
    const char* pages[] = {
        "",
        "no divs at all",
        "<div>one</div><div class='x'>two</div>",
        "<DIV Class=\"post\">upper</DiV>",
        "<div>\r\nmulti\r\nline</div>",
        "<div><div>nested</div> tail</div>",
        "<div></div><div>after empty</div>",
        "<div>unclosed",
        "<div>a<br />b http://x.com</div>",
    };
    for (const char* page : pages)
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(ScreenNewsClass::CutPage(page), CutWithStdRegex(page));
    }
    // Agreement alone would not show a mistake common to both sides, so one result is spelt out:
    // the break becomes a newline and the address changes to https.
    EXPECT_EQ(ScreenNewsClass::CutPage("<div>a<br />b http://x.com</div>"),
              (std::vector<std::string>{"a\nb https://x.com"}));
}

TEST(NewsPage, APageOfMegabytesWithoutAnEndFindsNothing)
{
    // The backtracking engine recurses per character here and overflows the stack.
    std::string page = "<div>";
    // 4u << 20 is 4,194,304 characters with no closing tag after them, so the whole page is
    // scanned before the match fails.
    page.append(4u << 20, 'x');
    EXPECT_TRUE(ScreenNewsClass::CutPage(page).empty());
}

TEST(NewsPost, MatchesLikeTheBacktrackingEngineOnSmallFragments)
{
    // The second host has a dot in its name, which must be escaped when it is put into the
    // pattern.
    const std::vector<std::string> hosts = {"kelponews", "kelpo.media"};
    const lib::utils::TextPattern pattern(ListItemNewsItemClass::PostPattern(hosts), {true, true});
    // If the expression does not compile, its error is reported here and the searches below are
    // not run.
    ASSERT_TRUE(pattern.Ok()) << pattern.Error();
    const std::regex reference(DotAll(ListItemNewsItemClass::PostPattern(hosts)), std::regex::icase);
    // The fragment cut to 60 characters ends inside the host name, after "ke": the heading and its
    // line break take 40 characters and the start of the image tag 20.
    const std::string fragments[] = {
        Post("kelponews"),
        Post("KELPONEWS"),
        Post("kelpo.media"),
        Post("kelpoXmedia"),  // a dot in a host name is a dot, not any character
        Post("elsewhere"),
        Post("kelponews").substr(0, 60),
        "<span>x</span><img src='https://kelponews.com/a.png'><p class=timestamp>d</p>",
        "",
    };
    for (const std::string& fragment : fragments)
    {
        SCOPED_TRACE(fragment);
        std::vector<std::string> groups;
        std::smatch expected;
        const bool matched = std::regex_search(fragment, expected, reference);
        // Whether there is a match is compared first, since the groups mean something only when
        // both engines found one.
        ASSERT_EQ(pattern.Search(fragment, groups), matched);
        if (!matched)
            continue;
        ASSERT_EQ(groups.size(), 4u);
        // The reference keeps the whole match at index 0, while the tested pattern returns just
        // its four captures, hence the shift by one.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(groups[i], expected[i + 1].str());
    }
    // The heading, address, date and body are also checked against literals, in capture order. The
    // date still has its line break at this stage; the cell removes it later.
    std::vector<std::string> groups;
    ASSERT_TRUE(pattern.Search(Post("kelponews"), groups));
    EXPECT_EQ(groups[0], "Spring koi");
    EXPECT_EQ(groups[1], "https://kelponews.com/news/spring_01.png");
    EXPECT_EQ(groups[2], "1 April\n2026");
    EXPECT_EQ(groups[3], "New patterns\nare here.");
}

TEST(NewsPost, AMegabyteFragmentThatDoesNotMatchEndsAtOnce)
{
    // Nested lazy repetition between greedy groups: a backtracking engine takes exponential time here.
    std::string fragment = "<span>a</span><img src='https://kelponews.com/";
    // The added text is 8 characters long and repeated 131,072 times, giving one megabyte. It
    // looks like part of an address but never closes the quote, so no match is possible.
    for (int i = 0; i < (1 << 20) / 8; ++i)
        fragment += "ab/c.d_e";
    const lib::utils::TextPattern pattern(
        ListItemNewsItemClass::PostPattern(ListItemNewsItemClass::DefaultBannerHosts()), {true, true});
    std::vector<std::string> groups;
    EXPECT_FALSE(pattern.Search(fragment, groups));
}

namespace
{
// A cell as the scene makes one, small: texts and glow line with their minimum heights, a banner of a
// fixed width, under a list of the given width.
struct CellFixture
{
    engine::Harness harness;
    // Shared with the services, so that a test can script replies and count requests on the very
    // transport the cell uses.
    std::shared_ptr<platform::FakeHttpTransport> http = std::make_shared<platform::FakeHttpTransport>();
    ListItemNewsItemClass* cell = nullptr;
    engine::VerticalLayoutGroup* ownLayout = nullptr;
    engine::RectTransform* banner = nullptr;

    explicit CellFixture(float inListWidth)
    {
        // The fake transport is in place before the cell exists, so no request can reach the
        // network.
        platform::Services::UseHttp(http);
        // The image pattern is static and outlives a cell, so it is cleared here and again in the
        // destructor to keep tests independent of each other.
        ListItemNewsItemClass::ResetImagePattern();
        engine::SceneObject* list = engine::SceneObject::CreateUI("List");
        // The list's width decides the cell's paddings, which is why the tests pass it in.
        static_cast<engine::RectTransform*>(list->transform())->sizeDelta({inListWidth, 2000});
        engine::SceneObject* object = engine::SceneObject::CreateUI("Cell", list->transform());
        ownLayout = object->AddComponent<engine::VerticalLayoutGroup>();
        object->AddComponent<engine::LayoutElement>();
        cell = object->AddComponent<ListItemNewsItemClass>();
        // Each part gets a fixed minimum height, so that the expected cell height can be written
        // as a plain sum.
        auto part = [&](const char* inName, float inMinHeight)
        {
            engine::SceneObject* child = engine::SceneObject::CreateUI(inName, object->transform());
            child->AddComponent<engine::LayoutElement>()->minHeight(inMinHeight);
            return child;
        };
        cell->_newsHeadingLabel = part("Heading", 40)->AddComponent<engine::Text>();
        cell->_newsDateLabel = part("Date", 24)->AddComponent<engine::Text>();
        cell->_newsGlowline = part("Glow", 4)->AddComponent<engine::Image>();
        // The body has no minimum height of its own. It adds the preferred height of its text,
        // which the tests read back from the label.
        cell->_newsBodyLabel = engine::SceneObject::CreateUI("Body", object->transform())->AddComponent<engine::Text>();
        engine::SceneObject* body = engine::SceneObject::CreateUI("BodyGroup", object->transform());
        cell->_newsBodyLayoutGroup = body->AddComponent<engine::VerticalLayoutGroup>();
        // The banner hangs under the list, not under the cell, so its height reaches the cell only
        // through the cell's own calculation.
        engine::SceneObject* bannerObject = engine::SceneObject::CreateUI("Banner", list->transform());
        banner = static_cast<engine::RectTransform*>(bannerObject->transform());
        // The width of 400 is what a picture is scaled to. The height of 10 is only a starting
        // value.
        banner->sizeDelta({400, 10});
        bannerObject->AddComponent<engine::LayoutElement>();
        cell->_newsBannerImageLoader = bannerObject->AddComponent<engine::Image>();
    }
    // The destructor's body runs before the members go, so the services let go of the transport
    // while the harness still exists.
    ~CellFixture()
    {
        ListItemNewsItemClass::ResetImagePattern();
        platform::Services::Reset();
    }

    // The transport is pumped ahead of each frame, so a reply it delivers can be used in that same
    // frame.
    void Steps(int inFrames)
    {
        for (int i = 0; i < inFrames; ++i)
        {
            http->Pump();
            harness.Step();
        }
    }
};

std::string Png(int inWidth, int inHeight)
{
    engine::Texture picture;
    picture.width = inWidth;
    picture.height = inHeight;
    // Four bytes per pixel, all with the same value, because the tests look only at the picture's
    // size.
    picture.pixels = std::vector<std::uint8_t>(static_cast<size_t>(inWidth * inHeight * 4), 200);
    const auto bytes = engine::picture::EncodePng(picture);
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

// Above 428 the surplus is shared by the cell's two sides: (500 - 428) / 2 = 36. At 429 and 431
// the halves 0.5 and 1.5 give 0 and 2, as rounding to the nearest even number does. At 428 and
// below, the cell has no side padding and the body gets 21 on each side.
TEST(NewsCell, PaddingsFollowTheListWidth)
{
    struct Case
    {
        float width;
        int cellSide;
        int bodySide;
    } cases[] = {{500, 36, 0}, {428, 0, 21}, {429, 0, 0}, {300, 0, 21}, {431, 2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        CellFixture f(c.width);
        f.cell->Initialise();
        EXPECT_EQ(f.ownLayout->padding().left, c.cellSide);
        EXPECT_EQ(f.ownLayout->padding().right, c.cellSide);
        EXPECT_EQ(f.cell->_newsBodyLayoutGroup->padding().left, c.bodySide);
        EXPECT_EQ(f.cell->_newsBodyLayoutGroup->padding().right, c.bodySide);
    }
}

TEST(NewsCell, ABannerMakesTheCellTallerByItsShownHeight)
{
    CellFixture f(500);
    // The picture is 856 by 428, so at the banner's width of 400 it is shown 428 * 400 / 856 = 200
    // high.
    f.http->ScriptGet("https://kelponews.com/news/spring_01.png",
                      platform::FakeHttpTransport::Reply::Ok(Png(856, 428), {{"Content-Type", "image/png"}}));
    f.cell->Data(std::make_shared<ListItemDataNewsClass>(Post("kelponews", "Spring koi", "Hi")));
    f.Steps(4);
    EXPECT_EQ(f.cell->_newsHeadingLabel->text(), "Spring koi");
    // The line break in the date is removed and no space is put in its place.
    EXPECT_EQ(f.cell->_newsDateLabel->text(), "1 April2026");
    ASSERT_EQ(f.cell->UrlImageState(), ListItemNewsItemClass::ImageLoadedState::Loaded);
    // Heading, date and glow line give 40 + 24 + 4, the body its text's height, and the banner its
    // shown height of 200, not the picture's own 428.
    EXPECT_FLOAT_EQ(f.cell->InitHeight(), 40 + 24 + 4 + f.cell->_newsBodyLabel->preferredHeight() + 200);
    // The height is also written to the layout element, where the enclosing layout can read it.
    EXPECT_FLOAT_EQ(f.cell->GetComponent<engine::LayoutElement>()->minHeight(), f.cell->InitHeight());
    ASSERT_TRUE(f.cell->_newsBannerImageLoader->sprite);
    EXPECT_EQ(f.cell->_newsBannerImageLoader->sprite->texture->width, 856);

    // The same post again rebuilds nothing and downloads nothing.
    const size_t requests = f.http->Requests().size();
    // This is a new record with equal text, so the cell has to recognise the post by its content
    // and not by its pointer.
    f.cell->Data(std::make_shared<ListItemDataNewsClass>(Post("kelponews", "Spring koi", "Hi")));
    f.Steps(3);
    EXPECT_EQ(f.http->Requests().size(), requests);
    // The banner's 200 must not be added a second time.
    EXPECT_FLOAT_EQ(f.cell->InitHeight(), 40 + 24 + 4 + f.cell->_newsBodyLabel->preferredHeight() + 200);
}

TEST(NewsCell, RepliesThatGiveNoBanner)
{
    using Reply = platform::FakeHttpTransport::Reply;
    // The two failures end in different states. After a failed request the cell stays at Loading,
    // while a reply that arrived but cannot be decoded takes it back to None.
    struct Case
    {
        const char* name;
        Reply reply;
        ListItemNewsItemClass::ImageLoadedState state;
    } cases[] = {
        {"a failed request is not asked again", Reply::Status(404), ListItemNewsItemClass::ImageLoadedState::Loading},
        {"a body that is no picture", Reply::Ok("not a picture"), ListItemNewsItemClass::ImageLoadedState::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CellFixture f(500);
        // Only the start of the banner's address is scripted, and the reply serves the full
        // address below it.
        f.http->ScriptGet("https://kelponews.com/", c.reply);
        f.cell->Data(std::make_shared<ListItemDataNewsClass>(Post("kelponews")));
        f.Steps(4);
        EXPECT_EQ(f.cell->UrlImageState(), c.state);
        EXPECT_FALSE(f.cell->_newsBannerImageLoader->sprite);
    }
}

TEST(NewsCell, APostOnAHostOutsideTheListLeavesTheCellEmpty)
{
    CellFixture f(500);
    f.cell->Data(std::make_shared<ListItemDataNewsClass>(Post("elsewhere")));
    f.Steps(3);
    EXPECT_EQ(f.cell->_newsHeadingLabel->text(), "");
    // The host is part of the post pattern, so with no match there is no banner address and
    // nothing is requested.
    EXPECT_TRUE(f.http->Requests().empty());
}
