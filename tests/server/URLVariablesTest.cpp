/*
 * Checks how URLVariables turns query text into lists of values per key, and how those lists come
 * back as single values, numbers, bools, form fields and debug text. A key may hold several
 * values, so the tests pin down which reads refuse that and which take the first one. Broken text
 * and breaches of uniqueness surface as URLVariablesException, while a value that is no number
 * reads as an empty optional.
 */
#include "state/server/URLVariables.h"

#include <gtest/gtest.h>

namespace
{
TEST(URLVariables, ParsesPairsAtTheFirstEqualsSignWithoutDecoding)
{
    // The first equals sign splits a pair, so x keeps "a=b", and percent and plus signs stay raw.
    // The key k has an empty value but still counts as a pair, which makes five entries.
    URLVariables v(std::string("result=ok&seq=12&x=a=b&p=%20+&k="));
    ASSERT_EQ(v.data.size(), 5u);
    EXPECT_EQ(v.getSingleValue("x", true), "a=b");
    EXPECT_EQ(v.getSingleValue("p", true), "%20+");
    EXPECT_EQ(v.getSingleValue("k", true), "");
    std::optional<std::string> out;
    EXPECT_TRUE(v.tryGetSingleValue("k", out));
    EXPECT_EQ(out, "");
    // At this point out still holds the empty string of k, so the check after it shows that a miss
    // clears the result instead of leaving the old value.
    EXPECT_FALSE(v.tryGetSingleValue("absent", out));
    EXPECT_FALSE(out.has_value());
    EXPECT_EQ(v.seq(), 12u);
}

TEST(URLVariables, PairWithoutEqualsSignFails)
{
    // Empty text counts as one pair without an equals sign, and so does the gap after a trailing
    // ampersand, between two of them or before a leading one.
    for (const char* text : {"result=ok&", "", "result", "a=1&&b=2", "&a=1"})
        EXPECT_THROW(URLVariables(std::string(text)), URLVariablesException) << text;
    // A null text means there is nothing to parse, which is accepted, unlike an empty text.
    EXPECT_NO_THROW(URLVariables(std::nullopt));
}

TEST(URLVariables, RepeatedKeyIsMultiValued)
{
    URLVariables v(std::string("k=1&k=2"));
    // With false the first of several values is returned; with true the same key throws.
    EXPECT_EQ(v.getSingleValue("k", false), "1");
    try
    {
        v.getSingleValue("k", true);
        FAIL();
    }
    catch (const URLVariablesException& e)
    {
        EXPECT_STREQ(e.what(), "URLVariables: Multiple values found in supposedly unique key (k)");
    }
    std::optional<std::string> out;
    EXPECT_THROW(v.tryGetSingleValue("k", out), URLVariablesException);
    int32_t i = 0;
    EXPECT_THROW(v.tryGetSingleIntValue("k", i), URLVariablesException);
    bool b = false;
    EXPECT_THROW(v.tryGetSingleBoolValue("k", b), URLVariablesException);
    // A key with more than one value gets "[]" added to its name and yields one form field per
    // value, in the order they came.
    const auto form = v.wwwForm();
    ASSERT_EQ(form.size(), 2u);
    EXPECT_EQ(form[0].key, "k[]");
    EXPECT_EQ(form[0].value, "1");
    EXPECT_EQ(form[1].key, "k[]");
    EXPECT_EQ(form[1].value, "2");
    EXPECT_EQ(v.ToString(), "k[] => 1\r\nk[] => 2\r\n");
}

TEST(URLVariables, NumberAndBoolReads)
{
    struct Case
    {
        const char* value;
        std::optional<uint32_t> asUint;
        std::optional<int32_t> asInt;
        std::optional<bool> asBool;
    };
    // 4294967295 is the largest uint32_t and too big for int32_t, one more fits neither, and -1 is
    // signed only. Trailing characters spoil the whole number, as in "12x". The bool words ignore
    // letter case, and "7" is not a bool.
    const Case cases[] = {
        {"7", 7u, 7, std::nullopt},
        {"4294967295", 4294967295u, std::nullopt, std::nullopt},
        {"4294967296", std::nullopt, std::nullopt, std::nullopt},
        {"-1", std::nullopt, -1, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"False", std::nullopt, std::nullopt, false},
        {"yes", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        URLVariables v;
        v.AddField("seq", c.value);
        EXPECT_EQ(v.seq(), c.asUint) << c.value;
        EXPECT_EQ(v.getSingleIntValue("seq", true), c.asInt) << c.value;
        int32_t i = 99;
        EXPECT_EQ(v.tryGetSingleIntValue("seq", i), c.asInt.has_value()) << c.value;
        bool b = false;
        EXPECT_EQ(v.tryGetSingleBoolValue("seq", b), c.asBool.has_value()) << c.value;
        // The bool is compared only after a successful read.
        if (c.asBool)
        {
            EXPECT_EQ(b, *c.asBool);
        }
    }
}

TEST(URLVariables, SetSingleValueAndEmptyLists)
{
    URLVariables v;
    v.setSingleValue("missing", std::nullopt);
    EXPECT_TRUE(v.data.empty());
    v.AddField("a", "1");
    v.AddField("a", "2");
    v.AddField("a", "3");
    // Only the first slot is replaced, so 1, 2, 3 becomes x, 2, 3. A null value removes the key
    // with its whole list.
    v.setSingleValue("a", std::string("x"));
    EXPECT_EQ(*v.getValues("a", false), (URLVariables::Values{"x", "2", "3"}));
    v.setSingleValue("a", std::nullopt);
    EXPECT_EQ(v.getValues("a", false), nullptr);

    // A key with an empty list reads as no value even when uniqueness is demanded, and adds
    // nothing to the form or the text.
    v.setValues("e", {});
    EXPECT_FALSE(v.getSingleValue("e", true).has_value());
    EXPECT_TRUE(v.wwwForm().empty());
    EXPECT_EQ(v.ToString(), "");
    v.setSingleValue("e", std::string("now"));
    EXPECT_EQ(v.getSingleValue("e", true), "now");

    v.seq(5u);
    // A number that differs from the stored 5 neither throws nor changes what is stored.
    v.checkSeq(6u);
    EXPECT_EQ(v.getSingleValue("seq", true), "5");
    v.seq(std::nullopt);
    EXPECT_EQ(v.getValues("seq", false), nullptr);
}

TEST(URLVariables, FormAndDebugTextKeepOrder)
{
    URLVariables v;
    v.AddField("result", "ok");
    v.AddField("seq", "7");
    v.AddField("offline", "");
    // Two equal values are still two values, so the key gets the brackets.
    v.AddField("offline", "");
    EXPECT_EQ(v.ToString(), "result => ok\r\nseq => 7\r\noffline[] => \r\noffline[] => \r\n");
    const platform::Form expected{{"result", "ok"}, {"seq", "7"}, {"offline[]", ""}, {"offline[]", ""}};
    EXPECT_EQ(v.wwwForm(), expected);
}

TEST(URLVariables, UrlDecodeForErrorTexts)
{
    // "%zz" has no hex digits and "%4" is cut short, so both stay as they are, while "%20" and the
    // plus sign become spaces.
    EXPECT_EQ(URLVariables::UrlDecode("a%20b+c%3D%zz%4"), "a b c=%zz%4");
}
}  // namespace
