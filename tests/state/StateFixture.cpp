/*
 * Supplies JSON data small enough to work out by hand and a fixture that loads it into a fresh
 * game root. The constructor clears state that outlives a test (alerts, analytics events, social
 * fakes, clone prices, asset bundles), loads a skins archive, then creates the GameClass and hands
 * it the data. A test builds its reply from MinimalReply, adds keys and passes it to Start before
 * it looks at the player's state; Errors then tells what the game root reported. The destructor
 * drops the game root first and clears the shared state afterwards.
 */
#include "StateFixture.h"

#include "engine/Time.h"
#include "engine/archive/ArchiveWriter.h"
#include "foundation/Common.h"
#include "foundation/CoroutineUtility.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/GameServicesClass.h"
#include "shell/ui/AlertManager.h"
#include "state/GameShopClass.h"
#include "state/content/AssetBundleManager.h"
#include "support/FakeAnalytics.h"
#include "support/FakeSocial.h"

namespace state_fixture
{
JSONNode PondData()
{
    // The hours list stops after pattern 4, and its 10 and 12 lie above the maximum of 8, so both
    // a missing and a too large entry can be met. "patternCommon03" has an amount of its own, 7,
    // that differs from the defaults 10 and 1, which shows which entry a reward came from.
    return JSONNode::parse(R"({
      "numberOfSkinPatterns": 12,
      "patternNames": ["Kohaku", "Sanke", "Showa", "Utsuri", "Bekko", "Asagi", "Shusui", "Koromo",
                       "Goshiki", "Ogon", "Kumonryu", "Tancho"],
      "patternIncubationHours": [4, 10, 6, 8, 12],
      "patternIncubationMaxHours": 8,
      "patternIncubationIncrementHours": 1,
      "rewards": {
        "ascension": {"pearls": 5, "d_points": 50},
        "patternCommon03": {"pearls": 7},
        "patternRareDefault": {"pearls": 20, "d_points": 40},
        "patternCommonDefault": {"pearls": 10},
        "patternDefault": {"pearls": 1},
        "dragonRareDefault": {"d_points": 30},
        "dragonCommon04": {"pearls": 2},
        "dragonDefault": {"d_points": 1},
        "achievementFirst": {"pearls": 3}
      },
      "collectorsKoi": [{"d_points": 100, "pattern": 10}, {"d_points": 130, "pattern": 11},
                        {"d_points": 90, "pattern": 9}]
    })");
}

JSONNode GemsData()
{
    // The level 1 portal takes two of gem 4 and one of gem 1; made from prey, that is 2 x 2 = 4 of
    // prey 3, one of prey 2 and one of prey 7. In level 9 gems 5 and 6 need each other and no row
    // yields a portal.
    return JSONNode::parse(R"({
      "1": [
        {"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "gem", "id": 4}},
        {"first": {"type": "prey", "id": [2], "count": 1}, "second": {"type": "prey", "id": [7], "count": 1},
         "result": {"type": "gem", "id": 1}},
        {"first": {"type": "gem", "id": [4], "count": 2}, "second": {"type": "gem", "id": [1], "count": 1},
         "result": {"type": "portal", "id": 100}}
      ],
      "2": [
        {"first": {"type": "prey", "id": [1, 6], "count": 3}, "result": {"type": "gem", "id": 2}},
        {"first": {"type": "gem", "id": [2], "count": 1}, "result": {"type": "portal", "id": 200}}
      ],
      "3": [
        {"first": {"type": "prey", "id": [4], "count": 1}, "result": {"type": "portal", "id": 300}}
      ],
      "9": [
        {"first": {"type": "gem", "id": [5], "count": 1}, "result": {"type": "gem", "id": 6}},
        {"first": {"type": "gem", "id": [6], "count": 1}, "result": {"type": "gem", "id": 5}}
      ]
    })");
}

JSONNode ItemData()
{
    return JSONNode::parse(R"({
      "Hatch_intervalSeconds": 3600,
      "Hatch_costPerInterval": 2,
      "items": [
        {"id": "SLT", "price": "10,20", "shop": "slots", "live": 1},
        {"id": "CLC", "price": 40, "shop": "clones", "live": 1},
        {"id": "SLT", "price": "50,100,200", "shop": "slots", "live": 1},
        {"id": "CLR", "price": 70, "shop": "clones", "live": 1}
      ],
      "pearls_18_27": [[{"id": "pearls_small", "price": "0.99"}]]
    })");
}

JSONNode GameServicesData()
{
    // "patternRare05" has no entry of its own in PondData, which holds just "patternRareDefault"
    // for the rare patterns.
    return JSONNode::parse(R"({
      "achievements": [
        {"displayName": "First", "rewards": "achievementFirst", "googlePlayGamesID": "gp0"},
        {"displayName": "Second", "rewards": "", "googlePlayGamesID": ""},
        {"displayName": "Third", "rewards": "patternRare05", "googlePlayGamesID": "gp2"}
      ],
      "leaderboards": {"dragonPoints": {"googlePlayGamesID": "lbDP"}}
    })");
}

JSONNode KoiJson(int fid, int lastUpdate, int pattern, int base, int spot)
{
    JSONNode koi;
    koi["fid"] = fid;
    koi["colour"] = base;
    koi["spot"] = spot;
    koi["skin"] = pattern;
    koi["maxVelocity"] = "2^8^5";
    koi["agilityBonus"] = "0^10^3";
    koi["boosts"] = "120^0^30";
    koi["intelligence"] = "1^9^4";
    koi["xp"] = 38;
    koi["alt_name"] = "";
    koi["ascended"] = 0;
    koi["giftCount"] = 2;
    koi["lastUpdate"] = lastUpdate;
    // One pair for the level, then one per ingredient in GemsData: level 1 has 1 + 2 + 2 = 5
    // ingredients, hence six pairs. Level 2 has two, hence three pairs.
    koi["gems"] = "1-0^0-0^0-0^0-0^0-0^0-0";
    return koi;
}
}  // namespace state_fixture

StateTest::StateTest()
{
    AlertManager::DestroyAll();
    test_support::FakeAnalyticsInPlace().events.clear();
    FirebaseAnalyticsClass::Initialized(true);
    test_support::ResetSocial();
    // These prices are static, so a value left by an earlier test in the same process would
    // otherwise carry over.
    GameShopClass::cloneCommonPrice = -1;
    GameShopClass::cloneRarePrice = -1;
    harness.SetRealTime(100.0);
    // The server's skins archive holds every pattern's skin but that of pattern 8.
    AssetBundles::AssetBundleManager::Reset();
    CoroutineUtility::StartCoroutineImmediate(AssetBundles::AssetBundleManager::Initialise("2x", nullptr));
    engine::archive::ArchiveWriter skins("server_qxskins.2x");
    for (int pattern = 0; pattern < 12; ++pattern)
    {
        // Names are padded to two digits: pattern 3 becomes "skin03", pattern 11 "skin11". The gap
        // at 8 lets a test offer a koi whose skin cannot be found.
        if (pattern != 8)
            skins.Add("skin" + std::string(pattern < 10 ? "0" : "") + std::to_string(pattern),
                      engine::archive::TextData{"skin"});
    }
    AssetBundles::AssetBundleManager::OnServerAssetBundleLoaded("server_qxskins.2x", skins.Bytes(),
                                                                WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
    // The bundle counts as loaded only after the engine has been stepped, so this waits, up to the
    // limit of 20, before the game root is made.
    harness.StepUntil([] { return AssetBundles::AssetBundleManager::IsAssetBundleLoaded("server_qxskins.2x"); }, 20);
    game = std::make_unique<GameClass>();
    game->SetPondData(state_fixture::PondData());
    game->SetGemsData(state_fixture::GemsData());
    game->SetItemData(state_fixture::ItemData());
    game->SetGameServicesData(state_fixture::GameServicesData());
}

StateTest::~StateTest()
{
    // A derived fixture may have reset the pointer already, as TickTest does; a second reset does
    // nothing.
    game.reset();
    AssetBundles::AssetBundleManager::Reset();
    AlertManager::DestroyAll();
    FirebaseAnalyticsClass::Initialized(false);
    test_support::FakeAnalyticsInPlace().events.clear();
    test_support::ResetSocial();
}

void StateTest::Start(const URLVariables& inReply)
{
    game->ProcessGameStartData(inReply);
    Data().LoadPendingData();
}

URLVariables StateTest::MinimalReply(int inPearls, int inSlots)
{
    URLVariables reply;
    reply.AddField("result", "ok");
    reply.AddField("t", "1000000");
    reply.AddField("dp", "0");
    reply.AddField("pc", std::to_string(inPearls));
    reply.AddField("fishSlots", std::to_string(inSlots));
    return reply;
}

// Messages keep the order in which they were reported. The list grows over a test, so a test that
// provokes several errors has to compare against an earlier count.
std::vector<std::string> StateTest::Errors(bool inSilent) const
{
    std::vector<std::string> messages;
    for (const auto& error : game->ReportedErrors())
    {
        if (error.silent == inSilent)
            messages.push_back(error.message);
    }
    return messages;
}
