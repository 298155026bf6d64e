/*
 * Covers the koi record: reading it from text or server JSON, writing it back, and the rules on
 * its numbers. Parsing splits bad input three ways: some values are reported and kept, some are
 * corrected with a silent report, and the rest throw. Experience drives the level, the progress
 * and the gain events, so the level table is tested at its edges before the events that rely on
 * it. Default names are built from the same pattern and colour indices that the record stores.
 */
#include "StateFixture.h"
#include "state/FishNamesClass.h"
#include "state/GeneticsClass.h"

#include <limits>

namespace
{
const char* kLevel1Gems = "1-0^0-4^0-0^0-3^0-1^0-0";

class GeneticsTest : public StateTest
{
};

TEST_F(GeneticsTest, FullAndShortTextsRoundTripByteForByte)
{
    struct Case
    {
        const char* text;
        bool full;
    };
    // A full text has 14 fields: fid first, ascension last. The short text has the 12 fields
    // between them. The values of 4294967295 are the largest that fit 32 unsigned bits and would
    // be lost in a signed field.
    const Case cases[] = {
        {"5~3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~0~1000~1-0^0-4^0-0^0-3^0-1^0-0~1", true},
        {"77~11~3~0~0^10^0~4^6^6~0^0^4294967295~0^10^10~420987~100~4294967295~4294967295~3-2~0", true},
        {"0~0~0~7~4^4^4~0^10^0~0^0^0~0^0^0~0~100~0~0~2-1^0-0^0-2~0", true},
        {"3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~0~1000~1-0^0-4^0-0^0-3^0-1^0-0", false},
        {"11~2~4~1^9^1~1^9^9~7^0^9~1^9^5~10044~100~12~99~3-0^0-0", false},
    };
    for (const auto& c : cases)
    {
        auto koi = GeneticsClass::MakeFromString(c.text);
        EXPECT_EQ(c.full ? koi->ToFullString() : koi->ToSubString(), c.text);
    }
    // Valid texts must also pass without any report, since a bad index would be reported while the
    // text still round-trips.
    EXPECT_TRUE(game->ReportedErrors().empty());
}

TEST_F(GeneticsTest, FullTextFieldsReadIntoTheRecord)
{
    auto koi = GeneticsClass::MakeFromString("5~3~1~6~2^8^5~0^10^3~120^0^0~1^9^4~38~100~7~1000~" +
                                             std::string(kLevel1Gems) + "~1");
    EXPECT_EQ(koi->Fid(), 5);
    EXPECT_EQ(koi->SkinPatternIndex(), 3);
    EXPECT_EQ(koi->ColourBaseIndex(), 1);
    EXPECT_EQ(koi->ColourSpotIndex(), 6);
    EXPECT_TRUE(GeneticsClass::IsRareColour(koi->ColourSpotIndex()));
    EXPECT_EQ(koi->SpeedAttribute().Base(), 2);
    EXPECT_EQ(koi->SpeedAttribute().Cap(), 8);
    EXPECT_EQ(koi->SpeedAttribute().Value(), 5);
    // The first part of the boost field is agility and the last is speed.
    EXPECT_EQ(koi->GetBoostSeconds(GeneticsClass::eAgility), 120u);
    EXPECT_EQ(koi->GetBoostSeconds(GeneticsClass::eSpeed), 0u);
    EXPECT_EQ(koi->IntelligenceAttribute().toData(), "1^9^4");
    EXPECT_EQ(koi->Xp(), 38);
    EXPECT_EQ(koi->Level(), 1);
    EXPECT_EQ(koi->GiftCount(), 7u);
    EXPECT_EQ(koi->LastUpdate(), 1000u);
    // The text has one time stamp, which fills both values. A koi built from JSON fills only
    // LastUpdate.
    EXPECT_EQ(koi->LastClientUpdate(), 1000u);
    EXPECT_TRUE(koi->Ascended());
    EXPECT_EQ(koi->SVR_gems(), kLevel1Gems);
    EXPECT_EQ(koi->ColourSpot(), GeneticsClass::SPOT_COLOURS[6]);

    // The short text of the same koi reads back without fid and ascension.
    auto copy = GeneticsClass::MakeFromString(koi->ToSubString());
    // What the short text does not carry falls back to 0 and false, so a koi read from it has lost
    // its identity.
    EXPECT_EQ(copy->Fid(), 0);
    EXPECT_FALSE(copy->Ascended());
    EXPECT_EQ(copy->ToSubString(), koi->ToSubString());
}

TEST_F(GeneticsTest, AttributeAndBoostFields)
{
    struct Case
    {
        // The attribute goes into the speed field and the boosts into the boost field of an
        // otherwise fixed short text. The expected output shows that corrections are written back,
        // not just applied when read.
        const char* attribute;
        const char* boosts;
        int base, cap, value;
        unsigned agility, speed;
        const char* written;
        const char* writtenBoosts;
    };
    const Case cases[] = {
        {"2^8^5", "120^0^30", 2, 8, 5, 120, 30, "2^8^5", "120^0^30"},
        {"2^8^12", "0^9^7", 2, 8, 8, 0, 7, "2^8^8", "0^0^7"},  // value lowered to the cap; middle part ignored
        {"2^8^1", "5^0^0", 2, 8, 2, 5, 0, "2^8^2", "5^0^0"},   // value raised to the base
        {"5^3^4", "0^0^0", 5, 3, 5, 0, 0, "5^3^5", "0^0^0"},   // a base above the cap wins
        {"-3^-1^-2", "0^0^0", -3, -1, -2, 0, 0, "-3^-1^-2", "0^0^0"},
    };
    for (const auto& c : cases)
    {
        const std::string text = std::string("1~0~0~") + c.attribute + "~0^10^0~" + c.boosts + "~0^10^0~0~100~0~0~3-2";
        auto koi = GeneticsClass::MakeFromString(text);
        EXPECT_EQ(koi->SpeedAttribute().Base(), c.base) << text;
        EXPECT_EQ(koi->SpeedAttribute().Cap(), c.cap) << text;
        EXPECT_EQ(koi->SpeedAttribute().Value(), c.value) << text;
        EXPECT_EQ(koi->GetBoostSeconds(GeneticsClass::eAgility), c.agility) << text;
        EXPECT_EQ(koi->GetBoostSeconds(GeneticsClass::eSpeed), c.speed) << text;
        EXPECT_EQ(koi->ToSubString(),
                  std::string("1~0~0~") + c.written + "~0^10^0~" + c.writtenBoosts + "~0^10^0~0~100~0~0~3-2");
    }

    Attribute attribute(2, 8, 0);
    // The setter applies the same limits as the parser: 12 is lowered to the cap 8, and 1 is
    // raised to the base 2.
    attribute.Value(12);
    EXPECT_EQ(attribute.Value(), 8);
    attribute.Value(1);
    EXPECT_EQ(attribute.Value(), 2);
    EXPECT_FLOAT_EQ(Attribute(0, 10, 5).GetGameValue(GeneticsClass::MIN_VELOCITY, GeneticsClass::MAX_VELOCITY), 117.5f);
}

TEST_F(GeneticsTest, MalformedTextsAreReportedOrRefused)
{
    // Supplies the three attributes and the boosts, so a case spells out the three indices before
    // it and the five fields after it, 12 in all.
    const std::string rest = "~0^10^0~0^10^0~0^0^0~0^10^0~";
    struct Case
    {
        std::string text;
        std::vector<std::string> loud;
        std::vector<std::string> silent;
    };
    const std::vector<Case> cases = {
        {"1~0~0" + rest + "0~100~0~0~3-2~1",
         {"Error GeneticsClass::InitialiseFromString incorrect number of elements"},
         {}},
        {"12~0~0" + rest + "0~100~0~0~3-2",
         {"Error GeneticsClass::InitialiseFromString invalid skin pattern index. 12"},
         {}},
        {"-1~0~0" + rest + "0~100~0~0~3-2",
         {"Error GeneticsClass::InitialiseFromString invalid skin pattern index. -1"},
         {}},
        {"1~4~0" + rest + "0~100~0~0~3-2",
         {"Error GeneticsClass::InitialiseFromString invalid colour base index. 4"},
         {}},
        {"1~0~8" + rest + "0~100~0~0~3-2",
         {"Error GeneticsClass::InitialiseFromString invalid colour spot index8"},
         {}},
        {"1~0~-2" + rest + "0~100~0~0~3-2",
         {"Error GeneticsClass::InitialiseFromString invalid colour spot index-2"},
         {}},
        {"1~0~0" + rest + "-5~100~-2~0~3-2", {}, {"", ""}},
    };
    for (const auto& c : cases)
    {
        // A new root for each case starts with an empty error list, so the comparison sees only
        // this text's reports. It needs the pond and gems data again, because parsing the gems
        // field checks it against them.
        game = std::make_unique<GameClass>();
        game->SetPondData(state_fixture::PondData());
        game->SetGemsData(state_fixture::GemsData());
        GeneticsClass koi;
        koi.InitialiseFromString(c.text);
        // These texts do not throw: an error is reported and the koi stays usable. The last case
        // gives two silent reports, one for the negative experience and one for the negative gift
        // count.
        EXPECT_EQ(Errors(false), c.loud) << c.text;
        EXPECT_EQ(Errors(true), c.silent) << c.text;
    }

    // The 13-field text reads as the first 12 fields; negative counts read as 0.
    auto thirteen = GeneticsClass::MakeFromString("1~0~0" + rest + "0~100~0~0~3-2~1");
    EXPECT_EQ(thirteen->Fid(), 0);
    EXPECT_FALSE(thirteen->Ascended());
    auto negative = GeneticsClass::MakeFromString("1~0~0" + rest + "-5~100~-2~0~3-2");
    EXPECT_EQ(negative->Xp(), 0);
    EXPECT_EQ(negative->GiftCount(), 0u);

    // A bad colour is kept as read, and every later use of it is checked.
    auto badColour = GeneticsClass::MakeFromString("1~4~9" + rest + "0~100~0~0~3-2");
    EXPECT_EQ(badColour->ColourBaseIndex(), 4);
    EXPECT_THROW(badColour->ColourBase(), RecordIndexError);
    EXPECT_THROW(badColour->ColourSpot(), RecordIndexError);
    // The default name is built from the colours, so it fails for the same bad index.
    EXPECT_THROW(badColour->DisplayDefaultName(), RecordIndexError);

    // Unlike the texts above, which are reported and still read, these make construction throw, so
    // the caller gets no koi at all.
    const std::vector<std::string> refused = {
        "1~0~0" + rest + "0~100~0~0",                    // fewer than 12 fields
        "x~0~0" + rest + "0~100~0~0~3-2",                // not a number
        "1~0~0~0^10~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2",  // attribute of two parts
        "1~0~0~0^10^0~0^10^0~0^0~0^10^0~0~100~0~0~3-2",  // boosts of two parts
        "1~0~0" + rest + "0~100~0~-1~3-2",               // negative time stamp
        "1~0~0" + rest + "0~100~0~0~7-0",                // a level the gems data lacks
        "1~0~0" + rest + "0~100~0~0~1-0^5-0",            // a choice outside the ingredient's ids
    };
    for (const auto& text : refused)
        EXPECT_ANY_THROW(GeneticsClass::MakeFromString(text)) << text;
}

TEST_F(GeneticsTest, LevelTableAtItsBoundaries)
{
    // Level 2 starts at 39 although MinXpFromLevel(2) is 38: the minimum is the last value of the
    // level below, and the new level needs one more. In the same way 441 is still level 3 and 442
    // is level 4.
    const std::pair<int, int> xpToLevel[] = {{0, 1},     {38, 1},     {39, 2},      {441, 3},    {442, 4},
                                             {10043, 9}, {10044, 10}, {420986, 29}, {420987, 30}};
    for (auto [xp, level] : xpToLevel)
        EXPECT_EQ(GeneticsClass::LevelFromXp(xp), level) << xp;
    const std::pair<int, int> minXp[] = {{1, 0}, {2, 38}, {4, 441}, {10, 10043}, {30, 420986}};
    for (auto [level, xp] : minXp)
        EXPECT_EQ(GeneticsClass::MinXpFromLevel(level), xp) << level;

    // No ceiling: levels go on past 30, and the largest experience has a level.
    EXPECT_EQ(GeneticsClass::LevelFromXp(GeneticsClass::MinXpFromLevel(31) + 100), 31);
    EXPECT_EQ(GeneticsClass::LevelFromXp(GeneticsClass::MinXpFromLevel(45) + 1000), 45);
    // The table has to end for any experience value, so the largest 32-bit number must give a
    // level without overflowing on the way.
    EXPECT_GT(GeneticsClass::LevelFromXp(std::numeric_limits<int32_t>::max()), 300);
    // The minimum for a level far out of reach stops at the largest 32-bit value and does not wrap
    // to a negative number.
    EXPECT_EQ(GeneticsClass::MinXpFromLevel(100000), std::numeric_limits<int32_t>::max());
}

TEST_F(GeneticsTest, ExperienceEvents)
{
    GeneticsClass koi;
    // The experience is set before the handlers are added, so only the gains below are recorded.
    koi.SVR_xp("10");
    std::vector<std::string> events;
    koi.EVENT_LEVEL_GAINED.Add([&](void*) { events.push_back("level"); });
    koi.EVENT_MID_LEVEL_GAINED.Add([&](void*) { events.push_back("mid"); });
    koi.EVENT_XP_GAINED.Add([&](void*) { events.push_back("xp"); });

    koi.GainXp(10);  // 20 passes the middle of level 1 (19)
    EXPECT_EQ(events, (std::vector<std::string>{"mid", "xp"}));
    events.clear();
    // At 21 the middle has already been passed, so the mid-level event is not raised again.
    koi.GainXp(1);
    EXPECT_EQ(events, (std::vector<std::string>{"xp"}));
    events.clear();
    koi.GainXp(421);  // to 442: two levels at once
    // From 21 to 442 the koi goes from level 1 to level 4, yet there is one level event, and it
    // replaces both the mid-level and the plain experience event.
    EXPECT_EQ(events, (std::vector<std::string>{"level"}));
    EXPECT_EQ(koi.Level(), 4);
    // Progress is measured from the level's minimum: 442 - 441 = 1, divided by the distance to the
    // minimum of level 5.
    EXPECT_FLOAT_EQ(koi.xpProgressToNextLevel(), 1.0f / static_cast<float>(GeneticsClass::MinXpFromLevel(5) - 441));

    koi.GainXp(std::numeric_limits<int32_t>::max());
    // Adding the largest value to 442 would overflow, so the experience stops at the maximum.
    EXPECT_EQ(koi.Xp(), std::numeric_limits<int32_t>::max());
    // At that limit the next level's minimum may be capped too, so the fraction is checked to stay
    // between 0 and 1.
    EXPECT_GE(koi.xpProgressToNextLevel(), 0.0f);
    EXPECT_LE(koi.xpProgressToNextLevel(), 1.0f);
}

TEST_F(GeneticsTest, BoostsAndJsonKoi)
{
    auto json = state_fixture::KoiJson(9, 500);
    json["alt_name"] = "S29p";
    json["xp"] = -40;
    GeneticsClass koi(json);
    EXPECT_EQ(koi.Fid(), 9);
    // The name is kept in two forms: AltName gives the readable one, SVR_alt_name the text as the
    // server sent it.
    EXPECT_EQ(koi.AltName(), "Koi");
    EXPECT_EQ(koi.DisplayName(), "Koi");
    EXPECT_EQ(koi.SVR_alt_name(), "S29p");
    EXPECT_EQ(koi.Xp(), 0);
    EXPECT_EQ(koi.Level(), 1);
    // The negative experience is read as 0 and leaves one silent report with an empty message.
    EXPECT_EQ(Errors(true), std::vector<std::string>{""});
    EXPECT_EQ(koi.GetBoostSeconds(GeneticsClass::eAgility), 120u);
    EXPECT_EQ(koi.GetBoostSeconds(GeneticsClass::eSpeed), 30u);
    EXPECT_EQ(koi.LastUpdate(), 500u);
    EXPECT_EQ(koi.LastClientUpdate(), 0u);
    EXPECT_EQ(koi.UnspentAttributePoints(), 1 - koi.AttributePointsSpent());

    koi.ModifyBoostSeconds(GeneticsClass::eSpeed, -500);
    // Boost seconds are unsigned, so 30 - 500 has to stop at 0; wrapping would give a huge boost.
    EXPECT_EQ(koi.GetBoostSeconds(GeneticsClass::eSpeed), 0u);
    koi.ModifyBoostSeconds(GeneticsClass::eIntelligence, 10);
    // Intelligence has no boost, so the added 10 seconds are ignored.
    EXPECT_EQ(koi.GetBoostSeconds(GeneticsClass::eIntelligence), 0u);
    koi.ModifyBoostSeconds(GeneticsClass::eAgility, 60);
    EXPECT_EQ(koi.GetBoostSeconds(GeneticsClass::eAgility), 180u);

    json.erase("alt_name");
    GeneticsClass unnamed(json);
    // Without a name of its own the koi shows the default one, made from its pattern and colours.
    EXPECT_EQ(unnamed.DisplayName(), "Shiniro Sanke");
}

// Numbers of a koi object from the server are taken whole when they fit their field and refused when
// they do not, never clamped or wrapped into another value.
TEST_F(GeneticsTest, JsonKoiNumbersFitTheirFieldsOrAreRefused)
{
    auto json = state_fixture::KoiJson(9, 500);
    // This is above the signed 32-bit maximum of 2147483647 but fits the unsigned field. The next
    // two show that a number in a string and a double without a fraction are accepted as well.
    json["lastUpdate"] = 3000000000u;
    json["giftCount"] = "4000000000";
    json["fid"] = 12.0;
    GeneticsClass koi(json);
    EXPECT_EQ(koi.LastUpdate(), 3000000000u);
    EXPECT_EQ(koi.GiftCount(), 4000000000u);
    EXPECT_EQ(koi.Fid(), 12);
    struct Case
    {
        const char* key;
        JSONNode value;
    };
    // Several values miss their field by exactly one: 2147483648 and -2147483649 for signed
    // fields, 4294967296 for an unsigned one. The others are far too large, not whole, not a
    // number or of the wrong JSON type.
    const std::vector<Case> cases = {
        {"fid", 1e300},
        {"fid", 2147483648LL},
        {"skin", -2147483649LL},
        {"xp", "99999999999"},
        {"colour", 1.5},
        {"spot", "abc"},
        {"lastUpdate", 4294967296LL},
        {"giftCount", -1e300},
        {"ascended", JSONNode::array()},
    };
    for (const auto& c : cases)
    {
        // Each case changes one field of a fresh valid koi, so the exception can only come from
        // that field.
        auto bad = state_fixture::KoiJson(9, 500);
        bad[c.key] = c.value;
        EXPECT_THROW(GeneticsClass{bad}, RecordParseError) << c.key << " " << c.value.dump();
    }
}

TEST_F(GeneticsTest, MadeUpKoi)
{
    auto fake = GeneticsClass::MakeFake();
    EXPECT_EQ(fake->Xp(), 5000);
    EXPECT_EQ(fake->Level(), GeneticsClass::LevelFromXp(5000));
    EXPECT_EQ(fake->SVR_gems(), "1-0^0-0^0-0^0-0^0-0^0-0");
    // Each roll seeds a fresh generator with the same game time.
    EXPECT_EQ(fake->SpeedAttribute().toData(), fake->AgilityAttribute().toData());
    EXPECT_EQ(fake->SpeedAttribute().toData(), fake->IntelligenceAttribute().toData());
    EXPECT_GE(fake->SpeedAttribute().Base(), 0);
    EXPECT_LE(fake->SpeedAttribute().Base(), 4);
    // With a base of at most 4 and a cap of at least 6, a rolled attribute has room to grow.
    EXPECT_GE(fake->SpeedAttribute().Cap(), 6);

    auto parent = GeneticsClass::MakeFirstParent(1, 2);
    EXPECT_EQ(parent->Fid(), 1);
    EXPECT_EQ(parent->ColourBaseIndex(), 2);
    // The second argument sets both colours, so a first parent has the same index for base and
    // spot.
    EXPECT_EQ(parent->ColourSpotIndex(), 2);
    EXPECT_EQ(parent->PortalLevel(), 1);
}

TEST_F(GeneticsTest, DefaultNames)
{
    // The arguments are pattern, base colour and spot colour. The colours decide the first word
    // and the pattern the second.
    EXPECT_EQ(FishNamesClass::Name(3, 1, 3), "Kikuro Utsuri");
    EXPECT_EQ(FishNamesClass::Name(0, 0, 0), "Shishiro Kohaku");
    EXPECT_EQ(FishNamesClass::Name("1~0~1"), "Shiniro Sanke");
    EXPECT_EQ(FishNamesClass::Name(12, 0, 0), "Shishiro ???");
    EXPECT_EQ(FishNamesClass::Name("10"), "???");
    EXPECT_EQ(FishNamesClass::Name("1~2"), "???");
    EXPECT_EQ(Errors(true), (std::vector<std::string>{"Invalid inPatternIndex(= 12) supplied to PatternName()",
                                                      "Invalid inPatternString(= 10) supplied to PatternName()",
                                                      "Invalid inPatternString(= 1~2) supplied to PatternName()"}));
    // A bad colour index throws where a bad pattern is only reported, so callers cannot count on
    // always getting a name back.
    EXPECT_THROW(FishNamesClass::Name(0, 4, 0), RecordIndexError);
    EXPECT_THROW(FishNamesClass::Name("1~x~0"), RecordParseError);
}
}  // namespace
