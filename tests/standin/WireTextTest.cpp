#include "standin/WireText.h"

#include <gtest/gtest.h>

namespace standin
{
namespace
{

TEST(StandinWireText, KoiFullTextReadsEveryFieldAndWritesItBack)
{
    // Fourteen fields split at ~, with ^ splitting the parts inside one. The values differ enough
    // that two swapped fields would fail a check.
    const std::string text = "5~3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~0~1000~2-0^1-4^0-0^0-3~1";
    const Koi koi = Koi::FromText(text);
    EXPECT_EQ(koi.fid, 5);
    EXPECT_EQ(koi.pattern, 3);
    EXPECT_EQ(koi.base, 1);
    EXPECT_EQ(koi.spot, 6);
    EXPECT_EQ(koi.speed.ToText(), "2^8^5");
    EXPECT_EQ(koi.agility.ToText(), "0^10^3");
    // Both durations come from the one field 120^0^0, whose first part belongs to agility although
    // speed's own field stands before agility's.
    EXPECT_EQ(koi.agilitySeconds, 120u);
    EXPECT_EQ(koi.speedSeconds, 0u);
    EXPECT_EQ(koi.intelligence.ToText(), "1^9^4");
    EXPECT_EQ(koi.xp, 38);
    EXPECT_EQ(koi.lastUpdate, 1000u);
    EXPECT_EQ(koi.gems, "2-0^1-4^0-0^0-3");
    EXPECT_TRUE(koi.ascended);
    EXPECT_EQ(koi.FullText(), text);
    // The short form drops the fid and the ascended flag.
    EXPECT_EQ(koi.ShortText(), "3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~0~1000~2-0^1-4^0-0^0-3");
    // FromText takes both forms: without the leading fid, twelve fields remain and fid stays 0.
    EXPECT_EQ(Koi::FromText(koi.ShortText()).fid, 0);
}

TEST(StandinWireText, MalformedKoiTextsAreRefused)
{
    // In order: no text, too few fields, a speed of two parts, a duration field of two parts, and
    // a fid that is no number. The last three have the right count of fields, so the check must
    // reach inside them.
    for (const std::string text : {"", "1~2~3", "5~3~1~6~2^8~0^10^3~120^0^0~1^9^4~38~100~0~1000~1-0~1",
                                   "5~3~1~6~2^8^5~0^10^3~120^0~1^9^4~38~100~0~1000~1-0~1",
                                   "x~3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~0~1000~1-0~1"})
    {
        EXPECT_THROW(Koi::FromText(text), WireError) << text;
    }
}

TEST(StandinWireText, InboxItemTextRoundTrips)
{
    const std::string text = "f123_123_3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~0~1000~1-0^0-0^0-0^0-0_1700000000";
    // Underscores split the item into sender uid, sender fbid, a koi in its short form and the
    // time, so a text of three parts is refused.
    const InboxItem item = InboxItem::FromText(text);
    EXPECT_EQ(item.senderUid, "f123");
    EXPECT_EQ(item.senderFbid, "123");
    EXPECT_EQ(item.koi.spot, 6);
    EXPECT_EQ(item.sentTime, 1700000000);
    EXPECT_EQ(item.ToText(), text);
    EXPECT_THROW(InboxItem::FromText("a_b_c"), WireError);
}

TEST(StandinWireText, ReplyTextIsResultFirstAndNothingEncoded)
{
    EXPECT_EQ(FormatReply("ok", {{"seq", "7"}, {"x", "a=b %20"}}), "result=ok&seq=7&x=a=b %20");
    EXPECT_EQ(FormatReply("ok", {}), "result=ok");
    // What the client could not split back is never sent.
    EXPECT_THROW(FormatReply("ok", {{"x", "a&b"}}), WireError);
    // A = in a name would move the split: "a=b=1" reads back as name a with value "b=1". In a
    // value it does no harm, since the reader splits at the first one.
    EXPECT_THROW(FormatReply("ok", {{"a=b", "1"}}), WireError);
}

TEST(StandinWireText, ReplyTextIsReadLikeTheClientReadsIt)
{
    // Reading starts at "result=", so the junk is dropped. The repeated k gives two pairs and the
    // empty e still counts, which makes six.
    const Pairs pairs = ParseReply("junk before result=ok&seq=12&x=a=b&k=1&k=2&e=");
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"result", "ok"}));
    EXPECT_EQ(pairs[2].second, "a=b");
    EXPECT_EQ(pairs[5].second, "");
    // The trailing & opens a pair that has no =, and that is refused just like a bare "result".
    for (const std::string bad : {"result=ok&", "", "result", "no result here"})
    {
        EXPECT_THROW(ParseReply(bad), WireError) << bad;
    }
}

TEST(StandinWireText, FormFieldsAreDecodedInOrder)
{
    const Pairs form = ParseForm("var1=a%2Bb+c&offline%5B%5D=&offline%5B%5D=&var4=%5B%22x%22%5D&bad=%zz");
    ASSERT_EQ(form.size(), 5u);
    // A plain + becomes a blank and %2B becomes a plus. Turning pluses into blanks after decoding
    // the escapes would lose the real plus.
    EXPECT_EQ(form[0].second, "a+b c");
    EXPECT_EQ(form[1].first, "offline[]");
    EXPECT_EQ(form[2].first, "offline[]");
    EXPECT_EQ(form[3].second, "[\"x\"]");
    EXPECT_EQ(form[4].second, "%zz");
    EXPECT_EQ(UrlDecode(UrlEncode("a b&c=d~^|_")), "a b&c=d~^|_");
}

TEST(StandinWireText, DigestIsUpperCaseHexPairsJoinedByDashes)
{
    // The known SHA-1 digests of the two texts: 20 bytes, hence 20 pairs.
    EXPECT_EQ(DigestText(""), "DA-39-A3-EE-5E-6B-4B-0D-32-55-BF-EF-95-60-18-90-AF-D8-07-09");
    EXPECT_EQ(DigestText("abc"), "A9-99-3E-36-47-06-81-6A-BA-3E-25-71-78-50-C2-6C-9C-D0-D8-9D");
}

TEST(StandinWireText, TickSessionsAreReadFromTheClientsJson)
{
    const std::string json =
        R"([{"class PondSessionClass":{"clientStart":1700,"start":0,"end":4200,"food":[{"Count":2,"Type":3},{"Count":1,"Type":5}],"actions":["CRAFT|3^3","BUY|SLT"],"fish":"","countTowardsPortal":false,"aBoost":0,"sBoost":7}},)"
        R"({"class PondSessionClass":{"clientStart":1700,"start":4200,"end":0,"food":[],"actions":[],"fish":"1~0~0~0~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~1-0^0-0^0-0^0-0~0","countTowardsPortal":true,"aBoost":0,"sBoost":0}}])";
    const auto sessions = ParseTickSessions(json);
    ASSERT_EQ(sessions.size(), 2u);
    // An id is clientStart^start, so sessions of one client start differ by their start alone.
    EXPECT_EQ(sessions[0].Id(), "1700^0");
    EXPECT_EQ(sessions[1].Id(), "1700^4200");
    ASSERT_EQ(sessions[0].food.size(), 2u);
    EXPECT_EQ(sessions[0].food[0].type, 3);
    EXPECT_EQ(sessions[0].food[0].count, 2);
    EXPECT_EQ(sessions[0].actions, (std::vector<std::string>{"CRAFT|3^3", "BUY|SLT"}));
    EXPECT_EQ(sessions[0].sBoost, 7u);
    EXPECT_EQ(Koi::FromText(sessions[1].fish).fid, 1);
    // An element needs its "class PondSessionClass" wrapper and the fields inside it. An empty
    // array is valid and means no sessions.
    for (const std::string bad : {"", "{}", "[{}]", R"([{"class PondSessionClass":{"clientStart":1}}])"})
    {
        EXPECT_THROW(ParseTickSessions(bad), WireError) << bad;
    }
    EXPECT_TRUE(ParseTickSessions("[]").empty());
}

TEST(StandinWireText, VersionsCompareByNumber)
{
    EXPECT_LT(CompareVersions("1.14.2", "1.15.0"), 0);
    // Compared as text, "1.14.10" would sort before "1.14.2".
    EXPECT_GT(CompareVersions("1.14.10", "1.14.2"), 0);
    EXPECT_EQ(CompareVersions("1.14.2", "1.14.2"), 0);
    // A missing part counts as 0.
    EXPECT_EQ(CompareVersions("1.14", "1.14.0"), 0);
}

}  // namespace
}  // namespace standin
