/*
 * Feeds game start replies to the game and checks the state they leave in the game data.
 * CompleteReply() is the base, and Without() takes one key out, so a test can check the default,
 * put in a broken value or expect the load to fail. Start() runs a reply through the whole game,
 * while Data().Load() calls the loader alone. State stays in a game between loads, so tests that
 * check defaults build a new game first.
 */
#include "StateFixture.h"
#include "services/UserProfileClass.h"
#include "state/EggDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

namespace
{
using state_fixture::KoiJson;

// Created 1000 seconds before the reply's time "t" of 1000000. The same text serves for the egg
// list and for the newest egg.
const char* kEggJson =
    R"({"egid": 4, "triggerFishData": "1~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0",
        "partnerData": "2~2~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0", "created": 999000})";

// Two gifts joined by "|", each with four fields split by "_"; the second field of the second gift
// is empty. Reading and writing must give back this exact text.
const char* kInbox =
    "f12_345_1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2_999500|BVG__2~0~2~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~"
    "3-2_999600";

// Every key the game start data can carry.
URLVariables CompleteReply()
{
    // Koi 12 has the latest update, 700, but currentFishID names 13, so the two ways of choosing
    // the current koi give different results.
    JSONNode fish = JSONNode::array({KoiJson(11, 300), KoiJson(12, 700), KoiJson(13, 500)});
    URLVariables reply;
    reply.AddField("result", "ok");
    reply.AddField("t", "1000000");
    reply.AddField("flags", "65");
    reply.AddField("dp", "120");
    reply.AddField("pc", "45");
    reply.AddField("fishSlots", "3");
    reply.AddField("collection", R"(["0~3","5~F0F0F0F0"])");
    reply.AddField("dragons", R"(["7~1"])");
    reply.AddField("eggs", std::string("[") + kEggJson + "]");
    reply.AddField("newEgg", kEggJson);
    reply.AddField("fishList", fish.dump());
    reply.AddField("currentFishID", "13");
    reply.AddField("inboxData", kInbox);
    reply.AddField("FacebookUid", "fb77");
    reply.AddField("GooglePlayUid", "gp88");
    reply.AddField("friendsProfiles", R"([{"PlatformId": "fb1", "Uid": "f1"}, {"PlatformId": "", "Uid": "n2"}])");
    reply.AddField("achievements", "5");
    reply.AddField("lastAskPlayerRateUsTime", "990000");
    reply.AddField("created", "900000");
    reply.AddField("boostA", "2");
    reply.AddField("boostS", "3");
    reply.AddField("achievementsJustUnlocked", "4");
    reply.AddField("login", "3|1~0~1");
    return reply;
}

// A key can hold several values, and each one is copied, so a repeated key stays repeated. The
// reply passed in is left unchanged.
URLVariables Without(const URLVariables& inReply, const std::string& inKey)
{
    URLVariables copy;
    for (const auto& [key, values] : inReply.data)
    {
        if (key == inKey)
            continue;
        for (const auto& value : values)
            copy.AddField(key, value);
    }
    return copy;
}

class GameDataLoadTest : public StateTest
{
};

TEST_F(GameDataLoadTest, CompleteReply)
{
    int loadedEvents = 0;
    // Added before the first load, to show that this load raises no event.
    Data().EVENT_DATA_LOADED.Add([&](void*) { ++loadedEvents; });
    Start(CompleteReply());

    EXPECT_EQ(game->ServerTimeAtGameStart(), 1000000);
    EXPECT_EQ(Data().PreferenceFlags(), 65);
    EXPECT_EQ(Data().DragonPoints(), 120);
    EXPECT_EQ(Data().PremiumCurrency(), 45);
    EXPECT_EQ(Data().FishSlotCount(), 3);
    ASSERT_NE(Data().FishCollection(), nullptr);
    // An entry is an index and a hexadecimal value: "5~F0F0F0F0" sets number 5. The list has 100
    // numbers however few the reply names.
    EXPECT_EQ(Data().FishCollection()->size(), 100u);
    EXPECT_EQ((*Data().FishCollection())[0], 3u);
    EXPECT_EQ((*Data().FishCollection())[5], 0xF0F0F0F0u);
    EXPECT_EQ((*Data().DragonCollection())[7], 1u);
    ASSERT_EQ(Data().EggList()->size(), 1u);
    EXPECT_EQ(Data().EggList()->front()->Egid(), 4);
    EXPECT_EQ(Data().EggList()->front()->TriggerFish()->Fid(), 1);
    EXPECT_EQ(Data().NewEgg()->Created(), 999000);
    ASSERT_EQ(Data().FishList()->size(), 3u);
    // The named koi wins over koi 12 with its later update.
    EXPECT_EQ(Data().CurrentPondFish()->Fid(), 13);
    EXPECT_EQ(Data().Inbox().length(), 2);
    EXPECT_EQ(Data().Inbox().ToString(), kInbox);
    EXPECT_TRUE(Data().NewGift());
    EXPECT_EQ(Data().ServerFacebookUid(), "fb77");
    EXPECT_EQ(Data().ServerGameServicesUid(), "gp88");
    // A profile with an empty platform id is kept as well.
    ASSERT_EQ(Data().FriendsProfiles().size(), 2u);
    EXPECT_EQ(Data().FriendsProfiles()[0]->_uid, "f1");
    EXPECT_EQ(Data().FriendsProfiles()[0]->_platformId, "fb1");
    EXPECT_EQ(Data().Achievements(), 5);
    EXPECT_EQ(Data().LastAskPlayerRateUsTime(), 990000);
    EXPECT_EQ(Data().UserCreatedTime(), 900000);
    EXPECT_EQ(Data().BoostAgility(), 2);
    EXPECT_EQ(Data().BoostSpeed(), 3);
    // The value from the reply is kept apart from the recently unlocked achievements, which stay
    // at 0.
    EXPECT_EQ(Data().GameStartDataAchievements(), 4);
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked(), 0);
    EXPECT_EQ(Data().DailyRewards(), "3|1~0~1");
    // After a load the queues exist and are empty, while ClearAllData() leaves the session queue
    // null.
    EXPECT_TRUE(Data().SessionQueue()->empty());
    EXPECT_TRUE(Data().SentSessionQueue()->empty());
    EXPECT_TRUE(game->ReportedErrors().empty());
    EXPECT_EQ(loadedEvents, 0);

    // A later load raises the event; without "newEgg" the newest egg stays.
    Start(Without(CompleteReply(), "newEgg"));
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(Data().NewEgg()->Egid(), 4);
}

TEST_F(GameDataLoadTest, EachOptionalKeyMissing)
{
    struct Case
    {
        const char* key;
        std::function<void(GameDataClass&)> check;
    };
    // The defaults are not uniform: flags fall back to 3, a missing egg list is empty, but a
    // missing fish list is null. Without currentFishID the koi with the latest update, 12, is
    // chosen.
    const std::vector<Case> cases = {
        {"flags", [](GameDataClass& d) { EXPECT_EQ(d.PreferenceFlags(), 3); }},
        {"collection", [](GameDataClass& d) { EXPECT_EQ((*d.FishCollection())[0], 0u); }},
        {"dragons", [](GameDataClass& d) { EXPECT_EQ((*d.DragonCollection())[7], 0u); }},
        {"eggs", [](GameDataClass& d) { EXPECT_TRUE(d.EggList()->empty()); }},
        {"newEgg", [](GameDataClass& d) { EXPECT_EQ(d.NewEgg(), nullptr); }},
        {"fishList",
         [](GameDataClass& d)
         {
             EXPECT_EQ(d.FishList(), nullptr);
             EXPECT_EQ(d.CurrentPondFish(), nullptr);
         }},
        {"currentFishID", [](GameDataClass& d) { EXPECT_EQ(d.CurrentPondFish()->Fid(), 12); }},
        {"inboxData",
         [](GameDataClass& d)
         {
             EXPECT_EQ(d.Inbox().length(), 0);
             EXPECT_FALSE(d.NewGift());
         }},
        {"FacebookUid", [](GameDataClass& d) { EXPECT_EQ(d.ServerFacebookUid(), std::nullopt); }},
        {"GooglePlayUid", [](GameDataClass& d) { EXPECT_EQ(d.ServerGameServicesUid(), std::nullopt); }},
        {"friendsProfiles", [](GameDataClass& d) { EXPECT_TRUE(d.FriendsProfiles().empty()); }},
        {"achievements", [](GameDataClass& d) { EXPECT_EQ(d.Achievements(), 0); }},
        {"lastAskPlayerRateUsTime", [](GameDataClass& d) { EXPECT_EQ(d.LastAskPlayerRateUsTime(), 0); }},
        {"created", [](GameDataClass& d) { EXPECT_EQ(d.UserCreatedTime(), 0); }},
        {"boostA", [](GameDataClass& d) { EXPECT_EQ(d.BoostAgility(), 0); }},
        {"boostS", [](GameDataClass& d) { EXPECT_EQ(d.BoostSpeed(), 0); }},
        {"achievementsJustUnlocked", [](GameDataClass& d) { EXPECT_EQ(d.GameStartDataAchievements(), 0); }},
        {"login", [](GameDataClass& d) { EXPECT_EQ(d.DailyRewards(), std::nullopt); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // A new game for each key, because values can survive a load: without "newEgg" the earlier
        // egg would still be there.
        game = std::make_unique<GameClass>();
        Start(Without(CompleteReply(), c.key));
        c.check(Data());
        // A key from the rest of the reply, to show that one missing key does not stop the others
        // from loading.
        EXPECT_EQ(Data().PremiumCurrency(), 45);
        EXPECT_TRUE(game->ReportedErrors().empty());
    }

    // Without "t" the device's time stands in, with a silent error.
    game = std::make_unique<GameClass>();
    Start(Without(CompleteReply(), "t"));
    EXPECT_EQ(Errors(true),
              std::vector<std::string>{"ProcessGameStartData() did not receive a single time value 't'."});
    // The reply's own time is 1000000, so a value above 1500000000, a Unix time in 2017, can only
    // come from the device's clock.
    EXPECT_GT(game->ServerTimeAtGameStart(), 1500000000);
}

TEST_F(GameDataLoadTest, RequiredKeysAndMalformedEntriesFailTheLoad)
{
    // These three have no default: a missing key and a text that is no number both end in the same
    // exception.
    for (const char* key : {"dp", "pc", "fishSlots"})
    {
        EXPECT_THROW(Data().Load(Without(CompleteReply(), key)), RecordParseError) << key;
        URLVariables notNumber = Without(CompleteReply(), key);
        notNumber.AddField(key, "lots");
        EXPECT_THROW(Data().Load(notNumber), RecordParseError) << key;
    }
    struct Case
    {
        const char* key;
        const char* value;
    };
    // Indexes 100 and -1 lie just outside the 100 numbers, and XYZ is not hexadecimal. The others
    // are broken JSON, a number in place of an egg and a koi with nothing but its id.
    const Case cases[] = {
        {"collection", R"(["100~1"])"},
        {"collection", R"(["-1~1"])"},
        {"dragons", R"(["3~XYZ"])"},
        {"collection", "not json"},
        {"eggs", "[5]"},
        {"fishList", R"([{"fid": 1}])"},
    };
    for (const auto& c : cases)
    {
        URLVariables reply = Without(CompleteReply(), c.key);
        reply.AddField(c.key, c.value);
        EXPECT_ANY_THROW(Data().Load(reply)) << c.key << " " << c.value;
    }
    URLVariables twice = CompleteReply();
    // "pc" now holds both 45 and 9; the load must fail and not pick one of them.
    twice.AddField("pc", "9");
    EXPECT_ANY_THROW(Data().Load(twice));
}

TEST_F(GameDataLoadTest, BrokenEggsResetTheGameOnlyAfterTheLoad)
{
    // Eggs whose loud errors come while the egg list is being read or walked: the reset waits until
    // the load has returned, so nothing walks a cleared list.
    const std::string good = "2~2~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0";
    struct Case
    {
        const char* name;
        std::string egg;
        const char* error;
    };
    // The first egg has no partner text, so the error comes when its incubation time is asked for.
    // In the second, substr(2) cuts off the leading "2~" and leaves 13 of 14 fields, so the error
    // comes from reading the partner.
    const Case cases[] = {
        {"no partner", R"({"egid": 5, "triggerFishData": ")" + good + R"(", "created": 999000})",
         "get IncubationSeconds: _partner == null"},
        {"partner text of 13 fields",
         R"({"egid": 6, "triggerFishData": ")" + good + R"(", "partnerData": ")" + good.substr(2) +
             R"(", "created": 999000})",
         "Error GeneticsClass::InitialiseFromString incorrect number of elements"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Destroys the old game first; with the assignment alone, the new one would be built while
        // the old one still existed.
        game.reset();
        game = std::make_unique<GameClass>();
        URLVariables reply = Without(CompleteReply(), "eggs");
        // The broken egg sits between two good ones, so the loader has to carry on through the
        // list after the error.
        reply.AddField("eggs", std::string("[") + kEggJson + "," + c.egg + "," + kEggJson + "]");
        {
            // Holds the reset back until the closing brace. Inside the scope all three eggs are
            // still listed; once it ends, the reset has cleared the list and no request is left
            // open.
            GameClass::SafePointScope step(game.get());
            Start(reply);
            ASSERT_NE(Data().EggList(), nullptr);
            EXPECT_EQ(Data().EggList()->size(), 3u);
        }
        const auto loud = Errors(false);
        ASSERT_FALSE(loud.empty());
        // Only the first error is compared, as the same egg may report more than once.
        EXPECT_EQ(loud[0], c.error);
        EXPECT_EQ(Data().EggList(), nullptr);
        EXPECT_FALSE(game->ResetRequested());
    }
}

TEST_F(GameDataLoadTest, NegativePatternIndexOfAnEggParentIsAnIndexError)
{
    URLVariables reply = Without(CompleteReply(), "eggs");
    reply.AddField("eggs", R"([{"egid": 5, "triggerFishData": "1~-3~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0",
                                "partnerData": "2~2~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0",
                                "created": 999000}])");
    // Unlike the broken eggs above, a negative index reports a loud error and also throws out of
    // Start().
    EXPECT_THROW(Start(reply), RecordIndexError);
    EXPECT_EQ(Errors(false),
              std::vector<std::string>{"Error GeneticsClass::InitialiseFromString invalid skin pattern index. -3"});
}

TEST_F(GameDataLoadTest, FishListKeepsTheSlotsAndPicksTheCurrentKoi)
{
    // Builds a reply whose koi are numbered from 1 and take their update times from the list, so
    // {0, 7, 7} gives koi 2 and 3 the same time.
    auto reply = [](int slots, std::vector<int> lastUpdates, std::optional<int> current)
    {
        URLVariables r = MinimalReply(10, slots);
        JSONNode fish = JSONNode::array();
        for (size_t i = 0; i < lastUpdates.size(); ++i)
            fish.push_back(KoiJson(static_cast<int>(i + 1), lastUpdates[i]));
        // An entry that is a plain text must not make the load fail, whereas an object with
        // missing fields does.
        fish.push_back("not a koi");
        r.AddField("fishList", fish.dump());
        if (current)
            r.AddField("currentFishID", std::to_string(*current));
        return r;
    };
    // Five koi are sent, and the list is cut to the three slots. With 0 slots one koi is still
    // kept.
    Start(reply(3, {1, 2, 3, 4, 5}, std::nullopt));
    EXPECT_EQ(Data().FishList()->size(), 3u);
    Start(reply(0, {1, 2, 3, 4, 5}, std::nullopt));
    EXPECT_EQ(Data().FishList()->size(), 1u);

    // Koi 2 and 3 tie at 7 and the earlier one is taken. Id 9 is not in the list, so the same
    // choice is made again, while the known id 3 is followed.
    Start(reply(3, {0, 7, 7}, std::nullopt));
    EXPECT_EQ(Data().CurrentPondFish()->Fid(), 2);
    Start(reply(3, {0, 7, 7}, 9));
    EXPECT_EQ(Data().CurrentPondFish()->Fid(), 2);
    Start(reply(3, {0, 7, 7}, 3));
    EXPECT_EQ(Data().CurrentPondFish()->Fid(), 3);
    // With every update time at 0 the load leaves no current koi. UpdateCurrentFishIfNone() does
    // choose one, and here the last in the list.
    Start(reply(3, {0, 0, 0}, std::nullopt));
    EXPECT_EQ(Data().CurrentPondFish(), nullptr);
    Data().UpdateCurrentFishIfNone();
    EXPECT_EQ(Data().CurrentPondFish()->Fid(), 3);
}

TEST_F(GameDataLoadTest, SocialIdsAndSmallState)
{
    // All four spellings count as no id, and an empty login text likewise means no daily rewards.
    for (const char* none : {"NULL", "null", "", "Null"})
    {
        URLVariables reply = MinimalReply();
        reply.AddField("FacebookUid", none);
        reply.AddField("login", "");
        Start(reply);
        EXPECT_EQ(Data().ServerFacebookUid(), std::nullopt) << none;
        EXPECT_EQ(Data().DailyRewards(), std::nullopt);
    }

    int pearlEvents = 0;
    int pointEvents = 0;
    Data().EVENT_PREMIUM_CURRENCY_UPDATE.Add([&](void*) { ++pearlEvents; });
    Data().EVENT_DRAGON_POINTS_UPDATE.Add([&](void*) { ++pointEvents; });
    // The value is already 100, so no event is raised; only the change to 101 raises one. The
    // dragon points behave the same way.
    Data().PremiumCurrency(100);
    EXPECT_EQ(pearlEvents, 0);
    Data().PremiumCurrency(101);
    EXPECT_EQ(pearlEvents, 1);
    Data().DragonPoints(0);
    Data().DragonPoints(5);
    EXPECT_EQ(pointEvents, 1);

    // Flags: an unchanged bit records nothing; a change records the whole flag word.
    Data().SetFlag(true, 1);
    EXPECT_TRUE(Data().CurrentSession()->IsActionless());
    Data().SetFlag(false, 2);
    Data().SetFlag(true, 64);
    EXPECT_EQ(Data().CurrentSession()->Actions(), (std::vector<std::string>{"SET_USER_FLAGS|1", "SET_USER_FLAGS|65"}));
}

TEST_F(GameDataLoadTest, SlotsAndLastPlayedKoi)
{
    Start(MinimalReply(10, 2));
    // The three koi differ in their 12th field, 5, 9 and 9, which decides the last played one.
    auto a = GeneticsClass::MakeFromString("1~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~5~3-2~0");
    auto b = GeneticsClass::MakeFromString("2~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~9~3-2~0");
    auto c = GeneticsClass::MakeFromString("3~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~9~3-2~0");
    EXPECT_TRUE(Data().AddFishToSlots(a));
    EXPECT_TRUE(Data().AddFishToSlots(b));
    // Both slots are taken, so the koi is refused; it fits once the count is raised to 3.
    EXPECT_FALSE(Data().AddFishToSlots(c));
    Data().FishSlotCount(3);
    EXPECT_TRUE(Data().AddFishToSlots(c));
    // b and c tie at 9 and the later one in the list wins. The argument names a koi to leave out,
    // so passing c gives b.
    EXPECT_EQ(Data().GetLastPlayedFish(nullptr), c);
    EXPECT_EQ(Data().GetLastPlayedFish(c.get()), b);
    EXPECT_EQ(Data().GetFish(2), b);
    EXPECT_EQ(Data().GetFish(4), nullptr);
    Data().RemoveFishFromSlots(b.get());
    EXPECT_EQ(Data().FishList()->size(), 2u);

    // Clearing leaves the fish list and the session queue null, not empty, and the slot count goes
    // from 3 back to 2. GetLastPlayedFish() must cope with the null list.
    Data().ClearAllData(false);
    EXPECT_EQ(Data().FishList(), nullptr);
    EXPECT_EQ(Data().FishSlotCount(), 2);
    EXPECT_EQ(Data().SessionQueue(), nullptr);
    EXPECT_EQ(Data().GetLastPlayedFish(nullptr), nullptr);
}
}  // namespace
