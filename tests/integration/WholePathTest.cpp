// The whole path of the game state against the stand-in server on loopback: the probe, the version
// table, the data files checked by digest and cached, the game start data re-basing the delivery
// queue, ticks acknowledged, and the server's decisions reaching the model.
#include "LoopbackGame.h"
#include "platform/Folders.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "state/EggDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <ctime>
#include <set>

namespace
{
std::optional<std::string> FileBytes(const std::filesystem::path& inPath)
{
    return platform::Files::ReadText(inPath);
}

bool HasAction(const standin::Server& inServer, const std::string& inPrefix)
{
    for (const auto& applied : inServer.Sessions())
        for (const auto& action : applied.session.actions)
            if (action.rfind(inPrefix, 0) == 0)
                return true;
    return false;
}
}  // namespace

TEST_F(LoopbackGame, StartsTicksAndPlaysOnFromTheCache)
{
    StartServer(standin::Mode::Rules);
    server->SetSeqReset(500);
    StartGame();
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();

    // One probe of the version table, every data file downloaded once and kept under its digest.
    EXPECT_EQ(RequestsFor("cache/VersionLookup.json").size(), 1u);
    const auto entries = server->ContentEntries();
    const auto cache = platform::Folders::PersistentDataPath() / "bvg_cache";
    for (const std::string& name : HeadlessGame::DataFileNames())
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(RequestsFor(name).size(), 1u);
        const auto bytes = FileBytes(cache / name);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(entries.count(name));
        EXPECT_EQ(WWWCacheLoader::ComputeHash(WWWCacheLoader::Bytes(bytes->begin(), bytes->end())),
                  entries.at(name).digest);
    }
    ASSERT_NE(GameClass::Obj->PondData(), nullptr);
    ASSERT_NE(GameClass::Obj->ItemData(), nullptr);

    // The start data re-based the queue at 500: its own request took 500, the ticks go on from 501.
    const auto ticks = RequestsFor("CommunicationsTick");
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].Field("seq"), "501");
    EXPECT_EQ(ticks[1].Field("seq"), "502");
    EXPECT_EQ(ticks[0].Field("var1"), "loopback1");
    EXPECT_EQ(game->Server()->OutgoingMessageQueue().SequenceId(), 503u);

    // Both ticks were acknowledged: the sent queue is empty and the server applied each session once.
    EXPECT_EQ(game->TicksAcknowledged(), 2);
    ASSERT_NE(Data().SentSessionQueue(), nullptr);
    EXPECT_TRUE(Data().SentSessionQueue()->empty());
    std::set<std::string> ids;
    for (const auto& applied : server->Sessions())
        EXPECT_TRUE(ids.insert(applied.session.Id()).second) << applied.session.Id();
    EXPECT_GE(ids.size(), 2u);
    EXPECT_TRUE(HasAction(*server, "FRAMERATE|"));
    EXPECT_TRUE(HasAction(*server, "SET_USER_FLAGS|"));
    EXPECT_TRUE(HasAction(*server, "BUY|BS1"));
    EXPECT_TRUE(GameClass::Obj->ReportedErrors().empty()) << Describe();

    // The next run finds every data file in its cache: only the version table is fetched again.
    const size_t from = server->Requests().size();
    const int32_t pearls = Data().PremiumCurrency();
    StartGame({.ticks = 0});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();
    EXPECT_EQ(RequestsFor("cache/VersionLookup.json", from).size(), 1u);
    for (const std::string& name : HeadlessGame::DataFileNames())
        EXPECT_TRUE(RequestsFor(name, from).empty()) << name;
    // The server kept the player: the pearls spent on the boost stay spent, the boost is owned.
    EXPECT_EQ(Data().PremiumCurrency(), pearls);
    EXPECT_EQ(pearls, 95);
    EXPECT_EQ(Data().BoostSpeed(), 1);
    EXPECT_EQ(game->DataFilesLoaded(), 4);
}

TEST_F(LoopbackGame, ScriptedPartnerEggAndTreasureReachTheModel)
{
    StartServer();
    StartGame({.ticks = 3});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Playing)) << Describe();
    ASSERT_TRUE(Data().FishList() && !Data().FishList()->empty());
    const auto& koi = Data().FishList()->front();
    const std::string fid = std::to_string(koi->Fid());
    const std::string koiText = koi->ToFullString();
    const size_t eggsBefore = Data().EggList() ? Data().EggList()->size() : 0;

    // The first tick's reply carries a partner for the koi, a mating result and a treasure.
    server->QueueTickKeys({{"partner", koiText + "|" + fid},
                           {"MATE", "1|" + std::to_string(std::time(nullptr)) + "|77|" + koiText + "|" + koiText},
                           {"treasure", fid + "|12345|2"}});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();

    // The partner swims into the pond for the koi, the treasure waits for a flower, and the egg
    // joined the egg list (no mating sequence runs to show it being laid).
    ASSERT_NE(PondClass::Obj, nullptr);
    ASSERT_NE(PondClass::Obj->FishPartner(), nullptr);
    EXPECT_EQ(PondClass::Obj->FishPartner()->TriggerFid(), koi->Fid());
    // A partner swims at least at level 10.
    EXPECT_EQ(PondClass::Obj->FishPartner()->Genetics()->SkinPatternIndex(), koi->SkinPatternIndex());
    EXPECT_EQ(PondClass::Obj->FishPartner()->Genetics()->Level(), 10);
    ASSERT_NE(TreasureManagerClass::Obj, nullptr);
    EXPECT_EQ(TreasureManagerClass::Obj->UnclaimedTreasure(), fid + "|12345|2");
    ASSERT_NE(Data().EggList(), nullptr);
    ASSERT_EQ(Data().EggList()->size(), eggsBefore + 1);
    EXPECT_EQ(Data().EggList()->back()->Egid(), 77);
    EXPECT_EQ(Data().NewEgg(), nullptr);
    EXPECT_FALSE(HasAction(*server, "SPURN|"));
    EXPECT_TRUE(Errors(false).empty()) << Describe();
}
