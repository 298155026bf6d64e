/*
 * Plays through the game rules over HTTP and checks what the server replies, stores and reads back
 * after a restart. SetUp writes small tables for prey, prices and gem recipes, and the expected
 * numbers in the tests are worked out from them. A test starts a server in Rules mode, creates
 * players with StartData and then sends ticks or commands, each player counting its own sequence
 * numbers. EditPlayer and SetNow set up states that would take long to reach by play. The gift
 * limits are the exception: they are checked by calling GiftRefusal directly, without a server.
 */
#include "StandinFixture.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>

namespace standin::test
{
namespace
{

std::string Value(const std::string& inReply, const std::string& inKey)
{
    return Find(ParseReply(inReply), inKey).value_or("<none>");
}

class StandinRules : public StandinTest
{
protected:
    void SetUp() override
    {
        // Creates the content folder that the tables below are written into.
        StandinTest::SetUp();
        WriteFile(_content / "data/PondData.json",
                  R"({"prey":[{"id":3,"xp":5},{"id":4,"xp":1}],"numberOfSkinPatterns":2})");
        // A price can be a list with one entry per step. The third slot costs 30, the third entry
        // of SLT, since a new player already has two.
        WriteFile(_content / "data/ItemData.json",
                  R"({"items":[{"id":"SLT","price":"10,20,30"},{"id":"NKO","price":15},{"id":"BS2","price":4}]})");
        // Level 1 has three ingredients over its two recipes and level 2 has one. A koi's gems
        // text holds a leading part and one part per ingredient, so it has four parts at level 1
        // and two at level 2.
        WriteFile(
            _content / "data/GemsData.json",
            R"({"1":[{"first":{"type":"prey","id":[3,4],"count":2},"result":{"type":"gem","id":[4]}},)"
            R"({"first":{"type":"gem","id":[4]},"second":{"type":"prey","id":[1],"count":1},"result":{"type":"portal","id":[1]}}],)"
            R"("2":[{"first":{"type":"prey","id":[7],"count":3},"result":{"type":"portal","id":[2]}}]})");
    }
    // Copies only the four fields the tests compare; the others keep the defaults of Koi. A reply
    // without a fishList makes the JSON parser throw, which fails the test.
    std::vector<Koi> FishList(const std::string& inStartData)
    {
        std::vector<Koi> out;
        for (const auto& j : nlohmann::json::parse(Value(inStartData, "fishList")))
        {
            Koi koi;
            koi.fid = j["fid"];
            koi.xp = j["xp"];
            koi.gems = j["gems"];
            koi.pattern = j["skin"];
            out.push_back(koi);
        }
        return out;
    }
};

TEST_F(StandinRules, NewPlayerGetsTwoSlotsAndOneFreshKoi)
{
    StartServer(Mode::Rules);
    const auto start = StartData(0).body;
    EXPECT_EQ(Value(start, "result"), "ok_newUser");
    EXPECT_EQ(Value(start, "fishSlots"), "2");
    const auto fish = FishList(start);
    ASSERT_EQ(fish.size(), 1u);
    const auto first = nlohmann::json::parse(Value(start, "fishList"))[0];
    // The collection holds a bit mask per pattern, with the bit at spot + colour * 8. A koi with
    // spot 1 and colour 2 sets bit 17, which is written as 131072.
    EXPECT_EQ(Value(start, "collection"),
              "[\"" + std::to_string(fish[0].pattern) + "~" +
                  std::to_string(1u << (first["spot"].get<int>() + first["colour"].get<int>() * 8)) + "\"]");
    EXPECT_EQ(fish[0].fid, 1);
    EXPECT_EQ(fish[0].xp, 0);
    // One choice per ingredient of the first portal level's recipes.
    EXPECT_EQ(Split(fish[0].gems, '^').size(), 4u);
    EXPECT_EQ(Split(fish[0].gems, '^')[0], "1-0");
    EXPECT_EQ(Value(StartData(1).body, "result"), "ok");
}

TEST_F(StandinRules, NewPlayersFirstKoiIsDrawnFromTheNormalPatternsAndCommonColoursAlikeOnEveryRun)
{
    // Overwrites the table from SetUp before the server starts. With six patterns and the first
    // collector's pattern at 4, the normal ones are 0 to 3.
    WriteFile(_content / "data/PondData.json", R"({"numberOfSkinPatterns":6,"firstCollectorsSkinIndex":4})");
    const auto firstKoi = [this](const std::string& inUid)
    {
        const auto koi = nlohmann::json::parse(Value(StartData(0, inUid).body, "fishList"))[0];
        // No attribute point is spent at level 1.
        for (const char* attribute : {"maxVelocity", "agilityBonus", "intelligence"})
        {
            // An attribute is a text of parts such as 0^10^0, of which the first and the last have
            // to match here. The middle one is not checked.
            const auto parts = Split(koi[attribute].get<std::string>(), '^');
            EXPECT_EQ(parts.front(), parts.back()) << attribute;
        }
        return std::array<int, 3>{koi["skin"].get<int>(), koi["colour"].get<int>(), koi["spot"].get<int>()};
    };
    StartServer(Mode::Rules);
    std::set<std::array<int, 3>> drawn;
    std::vector<std::array<int, 3>> firstRun;
    for (int i = 0; i < 12; ++i)
    {
        const auto koi = firstKoi("player" + std::to_string(i));
        EXPECT_LT(koi[0], 4) << "no collector's pattern";
        EXPECT_LE(koi[1], 3);
        EXPECT_LE(koi[2], 3) << "no rare spot colour";
        drawn.insert(koi);
        firstRun.push_back(koi);
    }
    // Twelve players have to show at least four different koi. This guards against a draw that is
    // repeatable only because it is constant.
    EXPECT_GT(drawn.size(), 3u) << "new players do not all get the same koi";

    // A new server with no saved players draws the same koi for the same players.
    _server->Stop();
    // The server is stopped and destroyed before its folder is emptied, so the second run starts
    // with no record in memory or on disk.
    _server.reset();
    std::filesystem::remove_all(_state);
    std::filesystem::create_directories(_state);
    StartServer(Mode::Rules);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(firstKoi("player" + std::to_string(i)), firstRun[static_cast<std::size_t>(i)]);
}

TEST_F(StandinRules, PlayIsKeptAcrossRestarts)
{
    Server& first = StartServer(Mode::Rules);
    const std::string startText = Value(StartData(0).body, "fishList");
    const auto koi = nlohmann::json::parse(startText)[0];
    // Built from the attributes and gems in the start data, so the session reports the same koi
    // the server handed out, with fid 1 in front.
    const std::string fish =
        "1~0~0~0~" + koi["maxVelocity"].get<std::string>() + "~" + koi["agilityBonus"].get<std::string>() + "~0^0^0~" +
        koi["intelligence"].get<std::string>() + "~0~100~0~0~" + koi["gems"].get<std::string>() + "~0";
    // Covers several rules in one session: prey 3 is in the table, prey 9 is not, and the actions
    // buy a slot, boosts and a koi and mate the fish. The order matters to nothing but the replies
    // checked below.
    const auto session = SessionJson(1700, 0, 5000, R"([{"Count":2,"Type":3},{"Count":3,"Type":9}])",
                                     R"(["BUY|SLT","BUY|BS2","MATE|1","BUY|NKO|1"])", fish);
    const auto reply = Tick(1, "[" + session + "]").body;
    EXPECT_EQ(Value(reply, "sessions"), "1700^0");
    const auto mate = Split(Value(reply, "MATE"), '|');
    ASSERT_EQ(mate.size(), 5u);
    EXPECT_EQ(mate[0], "1");
    EXPECT_EQ(mate[2], "1");
    EXPECT_EQ(Koi::FromText(mate[3]).fid, 1);
    const auto inbox = Value(reply, "inboxData");
    // The koi bought with NKO arrives in the inbox and not in the pond. The empty sender tells it
    // from a gift.
    const InboxItem bought = InboxItem::FromText(inbox);
    EXPECT_EQ(bought.koi.pattern, 1);
    EXPECT_EQ(bought.senderUid, "");
    // Applied once: the same session again changes nothing.
    Tick(2, "[" + session + "]");
    // The files are looked at only after the stop. No .tmp file may be left next to the finished
    // record.
    first.Stop();
    EXPECT_FALSE(std::filesystem::exists(_state / "player_64657669636531.json.tmp"));
    ASSERT_TRUE(std::filesystem::exists(_state / "player_64657669636531.json"));

    Server& second = StartServer(Mode::Rules);
    const auto again = StartData(0).body;
    EXPECT_EQ(Value(again, "result"), "ok");
    EXPECT_EQ(Value(again, "seqReset"), "3");  // the numbers go on where they stopped
    EXPECT_EQ(Value(again, "fishSlots"), "3");
    // A new player has 100 pearls. The third slot takes 30, BS2 takes 4 and NKO takes 15, which
    // leaves 51; applying the resent session too would have charged again.
    EXPECT_EQ(Value(again, "pc"), std::to_string(100 - 30 - 4 - 15));
    EXPECT_EQ(Value(again, "boostS"), "3");
    EXPECT_EQ(FishList(again)[0].xp, 2 * 5 + 3 * 1);  // prey without a table entry count one point
    const auto eggs = nlohmann::json::parse(Value(again, "eggs"));
    ASSERT_EQ(eggs.size(), 1u);
    EXPECT_EQ(eggs[0]["egid"], 1);
    EXPECT_EQ(Value(again, "inboxData"), inbox);

    // Hatching gives a koi, claiming the bought koi gives another; then the slots are full.
    const auto later = Tick(4, "[" + SessionJson(1800, 0, 10, "[]", R"(["HATCH|1"])") + "]").body;
    const auto hatched = Split(Value(later, "EGG"), '|');
    ASSERT_EQ(hatched.size(), 2u);
    EXPECT_EQ(hatched[0], "1");
    EXPECT_EQ(Koi::FromText(hatched[1]).fid, 2);
    const auto claim =
        Tick(5, "[" + SessionJson(1800, 10, 20, "[]", "[\"CLAIM_INBOX_ITEM|" + inbox + "\"]") + "]").body;
    // Only the front of the reply is compared, as the rest depends on the koi that was drawn.
    EXPECT_EQ(Value(claim, "CLAIM_FISH").rfind("SLOTS|3~1~", 0), 0u) << claim;
    EXPECT_EQ(Value(claim, "inboxData"), "");
    const auto full = Tick(6, "[" + SessionJson(1800, 20, 30, "[]", "[\"CLAIM_INBOX_ITEM|" + inbox + "\"]") + "]").body;
    EXPECT_EQ(Value(full, "CLAIM_FISH"), "failed");
    EXPECT_EQ(second.Player("device1")->fish.size(), 3u);
}

// The reply names fid 1 and the new gems text. That text has two parts because level 2 has a
// single recipe with one ingredient, while the level 1 text sent in has four.
TEST_F(StandinRules, OpeningThePortalMovesToTheNextLevel)
{
    StartServer(Mode::Rules);
    StartData(0);
    const auto reply = Tick(1, "[" +
                                   SessionJson(1, 0, 10, "[]", R"(["OPEN_PORTAL"])",
                                               "1~0~0~0~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~1-1^0-2^0-1^0-0~0") +
                                   "]")
                           .body;
    EXPECT_EQ(Value(reply, "GEMS"), "1|2-0^0-0");
}

TEST_F(StandinRules, GiftsReachTheFriendsInboxAndGamesAreFoundBySocialId)
{
    // Giver and friend count their numbers separately, so both can send a number 1. A refused gift
    // still uses up its number, which is why the three attempts carry 1, 2 and 3.
    Server& server = StartServer(Mode::Rules);
    StartData(0, "giver");
    StartData(0, "friend");
    Tick(1, "[" + SessionJson(1, 0, 1, "[]", R"(["SET_FACEBOOK_ID|77"])") + "]", "friend");
    EXPECT_EQ(Command("SendGiftRequest", {{"var4", "78"}, {"var5", "1"}, {"clientVersion", "1.14.2"}}, 1, "giver").body,
              "result=ok_fail_friendNotFound&seq=1");
    // A player who is no friend of the giver gets nothing.
    EXPECT_EQ(Command("SendGiftRequest", {{"var4", "77"}, {"var5", "1"}, {"clientVersion", "1.14.2"}}, 2, "giver").body,
              "result=ok_fail_friendNotFound&seq=2");
    const std::string friendUid = server.Player("friend")->publicUid;
    // The friendship is entered on the giver's side only, and that is enough for the gift to pass.
    server.EditPlayer("giver", [&](PlayerState& ioPlayer) { ioPlayer.friends = {friendUid}; });
    EXPECT_EQ(Command("SendGiftRequest", {{"var4", "77"}, {"var5", "1"}, {"clientVersion", "1.14.2"}}, 3, "giver").body,
              "result=ok&seq=3");
    const auto friendState = server.Player("friend");
    ASSERT_EQ(friendState->inbox.size(), 1u);
    const InboxItem gift = InboxItem::FromText(friendState->inbox[0]);
    // Others know the giver by its public uid, never by the device id that signs its requests.
    EXPECT_EQ(gift.senderUid, server.Player("giver")->publicUid);
    EXPECT_NE(gift.senderUid, "giver");
    EXPECT_EQ(gift.koi.giftCount, 1u);
    // The giver had just its first koi, so giving it away leaves the pond empty.
    EXPECT_TRUE(server.Player("giver")->fish.empty());
    // Another device signed in with the same social id finds the friend's game.
    Tick(4, "[" + SessionJson(1, 0, 1, "[]", R"(["SET_FACEBOOK_ID|77"])") + "]", "giver");
    const auto found = Value(Command("GetGamesMatchingSocialIDs", {}, 5, "giver").body, "list");
    // The list entry starts with the friend's public uid. A prefix is compared because the later
    // fields are not the concern of this test.
    EXPECT_EQ(found.rfind(server.Player("friend")->publicUid + "^0^100^", 0), 0u) << found;
}

TEST(StandinGiftRules, RefusalsFollowTheGiftLimitsAndTheFriendsOpenedPatterns)
{
    const RuleTables tables = RuleTables::FromData(
        R"({"maxTimesFishCanBeGifted":2,"maxLevelFishCanBeGifted":10,"collectorsKoi":[{"pattern":20,"d_points":100}]})",
        std::nullopt, std::nullopt);
    // Level 11 starts at 13889 experience.
    struct Case
    {
        const char* name;
        std::uint32_t gifts;
        std::int32_t xp;
        int pattern;
        std::uint32_t friendsMask;
        std::int32_t friendsPoints;
        const char* refusal;
    };
    // Each refused row breaks one limit and stays within the others. The rows sit on both sides of
    // a boundary: 13888 against 13889 experience, and 99 against 100 dragon points. An empty
    // refusal means the gift may go ahead.
    const Case cases[] = {
        {"a plain koi", 0, 0, 3, 0, 0, ""},
        {"one gift before", 1, 0, 3, 0, 0, ""},
        {"gifted as often as allowed", 2, 0, 3, 0, 0, "ok_fail_maxTimesFishCanBeGifted_exceeded"},
        {"at the top level", 0, 13888, 3, 0, 0, ""},
        {"above the top level", 0, 13889, 3, 0, 0, "ok_fail_maxLevelFishCanBeGifted_exceeded"},
        {"a collector's pattern not opened", 0, 0, 20, 0, 99, "ok_pattern_locked"},
        {"opened by dragon points", 0, 0, 20, 0, 100, ""},
        {"opened by a colour", 0, 0, 20, 0b100, 0, ""},
    };
    for (const Case& c : cases)
    {
        Koi koi;
        koi.giftCount = c.gifts;
        koi.xp = c.xp;
        koi.pattern = c.pattern;
        PlayerState friendPlayer;
        // A friend who has opened nothing has no entry for the pattern at all, rather than one
        // with an empty mask.
        if (c.friendsMask)
            friendPlayer.collection[c.pattern] = c.friendsMask;
        friendPlayer.dragonPoints = c.friendsPoints;
        EXPECT_EQ(GiftRefusal(tables, koi, friendPlayer), c.refusal) << c.name;
    }
}

TEST_F(StandinRules, FriendsAreKeptOnBothSidesAndGamesAreRestoredOnlyBySharedSocialIds)
{
    Server& server = StartServer(Mode::Rules);
    StartData(0, "deviceA");
    StartData(0, "deviceB");
    Tick(1, "[" + SessionJson(1, 0, 1, "[]", R"(["SET_FACEBOOK_ID|501"])") + "]", "deviceA");
    const std::string a = server.Player("deviceA")->publicUid;
    const std::string b = server.Player("deviceB")->publicUid;
    // The friend is named by social id here, with the uid in var4 left empty; the removal at the
    // end does it the other way round.
    const Pairs add{{"var4", ""}, {"var5", "501"}, {"var6", "add"}, {"clientVersion", "1.14.2"}};
    EXPECT_EQ(Value(Command("UpdateServerFriendsData", add, 1, "deviceB").body, "friends_uid"), a);
    const auto friends = nlohmann::json::parse(
        Value(Command("GetServerFriendsData", {{"clientVersion", "1.14.2"}}, 2, "deviceB").body, "friends"));
    EXPECT_EQ(friends, nlohmann::json::parse(R"([{"uid":")" + a + R"(","fbid":"501","score":0}])"));
    // A made no request of its own to become B's friend, yet its next start data lists B.
    // PlatformId is empty because B never set a social id.
    EXPECT_EQ(Value(StartData(2, "deviceA").body, "friendsProfiles"), R"([{"Uid":")" + b + R"(","PlatformId":""}])");

    // A third device signing in with A's social id is offered A's game in the tick's reply.
    StartData(0, "deviceC");
    const auto reply = Tick(1, "[" + SessionJson(1, 0, 1, "[]", R"(["SET_FACEBOOK_ID|501"])") + "]", "deviceC");
    EXPECT_EQ(Value(reply.body, "SOCIAL_ID_UPDATE").rfind(a + "^", 0), 0u) << reply.body;
    // B shares no social id with A: it cannot take A's game.
    const Pairs restoreA{{"var4", a}};
    // Refusal and success differ only in who asks. The refused request uses up B's number 3, so
    // the removal below carries 4.
    EXPECT_EQ(Value(Command("RestoreGameOverExistingID", restoreA, 3, "deviceB").body, "result"), "ok_gameNotFound");
    EXPECT_EQ(Value(Command("RestoreGameOverExistingID", restoreA, 2, "deviceC").body, "result"), "ok");

    const Pairs remove{{"var4", a}, {"var5", ""}, {"var6", "remove"}, {"clientVersion", "1.14.2"}};
    Command("UpdateServerFriendsData", remove, 4, "deviceB");
    // B asked for the removal, and the entry on A's side has to go with it.
    EXPECT_TRUE(server.Player("deviceA")->friends.empty());
    EXPECT_TRUE(server.Player("deviceB")->friends.empty());
}

TEST_F(StandinRules, DamagedRecordIsPassedOver)
{
    // Not JSON, and numbers that do not fit their fields: none is read into a player.
    for (const char* record : {"{ not json", R"({"uid": "device1", "started": true, "pearls": 1e300})",
                               R"({"uid": "device1", "started": true, "expectedSeq": -1})",
                               R"({"uid": "device1", "started": true, "nextFid": 4294967296})"})
    {
        WriteFile(_state / "player_64657669636531.json", record);
        StartServer(Mode::Rules);
        EXPECT_EQ(Value(StartData(0).body, "result"), "ok_newUser") << record;
        _server->Stop();
        // Clears the record the new player has just left, so the next damaged one is the only file
        // the server finds.
        std::filesystem::remove_all(_state);
        std::filesystem::create_directories(_state);
    }
}

TEST_F(StandinRules, FirstStartOfADayCarriesTheDailyLoginRewardAndCreditsIt)
{
    WriteFile(_content / "data/PondData.json",
              R"({"numberOfSkinPatterns":2,"dailyLogin":[{"prize":"pearls","count":5,"image":"a"},)"
              R"({"prize":"boost_speed_and_agility","count":2,"image":"b"},{"prize":"koi","count":1,"image":"c"}]})");
    Server& server = StartServer(Mode::Rules);
    // An exact multiple of 86400 seconds, so the offsets 100 and 5000 fall on the same day and
    // 86400 on the next.
    const std::int64_t day = 20000 * 86400;
    struct Step
    {
        std::int64_t now;
        const char* login;  // the login value, or "<none>"
        const char* pearls;
        const char* boostA;
    };
    // The second field of the login value is the day's place in the run, counted from 0. The 5
    // pearls raise 100 to 105 once, and the second start of that day must not add them again.
    const Step steps[] = {
        {day + 100, "1^0^1^1^1^7^2^1^30", "105", "0"},    // the first day: pearls
        {day + 5000, "<none>", "105", "0"},               // the same day again: nothing
        {day + 86400, "1^1^2^1^2^7^2^2^30", "105", "2"},  // the next day: both boosts
    };
    for (const Step& step : steps)
    {
        server.SetNow(step.now);
        const auto start = StartData(0).body;
        SCOPED_TRACE(step.now);
        EXPECT_EQ(Value(start, "login"), step.login);
        EXPECT_EQ(Value(start, "pc"), step.pearls);
        EXPECT_EQ(Value(start, "boostA"), step.boostA);
    }
    // The third day's koi prize names the koi in a tenth field.
    server.SetNow(day + 2 * 86400);
    const std::string koi = Value(StartData(0).body, "login");
    // Nine separators make ten fields, where the other prizes have nine fields.
    EXPECT_EQ(std::count(koi.begin(), koi.end(), '^'), 9) << koi;
    // A day missed starts the run again.
    server.SetNow(day + 5 * 86400);
    EXPECT_EQ(Value(StartData(0).body, "login").rfind("1^0^1^", 0), 0u);
}

TEST_F(StandinRules, HatchingNowTakesThePearlsOnlyWhenTheEggHatches)
{
    struct Case
    {
        const char* what;
        std::int32_t egid;  // the egg bought
        std::int32_t slots;
        bool hatches;
    };
    // Koi carry over between the cases. The first one hatches, so the second has two koi in three
    // slots and fails only for the missing egg, and the third has more koi than its one slot.
    const Case cases[] = {
        {"an egg with a free slot", 1, 3, true},
        {"an egg already gone", 9, 3, false},
        {"full slots", 1, 1, false},
    };
    Server& server = StartServer(Mode::Rules);
    StartData(0);
    std::uint32_t seq = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ++seq;
        // Resets pearls, slots and the egg for each case, so a charge made in one cannot hide in
        // the next. The buy names a price of 30, hence 70 pearls after a hatch and 100 otherwise.
        server.EditPlayer("device1",
                          [&](PlayerState& ioPlayer)
                          {
                              ioPlayer.pearls = 100;
                              ioPlayer.fishSlots = c.slots;
                              const std::string koi = ioPlayer.fish.front().FullText();
                              ioPlayer.eggs = {EggRecord{1, koi, koi, 0}};
                          });
        const std::string action = "BUY|HCH|" + std::to_string(c.egid) + "|30";
        // Adding the number to 1900 gives each case its own clientStart, so its session is not
        // taken for a resend.
        const auto reply = Tick(seq, "[" + SessionJson(1900 + seq, 0, 10, "[]", "[\"" + action + "\"]") + "]").body;
        const auto player = server.Player("device1");
        ASSERT_TRUE(player);
        EXPECT_EQ(player->pearls, c.hatches ? 70 : 100);
        EXPECT_EQ(player->eggs.empty(), c.hatches);
        EXPECT_EQ(Value(reply, "EGG") != "<none>", c.hatches) << reply;
    }
}

}  // namespace
}  // namespace standin::test
