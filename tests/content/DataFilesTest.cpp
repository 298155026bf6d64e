// The data files and the language file: every key the game reads is there and the tables agree.

#include "ContentFixture.h"
#include "foundation/BVJson.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

using namespace content_test;
using engine::archive::SpriteData;
using lib::utils::BVJson;
using nlohmann::ordered_json;

namespace
{

// Parses the four data files once for the whole suite and lets every test share them. Treat them
// as read-only: operator[] with an absent key adds a null member to the shared document, which
// later tests would then see.
struct DataFiles : ::testing::Test
{
    static void SetUpTestSuite()
    {
        pond = ReadJson("PondData.json");
        gems = ReadJson("GemsData.json");
        items = ReadJson("ItemData.json");
        services = ReadJson("GameServicesData.json");
    }
    static inline ordered_json pond, gems, items, services;

    // The set folds repeated ids together; the test of the prey records is the one that reports
    // repeats.
    static std::set<int> PreyIds()
    {
        std::set<int> ids;
        for (const auto& p : pond["prey"])
            ids.insert(p["id"].get<int>());
        return ids;
    }
    // Returns null when no row has the id. The pointer leads into the shared items document, so it
    // holds only while that document is left unchanged.
    static const ordered_json* Item(const std::string& inId)
    {
        const ordered_json* found = nullptr;
        for (const auto& i : items["items"])
            if (i["id"] == inId)
                found = &i;  // the last row of an id counts, as the shop reads it
        return found;
    }
};

// The symbol part of a gem id.
int Symbol(int inGemId)
{
    // Keeps the low four bits, so ids that differ only above them share a symbol: 19 and 35 both
    // give 3.
    return inGemId & 15;
}

}  // namespace

TEST_F(DataFiles, PondDataHoldsEveryKeyTheGameReads)
{
    for (const char* key : {"highQualityInterval", "normalQualityInterval", "allowSnow", "numberOfSkinPatterns",
                            "firstCollectorsSkinIndex", "patternNames", "patternIncubationHours",
                            "patternIncubationMaxHours", "patternIncubationIncrementHours", "maxTimesFishCanBeGifted",
                            "maxLevelFishCanBeGifted", "collectorsKoi", "rewards", "dailyLogin", "prey"})
        EXPECT_TRUE(BVJson::ContainsKeyExpected(pond, key)) << key;
    EXPECT_TRUE(pond["allowSnow"].is_boolean());
    EXPECT_GE(pond["highQualityInterval"].get<int>(), 20000);
    // Equal intervals are accepted; only a normal interval shorter than the high-quality one
    // fails.
    EXPECT_GE(pond["normalQualityInterval"].get<int>(), pond["highQualityInterval"].get<int>());

    // This one number fixes the length of both per-pattern lists below and the upper bound of
    // every pattern index: with N patterns the valid indices run from 0 to N - 1.
    const int patterns = pond["numberOfSkinPatterns"];
    EXPECT_EQ(BVJson::AsStringArray(pond["patternNames"]).size(), static_cast<std::size_t>(patterns));
    EXPECT_EQ(pond["patternIncubationHours"].size(), static_cast<std::size_t>(patterns));
    const int firstCollectors = pond["firstCollectorsSkinIndex"];
    // Together the two bounds demand at least one pattern before the collectors' patterns and at
    // least one from that index on.
    EXPECT_GT(firstCollectors, 0);
    EXPECT_LT(firstCollectors, patterns);
    // Starting at 0 with a strict comparison makes the first threshold positive and each later one
    // larger than the one before: 100, 200 passes, while 100, 100 fails on the second entry.
    int lastThreshold = 0;
    for (const auto& c : pond["collectorsKoi"])
    {
        EXPECT_GE(c["pattern"].get<int>(), firstCollectors);
        EXPECT_LT(c["pattern"].get<int>(), patterns);
        EXPECT_GT(c["d_points"].get<int>(), lastThreshold);
        lastThreshold = c["d_points"];
    }
}

TEST_F(DataFiles, PreyRecordsNameKnownKindsWithTheirFigures)
{
    // This is a closed list, so a new kind of prey in the data has to be added here as well.
    const std::set<std::string> kinds = {"Angel",  "Boatman", "Dart",   "Jelly",   "Leaf",
                                         "Puffer", "Shield",  "Sticky", "Tadpole", "UpDownFish"};
    std::set<int> ids;
    for (const auto& p : pond["prey"])
    {
        const std::string name = p["name"];
        EXPECT_TRUE(kinds.count(name)) << name;
        // insert() reports false in second when the id is already in the set, which is how a
        // repeat is caught.
        EXPECT_TRUE(ids.insert(p["id"].get<int>()).second) << "repeated prey id " << p["id"];
        EXPECT_GT(p["xp"].get<int>(), 0) << name;
        for (const char* key : {"energy", "targeting_fish", "targeting_hiding_plant", "targeting_stinging_plant",
                                "distance_detect", "distance_fatal", "speed_normal", "speed_fast", "speed_fastest",
                                "acceleration", "turn_cooldown", "turn_rate", "edible"})
            EXPECT_TRUE(BVJson::ContainsKeyExpected(p, key)) << name << " " << key;
        // The three speeds may be equal but must not fall from normal to fast to fastest.
        EXPECT_LE(p["speed_normal"].get<float>(), p["speed_fast"].get<float>()) << name;
        EXPECT_LE(p["speed_fast"].get<float>(), p["speed_fastest"].get<float>()) << name;
        // Only this kind must carry the extra key, so it is kept out of the common list above.
        if (name == "Sticky")
        {
            EXPECT_TRUE(p.contains("rate_fish_slow_down"));
        }
    }
}

TEST_F(DataFiles, EveryLevelIsACraftableRecipeEndingInItsPortal)
{
    const std::set<int> preyIds = PreyIds();
    // Levels run from 1 to 8 without a gap, and the check for "9" after the loop makes 8 the last
    // of them. Adding a level means changing both places.
    for (int level = 1; level <= 8; ++level)
    {
        const std::string key = std::to_string(level);
        // Checked before the look-up because gems[key] would otherwise add an empty entry for the
        // missing level.
        ASSERT_TRUE(gems.contains(key)) << "level " << level;
        const auto& rows = gems[key];
        ASSERT_FALSE(rows.empty());
        // Symbols of the gems made so far on this level. A row's result goes in only after its
        // ingredients have been checked, so a row can use neither its own result nor that of a
        // later row.
        std::set<int> madeSymbols;
        int portals = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const auto& row = rows[r];
            SCOPED_TRACE("level " + key + " row " + std::to_string(r));
            // "first" is required in each row, while "second" may be left out and is then skipped.
            ASSERT_TRUE(row.contains("first"));
            for (const char* side : {"first", "second"})
            {
                if (!row.contains(side))
                    continue;
                const auto& in = row[side];
                EXPECT_GT(in["count"].get<int>(), 0);
                ASSERT_FALSE(in["id"].empty());
                // The id field lists alternatives for one ingredient. Each alternative has to be
                // obtainable, not just one of them, because a player's recipe may hold any of the
                // choices.
                for (int id : BVJson::AsIntArray(in["id"]))
                {
                    if (in["type"] == "prey")
                    {
                        EXPECT_TRUE(preyIds.count(id)) << "prey " << id << " has no record";
                    }
                    else
                    {
                        ASSERT_EQ(in["type"], "gem");
                        // Gems are matched by symbol, not by whole id: once a row has made gem 19,
                        // an ingredient with id 35 is accepted too.
                        EXPECT_TRUE(madeSymbols.count(Symbol(id))) << "gem " << id << " is made by no earlier row";
                    }
                }
            }
            const auto& result = row["result"];
            if (result["type"] == "portal")
            {
                ++portals;
                // The subtraction cannot wrap below zero, since rows was found not to be empty
                // before the loop.
                EXPECT_EQ(r, rows.size() - 1) << "the portal row comes last";
                EXPECT_EQ(result["id"].get<int>(), level);
            }
            else
            {
                ASSERT_EQ(result["type"], "gem");
                int symbol = Symbol(result["id"]);
                // Four bits could hold 0 to 15; 0 and 11 to 15 are refused as results.
                EXPECT_GE(symbol, 1);
                EXPECT_LE(symbol, 10);
                madeSymbols.insert(symbol);
            }
        }
        // With the check inside the loop this means one portal exactly, in the last row. A level
        // with no portal row is caught only here.
        EXPECT_EQ(portals, 1);
    }
    EXPECT_FALSE(gems.contains("9"));
    // A new koi's progress text is "1-0^0-0^0-0^0-0": four ingredients on level 1.
    std::size_t ingredients = 0;
    // contains() counts as 0 or 1, so a row adds one ingredient or two; two rows that both have a
    // "second" would make the four expected below.
    for (const auto& row : gems["1"])
        ingredients += 1 + row.contains("second");
    EXPECT_EQ(ingredients, 4u);
}

TEST_F(DataFiles, EveryItemTheShopRulesNameHasAPrice)
{
    for (const char* id :
         {"SLT", "CLC", "CLR", "NKO", "NRK", "CKO", "CRK", "BS1", "BS2", "BS3", "BS4", "BA1", "BA2", "BA3", "BA4"})
    {
        const ordered_json* item = Item(id);
        // Stops the test here, because the lines below dereference the pointer.
        ASSERT_NE(item, nullptr) << id;
        for (const char* key : {"price", "label", "category", "shop", "live"})
            EXPECT_TRUE(BVJson::ContainsKeyExpected(*item, key)) << id;
        // The price of "SLT" is a list in one text rather than a single number, so it is checked
        // by itself after this loop.
        if (std::string(id) != "SLT")
        {
            EXPECT_GT(BVJson::AsInt((*item)["price"]), 0) << id;  // read as the shop reads it
        }
    }
    // Slot prices: a text of whole numbers joined by ",".
    std::stringstream prices((*Item("SLT"))["price"].get<std::string>());
    std::string price;
    int count = 0;
    // Splits at each comma, so "100,200,300" gives three prices. std::stoi throws on an empty part
    // or one that does not start with a number, and that also fails the test.
    while (std::getline(prices, price, ','))
    {
        EXPECT_GT(std::stoi(price), 0);
        ++count;
    }
    EXPECT_GE(count, 2);
    // The boost shop and the random-koi shop need live shop rows.
    for (const char* id : {"BS1", "BS4", "BA1", "BA4", "NKO", "NRK", "CKO", "CRK"})
    {
        EXPECT_EQ(BVJson::AsInt((*Item(id))["shop"]), 1) << id;
        EXPECT_EQ(BVJson::AsInt((*Item(id))["live"]), 1) << id;
    }
    EXPECT_EQ((*Item("BS2"))["category"], "s_boost");
    EXPECT_EQ((*Item("BA2"))["category"], "a_boost");
    for (const char* key : {"Hatch_intervalSeconds", "Hatch_costPerInterval", "freeBSP_duration", "freeBAG_duration",
                            "rewardedVideoInterval", "InterstitialTimeIntervals", "MaxAdContentRating", "ChildSafeAds",
                            "DragonPointsNeededToSeeInterstitials", "pearls_18_27"})
        EXPECT_TRUE(BVJson::ContainsKeyExpected(items, key)) << key;
    EXPECT_GT(items["Hatch_intervalSeconds"].get<int>(), 0);
}

TEST_F(DataFiles, PearlShopHasARewardedVideoEntryAndWellFormedOffers)
{
    // Set by any product in any group that is a rewarded video with an incentive id. One is
    // enough, and the check after the loops fails when there is none.
    bool reward = false;
    for (const auto& group : items["pearls_18_27"])
    {
        ASSERT_TRUE(group.is_array());
        for (const auto& product : group)
        {
            if (product["type"] == "incentivisedAds" && product.contains("incentiveId"))
            {
                reward = true;
                EXPECT_GT(product["quantity"].get<int>(), 0);
            }
            // The validity period is optional; a product without one has nothing further to check.
            if (!product.contains("validity_either"))
                continue;
            const auto& validity = product["validity_either"];
            // Checks digits and separators only, not the calendar: a first field of 99 still
            // matches.
            const std::regex date(R"([0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2})");
            if (validity.contains("before_date"))
            {
                EXPECT_TRUE(std::regex_match(validity["before_date"].get<std::string>(), date));
            }
            if (validity.contains("between_dates"))
            {
                const std::string dates = validity["between_dates"];
                auto dash = dates.find('-');
                // Has to stop the test when no dash is found, since npos + 1 wraps to 0 and the
                // lines below would then work on meaningless positions.
                ASSERT_NE(dash, std::string::npos);
                // The date pattern holds no '-', so the only dash allowed is the one between the
                // two dates, and cutting there gives both whole.
                EXPECT_EQ(dates.find('-', dash + 1), std::string::npos) << "two dates joined by one '-'";
                EXPECT_TRUE(std::regex_match(dates.substr(0, dash), date)) << dates;
                EXPECT_TRUE(std::regex_match(dates.substr(dash + 1), date)) << dates;
            }
        }
    }
    EXPECT_TRUE(reward);
}

TEST_F(DataFiles, RewardTypesAndAchievementsAgree)
{
    const auto& rewards = pond["rewards"];
    for (const char* key : {"ascension", "patternRareDefault", "patternCommonDefault", "patternDefault",
                            "dragonRareDefault", "dragonCommonDefault", "dragonDefault"})
        EXPECT_TRUE(rewards.contains(key)) << key;
    ASSERT_FALSE(services["achievements"].empty());
    EXPECT_LE(services["achievements"].size(), 32u);  // bits of one mask
    for (const auto& a : services["achievements"])
    {
        for (const char* key : {"displayName", "description", "displayIcon", "rewards", "googlePlayGamesID"})
            EXPECT_TRUE(a.contains(key)) << key;
        // Ties two files together: the achievement's text in the services data must be a key of
        // the rewards in the pond data, so renaming a reward means editing both.
        EXPECT_TRUE(rewards.contains(a["rewards"].get<std::string>())) << a["rewards"];
    }
    EXPECT_FALSE(services["leaderboards"]["dragonPoints"]["googlePlayGamesID"].get<std::string>().empty());
    // A daily prize outside this set fails, so a new kind of prize has to be added here too.
    const std::set<std::string> prizes = {
        "missing_koi_colour", "koi", "boost_agility", "boost_speed", "boost_speed_and_agility", "pearls", "gem"};
    for (const auto& d : pond["dailyLogin"])
    {
        EXPECT_TRUE(prizes.count(d["prize"].get<std::string>())) << d["prize"];
        EXPECT_GT(d["count"].get<int>(), 0);
    }
}

TEST_F(DataFiles, EveryPictureTheDataFilesNameIsInItsArchive)
{
    // The two variants are separate archives, so a picture added to only one of them fails in the
    // other's round.
    for (const char* variant : {"1x", "2x"})
    {
        auto assets = LoadArchive(PackageArchivePath(std::string("qxassets.") + variant));
        auto shop = LoadArchive(ServerContentPath(std::string("server_qxshop.") + variant));
        auto skins = LoadArchive(ServerContentPath(std::string("server_qxskins.") + variant));
        // Looks for sprites only; a texture that merely has the same name does not count.
        auto has = [&](const std::string& inName) { return assets->Find<SpriteData>(inName) != nullptr; };
        for (const auto& d : pond["dailyLogin"])
            EXPECT_TRUE(has(d["image"])) << d["image"];
        for (const auto& a : services["achievements"])
            EXPECT_TRUE(has(a["displayIcon"])) << a["displayIcon"];
        for (const auto& i : items["items"])
        {
            // Items may go without a picture, whereas the daily prizes and achievements above must
            // each name one.
            if (i.contains("image"))
            {
                EXPECT_TRUE(has(i["image"])) << i["image"];
            }
        }
        for (const auto& group : items["pearls_18_27"])
        {
            for (const auto& p : group)
            {
                if (p.contains("image"))
                {
                    // A pearl product's picture may come from either the shop archive or the
                    // general one; it fails only when neither has it.
                    EXPECT_TRUE(shop->Find<SpriteData>(p["image"]) || has(p["image"])) << p["image"];
                }
            }
        }
        // The picture name is built from the prey's name, so "Dart" needs "header-prey-Dart".
        // Renaming a prey in the data therefore means renaming its picture.
        for (const auto& p : pond["prey"])
            EXPECT_TRUE(has("header-prey-" + p["name"].get<std::string>()));
        for (int i = 0; i < pond["numberOfSkinPatterns"].get<int>(); ++i)
        {
            // Twelve characters hold the longest int, a sign and ten digits, with its closing
            // zero.
            char two[12];
            // Pads to two digits: pattern 7 needs "skin07" and "dragonSkin07".
            std::snprintf(two, sizeof two, "%02d", i);
            // The skin has to be a texture in the archive, while the dragon's skin below has to be
            // a sprite.
            EXPECT_TRUE(skins->Contains(std::string("skin") + two, engine::archive::AssetType::Texture)) << i;
            EXPECT_NE(skins->Find<SpriteData>(std::string("dragonSkin") + two), nullptr) << i;
        }
    }
}

TEST(LanguageFile, HoldsTheBuiltInStartUpTextsInTheEntryFormTheGameReads)
{
    std::ifstream in(SourcePath("lang/Kelpo_fr.xml"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An entry as the game recognises it: id then resname, white space, a one-line source, white space.
    std::regex entry(
        R"re(<trans-unit id="[0-9]+" resname="([A-Z0-9_]+)">\s+<source>([^\n]*)</source>\s+</trans-unit>)re");
    // emplace() keeps the first text of a repeated id and ignores later ones.
    std::map<std::string, std::string> texts;
    // A default-made iterator marks the end. The matches point into text, which therefore has to
    // outlive the loop.
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
        texts.emplace((*it)[1], (*it)[2]);
    for (const char* id : {"IDS_ALERT_INFO", "IDS_RETRY", "IDS_CONNECTION_RETRY", "IDS_GAMESTART_CONNECT_SERVER",
                           "IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD", "IDS_GAMESTART_CONNECT_SERVER_LONG_DOWNLOAD_2",
                           "IDS_LOADING_MESSAGE", "IDS_NEW_VERSION_IOS", "IDS_NEW_VERSION_ANDROID_GOOGLE_PLAY",
                           "IDS_OK", "IDS_NEW_VERSION_TITLE", "IDS_DEFAULT", "IDS_NOTIFICATIONS"})
        EXPECT_TRUE(texts.count(id)) << id;
    EXPECT_EQ(texts["IDS_LOADING_MESSAGE"], "Peuplement de l'étang...");
    // Two absent ids would compare equal as empty texts; the loop above is what reports them as
    // missing.
    EXPECT_EQ(texts["IDS_GAMESTART_CONNECT_SERVER"], texts["IDS_CONNECTION_RETRY"]);
    // The list above has 13 ids, so the file must hold at least one entry beyond them.
    EXPECT_GT(texts.size(), 13u);
    // What the build serves is the same file.
    auto served = ReadBytes(ServerContentPath("lang/Kelpo_fr.xml"));
    EXPECT_EQ(std::string(served.begin(), served.end()), text);
}
