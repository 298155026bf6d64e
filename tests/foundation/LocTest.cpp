/*
 * Follows a text from the device locale to the finished string: a language code is chosen, a
 * built-in table or a parsed language file supplies the text for an id, and argument blocks are
 * then filled in. Loc and OfflineLoc are used through static calls, so what one test stores would
 * still be there for the next; the fixture therefore resets Loc after a test, and tests that need
 * a certain language set it through ResetForTests before filling a table. Parsing and validation
 * of language files are checked on hand-written input first, then parsing on the French file from
 * the source tree. The currency table is checked separately and needs no reset.
 */
#include "LogCapture.h"
#include "platform/Services.h"
#include "shell/locale/CurrencyClass.h"
#include "shell/locale/Loc.h"
#include "shell/locale/OfflineLoc.h"

#include <gtest/gtest.h>

using lib::locale::CurrencyClass;
using lib::locale::Loc;
using lib::locale::OfflineLoc;

namespace
{

class LocTest : public ::testing::Test
{
protected:
    // Without this reset a language set by one test would decide the lookups of the next, and the
    // test that expects an uninitialised Loc would depend on the run order.
    void TearDown() override { Loc::ResetForTests(); }
};

TEST_F(LocTest, LanguageFromDeviceLocale)
{
    // The script suffix outranks the region: zh_SG_#Hans gives zh-Hans, while plain zh_SG gives
    // zh-Hant. Portuguese maps to pt-BR whatever the region, and a language without texts, such as
    // nl, falls back to en, as do an empty or one-letter locale.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh-Hans"}, {"zh_TW", "zh-Hant"}, {"zh_SG_#Hans", "zh-Hans"},
        {"zh_SG", "zh-Hant"}, {"pt_PT", "pt-BR"},   {"pt_BR", "pt-BR"},
        {"en_GB", "en"},      {"nl_NL", "en"},      {"ko_KR", "ko"},
        {"fr_CA", "fr"},      {"de", "de"},         {"x", "en"},
        {"", "en"},           {"FR_fr", "en"},  // case-sensitive
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(Loc::LanguageFromLocale(locale), code) << locale;
}

TEST_F(LocTest, LanguageIsDeterminedOnceFromTheDevice)
{
    auto device = std::make_shared<platform::FakeDevice>();
    // The locale has to be set before the first call of Language, because that call fixes the
    // result.
    device->defaultLocale = "ko_KR";
    platform::Services::UseDevice(device);
    EXPECT_FALSE(Loc::IsInitialised());
    EXPECT_EQ(Loc::Language(), "ko");
    // A later change of the device locale has no effect, since the code found by the first call is
    // kept until Loc is reset.
    device->defaultLocale = "fr_FR";
    EXPECT_EQ(Loc::Language(), "ko");
    // TearDown resets Loc but not the platform services, so the fake device is removed here. The
    // checks above are EXPECT, not ASSERT, so this line is reached even when one of them fails.
    platform::Services::Reset();
}

TEST_F(LocTest, EnglishAndUnknownLanguageGiveTheCallSitesText)
{
    // The argument "3" is passed but not filled in: on this path the text comes back exactly as
    // the call site wrote it, with its block.
    EXPECT_EQ(Loc::T("Level {0:level} reached", "IDS_LEVEL", std::vector<std::string>{"3"}), "Level {0:level} reached");
    Loc::ResetForTests("en");
    EXPECT_EQ(Loc::T("Hello {0:x}", "IDS_HELLO", "a"), "Hello {0:x}");
    // Upper-casing has to reach beyond ASCII: both accented letters change too, which a bytewise
    // toupper in the C locale would not do.
    EXPECT_EQ(Loc::TU("hello \u00e9t\u00e9"), "HELLO \u00c9T\u00c9");
}

TEST_F(LocTest, BuiltInTableBeforeTheLanguageFileArrives)
{
    // Set up before the lookups so that the message about the missing id further down is recorded.
    foundation_test::LogCapture log;
    Loc::ResetForTests("fr");
    OfflineLoc::Initialise();
    // Filling the built-in table does not count as loading; Loaded turns true once a language file
    // has been accepted.
    EXPECT_FALSE(Loc::Loaded());
    EXPECT_EQ(Loc::T("Ok", "IDS_OK"), "OK");
    EXPECT_EQ(Loc::T("Retry"), "Réessayer");  // the id comes from the English text
    // Outside English a missing id gives question marks instead of the call site's text, and the
    // log names both id and text so that the gap can be found.
    EXPECT_EQ(Loc::T("Shop", "IDS_SHOP_TITLE"), "?????");
    EXPECT_TRUE(log.Contains("FAILED Loc::_T(IDS_SHOP_TITLE, Shop)"));
    // The lookup goes by id, so an empty English text does no harm when the id is given. The text
    // found must contain a real line break.
    EXPECT_NE(Loc::T("", "IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD").find('\n'), std::string::npos);
    EXPECT_EQ(Loc::T("", "IDS_GAMESTART_CONNECT_SERVER"), Loc::T("", "IDS_CONNECTION_RETRY"));
}

TEST_F(LocTest, EveryLanguageHasTheSameThirteenBuiltInTexts)
{
    Loc::ResetForTests("de");
    OfflineLoc::Initialise();
    const auto& tables = OfflineLoc::OfflineTranslations();
    // ASSERT, because the loop below looks up "en" and the long download id with at(), which
    // throws on a missing key; a wrong number of tables should stop the test before that.
    ASSERT_EQ(tables.size(), Loc::SupportedLanguages().size());
    for (const auto& [language, table] : tables)
    {
        // The count is fixed here, so adding a built-in text means adding it to the table of each
        // language and changing this number.
        EXPECT_EQ(table.size(), 13u) << language;
        EXPECT_EQ(table.size(), tables.at("en").size()) << language;
        EXPECT_NE(table.at("IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD_2").find(OfflineLoc::SupportEmailAddress),
                  std::string::npos)
            << language;
    }
    // A no-break space stands before the ellipsis character; an ordinary space or three dots would
    // fail the comparison.
    EXPECT_EQ(Loc::T("", "IDS_LOADING_MESSAGE"), "Den Teich bevölkern\u00A0…");
}

TEST_F(LocTest, ArgumentBlocksAreFilledInOnePass)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    // The number before the colon picks the argument and the label after it is ignored, even when
    // empty. In "{1:b} avant {0:a}" with A and B, block 1 takes B and block 0 takes A. The last
    // case needs thirteen arguments because index 12 is the thirteenth, which also shows that the
    // index may have more than one digit.
    const Case cases[] = {
        {"{0:name} a rejoint", {"Mia"}, "Mia a rejoint"},
        {"{1:b} avant {0:a}", {"A", "B"}, "B avant A"},
        {"{0:x} et {0:x} {0:}", {"z"}, "z et z z"},
        {"{0} reste", {"z"}, "{0} reste"},               // no colon: no block
        {"{0:a} {1:b}", {"{1:b}", "B"}, "{1:b} B"},      // an argument is not filled in again
        {"{1:missing} {0:ok}", {"A"}, "{1:missing} A"},  // a block without its argument stays
        {"{0:line\nbreak}", {"A"}, "{0:line\nbreak}"},
        {"{12:x}", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}, "m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Loc::CompleteMessage(c.text, c.args), c.expected) << c.text;
}

TEST_F(LocTest, LookupTurnsBackslashNIntoLineBreaksAndFillsArguments)
{
    Loc::ResetForTests("it");
    // The stored text holds a backslash followed by the letter n, not a line break; the lookup
    // turns the pair into one. The empty entry shows that an id with an empty text counts as found
    // and gives "", unlike a missing id, which gives question marks.
    Loc::StoreOfflineTranslations({{"IDS_GIFT", "Da {0:friend}\\nper te"}, {"IDS_EMPTY", ""}});
    // Arguments may come as a literal, a string or a list, and the forms must agree. Without
    // arguments the block stays visible, and surplus arguments are ignored.
    EXPECT_EQ(Loc::T("From x\nfor you", "IDS_GIFT", "Leo"), "Da Leo\nper te");
    EXPECT_EQ(Loc::T("From x", "IDS_GIFT"), "Da {0:friend}\nper te");
    EXPECT_EQ(Loc::T("From x", "IDS_GIFT", {"Ada", "unused"}), "Da Ada\nper te");
    EXPECT_EQ(Loc::T("From x", "IDS_GIFT", std::string("Bo")), "Da Bo\nper te");
    EXPECT_EQ(Loc::T("Nothing", "IDS_EMPTY"), "");
    // The argument is upper-cased along with the text, so filling in has to come before the change
    // of case.
    EXPECT_EQ(Loc::TU("From x", "IDS_GIFT", {"Leo"}), "DA LEO\nPER TE");
    // Here the dictionary is passed in by the caller. IDS_A is not in the table stored above, so
    // the result can come from the passed one alone.
    EXPECT_EQ(Loc::GrabTranslation({{"IDS_A", "a{0:n}"}}, "IDS_A", {"1"}), "a1");
}

TEST_F(LocTest, LanguageFileEntriesFollowTheExactPattern)
{
    // Units 1 and 2 share a name and the first one wins. Unit 4 has two closing source tags on one
    // line and the text runs to the last of them. Units 5 to 10 and the one with id x each break
    // one rule: a lower-case name, swapped attributes, an extra attribute, a target element, a
    // source over two lines, no white space before the source, an id that is not a number. Unit 11
    // shows that entities are not decoded, and unit 12 that the file may end without a line break.
    const char* file =
        "<?xml version=\"1.0\"?>\n<xliff><file><body>\n"
        "<trans-unit id=\"1\" resname=\"IDS_OK\">\n  <source>D'accord</source>\n</trans-unit>\n"
        "<trans-unit id=\"2\" resname=\"IDS_OK\">\n  <source>Second</source>\n</trans-unit>\n"
        "<trans-unit id=\"3\" resname=\"IDS_EMPTY\"> <source></source> </trans-unit>\n"
        "<trans-unit id=\"4\" resname=\"IDS_TAGS\">\r\n<source>a</source>b</source>\r\n</trans-unit>\n"
        "<trans-unit id=\"5\" resname=\"ids_lower\">\n<source>x</source>\n</trans-unit>\n"
        "<trans-unit resname=\"IDS_ORDER\" id=\"6\">\n<source>x</source>\n</trans-unit>\n"
        "<trans-unit id=\"7\" resname=\"IDS_EXTRA\" approved=\"yes\">\n<source>x</source>\n</trans-unit>\n"
        "<trans-unit id=\"8\" resname=\"IDS_TARGET\">\n<source>x</source>\n<target>y</target>\n</trans-unit>\n"
        "<trans-unit id=\"9\" resname=\"IDS_LINES\">\n<source>two\nlines</source>\n</trans-unit>\n"
        "<trans-unit id=\"10\" resname=\"IDS_NOSPACE\"><source>x</source>\n</trans-unit>\n"
        "<trans-unit id=\"x\" resname=\"IDS_BADID\">\n<source>x</source>\n</trans-unit>\n"
        "<trans-unit id=\"11\" resname=\"IDS_AMP\">\n<source>&amp; {0:n}</source>\n</trans-unit>\n"
        "<trans-unit id=\"12\" resname=\"IDS_LAST\">\n<source>end</source>\n</trans-unit>";
    const Loc::Dictionary map = Loc::ParseLoadedTranslationFile(file);
    const Loc::Dictionary expected = {{"IDS_OK", "D'accord"},
                                      {"IDS_EMPTY", ""},
                                      {"IDS_TAGS", "a</source>b"},
                                      {"IDS_AMP", "&amp; {0:n}"},
                                      {"IDS_LAST", "end"}};
    EXPECT_EQ(map, expected);
    EXPECT_TRUE(Loc::ParseLoadedTranslationFile("").empty());
    // A file cut off inside an entry yields nothing for it, not a shortened text.
    EXPECT_TRUE(Loc::ParseLoadedTranslationFile("<trans-unit id=\"1\" resname=\"IDS_CUT\">\n<source>x").empty());
}

TEST_F(LocTest, LanguageFileScanIsLinearOnHostileLines)
{
    // Tens of thousands of entry starts on one line without a usable end: each start must not search
    // the whole line again.
    std::string file;
    // The y after the closing source tag spoils the entry, so the search for an end fails at each
    // repetition. One start is 55 bytes, which makes a line of 3.3 million bytes; searching to its
    // end from each of 60000 starts would read about 99 billion bytes.
    const std::string start = "<trans-unit id=\"1\" resname=\"IDS_A\"> <source>x</source>y";
    for (int i = 0; i < 60000; ++i)
        file += start;
    file += "\n<trans-unit id=\"2\" resname=\"IDS_B\">\n<source>b</source>\n</trans-unit>\n";
    const Loc::Dictionary map = Loc::ParseLoadedTranslationFile(file);
    // The good entry after the long line must still be found, so a failed line may not end the
    // scan.
    EXPECT_EQ(map, (Loc::Dictionary{{"IDS_B", "b"}}));

    // A file as large as allowed of entry lines without their closing tag: the search for each line's
    // end stays on that line instead of going back through all that was read before it.
    const std::string open = "<trans-unit id=\"1\" resname=\"IDS_A\"> <source>no end here\n";
    std::string lines;
    lines.reserve(Loc::MAX_LANGUAGE_FILE_BYTES);
    while (lines.size() + open.size() <= Loc::MAX_LANGUAGE_FILE_BYTES - 64)
        lines += open;
    lines += "<trans-unit id=\"2\" resname=\"IDS_B\">\n<source>b</source>\n</trans-unit>\n";
    // Checked first so that the parse below is measured on a file that the size and encoding rules
    // really let through.
    ASSERT_TRUE(Loc::IsWellFormedLanguageFile(lines));
    EXPECT_EQ(Loc::ParseLoadedTranslationFile(lines), (Loc::Dictionary{{"IDS_B", "b"}}));
}

TEST_F(LocTest, OnlyUtf8TextWithinTheLimitCanBeALanguageFile)
{
    // The third case mixes characters of two, three and four bytes. The NUL case passes its length
    // of 10, since the string would otherwise end at the NUL and become valid. The last case is
    // plain ASCII one byte over the limit, so its size alone makes it fail.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain <source>text</source>", true},
        {"caf\xc3\xa9 \xe6\xb1\xa0 \xf0\x9f\x90\x9f", true},
        {std::string("nul\0inside", 10), false},
        {"\xff\xfe", false},
        {"\xc3", false},              // cut in the middle of a character
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // beyond Unicode
        {std::string(Loc::MAX_LANGUAGE_FILE_BYTES + 1, 'a'), false},
    };
    // The failure message is cut to 20 bytes because the last case is as long as a whole language
    // file.
    for (const auto& [bytes, ok] : cases)
        EXPECT_EQ(Loc::IsWellFormedLanguageFile(bytes), ok) << bytes.substr(0, 20);
}

TEST_F(LocTest, AcceptedLanguageFileReplacesTheBuiltInTable)
{
    Loc::ResetForTests("es");
    OfflineLoc::Initialise();
    EXPECT_EQ(Loc::T("Ok", "IDS_OK"), "Vale");
    // Accepting a file drops the built-in table as a whole; the two are not merged. IDS_OK was
    // found a moment ago and is missing afterwards, so a language file must itself carry the
    // built-in ids that are still looked up.
    Loc::AcceptLoadedTranslationFile(
        "<trans-unit id=\"1\" resname=\"IDS_SHOP\">\n<source>Tienda</source>\n</trans-unit>\n");
    EXPECT_TRUE(Loc::Loaded());
    EXPECT_TRUE(OfflineLoc::OfflineTranslations().empty());
    EXPECT_EQ(Loc::T("Shop", "IDS_SHOP"), "Tienda");
    EXPECT_EQ(Loc::T("Ok", "IDS_OK"), "?????");
}

TEST(CurrencyClassTest, SymbolsAndPlaces)
{
    struct Case
    {
        const char* code;
        const char* symbol;
        bool pre;
        bool valid;
    };
    // Codes are matched by exact case: "eur" is as unknown as "XYZ". An unknown code still gives
    // usable values, a question mark placed in front, and IsValid tells it apart from a real
    // entry.
    const Case cases[] = {{"EUR", "\u20AC", true, true},    {"SEK", "kr", false, true},
                          {"PHP", "PhP", false, true},      {"ISK", "kr;", false, true},
                          {"RUB", "py\u0411", false, true}, {"eur", "?", true, false},
                          {"XYZ", "?", true, false},        {"", "?", true, false}};
    for (const auto& c : cases)
    {
        const CurrencyClass currency(std::string(c.code));
        EXPECT_EQ(currency.Symbol(), c.symbol) << c.code;
        EXPECT_EQ(currency.Pre(), c.pre) << c.code;
        EXPECT_EQ(currency.IsValid(), c.valid) << c.code;
    }
    // Adding or removing a currency means changing this number too.
    EXPECT_EQ(CurrencyClass::SupportedCurrencies().size(), 59u);
}

}  // namespace

#include <fstream>
#include <sstream>

namespace
{

TEST(LocLanguageFile, ShippedFrenchFileParsesEveryEntry)
{
    // Binary mode keeps the line ends as they are in the file, so the parser sees the same bytes
    // on each platform.
    std::ifstream in(KELPO_SOURCE_DIR "/content/lang/Kelpo_fr.xml", std::ios::binary);
    ASSERT_TRUE(in) << "language file missing";
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    std::size_t units = 0;
    for (auto pos = file.find("<trans-unit "); pos != std::string::npos; pos = file.find("<trans-unit ", pos + 1))
        ++units;
    const Loc::Dictionary map = Loc::ParseLoadedTranslationFile(file);
    // The parser drops entries that miss its pattern without reporting them here, and a repeated
    // name counts once in the map. The two numbers agree only when each unit in the file fits the
    // pattern and has a name of its own.
    EXPECT_EQ(map.size(), units);
    EXPECT_EQ(map.count("IDS_OK"), 1u);
}

}  // namespace
