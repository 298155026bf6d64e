// The friends ranking's rows from the server's entries: the player's own entry, the order by dragon
// points, where each label and picture comes from, and the add row while the list is short.

#include "popups/lists/ListItemDataRankingClass.h"
#include "screens/ScreenRankingClass.h"
#include "services/UserProfileClass.h"

#include <gtest/gtest.h>

namespace
{
using Rows = std::vector<std::shared_ptr<ListItemDataRankingClass>>;

std::shared_ptr<UserProfileClass> Profile(const std::string& inUid, const std::string& inSocialId,
                                          const std::string& inName, const std::string& inPicture)
{
    auto profile = std::make_shared<UserProfileClass>();
    profile->_uid = inUid;
    profile->_platformId = inSocialId;
    profile->_name = inName;
    profile->_pictureUrl = inPicture;
    return profile;
}

// The default of 50 points lies between the scores used for friends, so an entry can be placed
// above, level with or below the player.
ScreenRankingClass::Player Me(int32_t inPoints = 50)
{
    return {"f501", "501", "me.png", "profile.png", inPoints};
}

// The keys are the ones the row builder reads from the server's answer. An empty fbid leaves the
// uid as the only way to find a name.
JSONNode Entry(const std::string& inUid, const std::string& inFbid, int inScore)
{
    return {{"uid", inUid}, {"fbid", inFbid}, {"score", inScore}};
}

// The two lookups know different people on purpose: the social one finds only fbid 602 (Bo), the
// saved one only uids u7 (Cy) and u8, who has neither name nor picture. The label in a row thus
// tells which lookup supplied it, and null means the person is unknown there.
Rows Build(const std::vector<JSONNode>& inEntries, const ScreenRankingClass::Player& inPlayer = Me())
{
    const auto social = [](const std::string& inFbid) -> std::shared_ptr<UserProfileClass>
    { return inFbid == "602" ? Profile("", "602", "Bo", "bo.png") : nullptr; };
    const auto saved = [](const std::string& inUid) -> std::shared_ptr<UserProfileClass>
    {
        if (inUid == "u7")
            return Profile("u7", "707", "Cy", "cy.png");
        if (inUid == "u8")
            return Profile("u8", "808", "", "");
        return nullptr;
    };
    return ScreenRankingClass::BuildRows(inEntries, inPlayer, social, saved);
}

// Gives the whole list as one text, for example "1 You 50 me|", so that a wrong order, number or
// flag shows in a single comparison.
std::string Describe(const Rows& inRows)
{
    std::string out;
    for (const auto& row : inRows)
        out += std::to_string(row->Id) + " " + row->Label + " " + std::to_string(row->Score) +
               (row->IsPlayer ? " me" : "") + (row->HasAddButton ? " add" : "") + "|";
    return out;
}
}  // namespace

TEST(RankingRows, ThePlayerIsRankedAmongFriendsWithTheAddRowWhileShort)
{
    struct Case
    {
        const char* name;
        std::vector<JSONNode> entries;
        const char* rows;
    };
    // Numbers follow the sorted order, and the add row takes the next one. In the last case scores
    // of 10, 10 and 90 around the player's 50 sort to 90, 50, 10, 10: the entry sent last becomes
    // number 1, while Cy stays ahead of the nameless friend because he was sent first.
    const Case cases[] = {
        {"no data: the player alone", {}, "1 You 50 me|2 Add a friend 0 add|"},
        {"a tie lists the friend above the player",
         {Entry("u9", "909", 80), Entry("u7", "707", 50)},
         "1 A friend 80|2 Cy 50|3 You 50 me|4 Add a friend 0 add|"},
        {"equal friends keep the server's order",
         {Entry("u7", "707", 10), Entry("u8", "808", 10), Entry("u9", "602", 90)},
         "1 Bo 90|2 You 50 me|3 Cy 10|4 A friend 10|5 Add a friend 0 add|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Build(c.entries)), c.rows) << c.name;
}

TEST(RankingRows, TwentyRowsKeepTheAddRowTwentyOneDoNot)
{
    // The player counts towards the limit. 19 friends make 20 ranked rows and, with the add row,
    // 21 in all; 20 friends make 21 ranked rows without it. 25 friends show that the list is not
    // cut at the limit.
    for (const int friends : {19, 20, 25})
    {
        std::vector<JSONNode> entries;
        // Even the lowest score, 1000 - 24 = 976, is above the player's 50, so the player is
        // always ranked last. The falling scores also rule out ties.
        for (int i = 0; i < friends; ++i)
            entries.push_back(Entry("u" + std::to_string(100 + i), "", 1000 - i));
        const Rows rows = Build(entries);
        const bool addRow = friends + 1 <= ScreenRankingClass::MAX_RANKED_FRIENDS;
        ASSERT_EQ(rows.size(), static_cast<size_t>(friends + 1 + (addRow ? 1 : 0))) << friends;
        EXPECT_EQ(rows.back()->HasAddButton, addRow) << friends;
        // The index counts from 0 and Id from 1: with 19 friends the player is rows[19] and has Id
        // 20.
        EXPECT_EQ(rows[static_cast<size_t>(friends)]->Label, "You") << friends;
        EXPECT_EQ(rows[static_cast<size_t>(friends)]->Id, friends + 1) << friends;
    }
}

TEST(RankingRows, LabelsAndPicturesComeFromTheSocialFriendsThePlayerThenTheSavedFriends)
{
    struct Case
    {
        const char* name;
        JSONNode entry;
        ScreenRankingClass::Player player;
        const char* label;
        const char* picture;
    };
    // Each copy loses one more picture, so the cases below walk down the fallbacks: social
    // picture, profile picture, then an empty address.
    ScreenRankingClass::Player noSocialPicture = Me();
    noSocialPicture.socialPicture.clear();
    ScreenRankingClass::Player noPicture = noSocialPicture;
    noPicture.profilePicture.clear();
    // A score of 900 puts the tested entry at row 0, above the added player row with 50. The
    // entries with uid f501 carry the player's own uid, so they take the player's label and
    // pictures although they came from the server.
    const Case cases[] = {
        // The social friend wins even over a saved friend of the same uid.
        {"a social friend", Entry("u7", "602", 900), Me(), "Bo", "bo.png"},
        {"the player's social picture", Entry("f501", "", 900), Me(), "You", "me.png"},
        {"else the profile's picture", Entry("f501", "", 900), noSocialPicture, "You", "profile.png"},
        {"else none", Entry("f501", "", 900), noPicture, "You", ""},
        {"a saved friend", Entry("u7", "", 900), Me(), "Cy", "cy.png"},
        {"a saved friend without a name", Entry("u8", "", 900), Me(), "A friend", ""},
        {"nobody known", Entry("u9", "", 900), Me(), "A friend", ""},
    };
    for (const Case& c : cases)
    {
        const Rows rows = Build({c.entry}, c.player);
        // The tested entry and the added player row must both be there. This has to stop the test,
        // because the next lines index into the rows.
        ASSERT_GE(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[0]->Label, c.label) << c.name;
        EXPECT_EQ(rows[0]->ThumbnailUrl, c.picture) << c.name;
        EXPECT_FALSE(rows[0]->IsPlayer) << c.name << ": only the added entry carries the flag";
    }
}
