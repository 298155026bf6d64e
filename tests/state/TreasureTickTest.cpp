// What a treasure opening, a portal opening and an ascension tell the server, through the real server
// client on the scripted transport: each action once, in the koi's session that the tick sends.

#include "TickFixture.h"
#include "engine/Harness.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FloorFixture.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/OrbClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "popups/PopupRewardsClass.h"
#include "popups/PopupShareClass.h"
#include "scenes/CutsceneTemplates.h"
#include "scenes/MatingTemplates.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/TreasureTemplates.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameController.h"
#include "shell/ui/PopupManagerClass.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{
class TreasureTickTest : public TickTest
{
protected:
    struct SentSession
    {
        std::vector<std::string> actions;
        bool koi = false;  // the session of a koi, not one without
    };

    TreasureTickTest()
    {
        scenes::RegisterPondFloorTemplates();
        scenes::RegisterTreasureTemplates();
        scenes::RegisterCutsceneTemplates();
        scenes::RegisterMatingTemplates();
        // Every level: prey 3 makes a gem, the gem makes the portal.
        JSONNode gems = JSONNode::object();
        for (int level = 1; level <= 8; ++level)
            gems[std::to_string(level)] = JSONNode::parse(R"([
                {"first": {"type": "prey", "id": [3], "count": 1}, "result": {"type": "gem", "id": 20}},
                {"first": {"type": "gem", "id": [20], "count": 1}, "result": {"type": "portal", "id": 100}}])");
        game->SetGemsData(gems);
        URLVariables reply = MinimalReply(100, 4);
        reply.AddField("fishList", JSONNode::array({state_fixture::KoiJson(1, 10)}).dump());
        reply.AddField("currentFishID", "1");
        Start(reply);

        PondClass::Initialise(&pond);
        PondClass::Paused(false);
        game->ScreenPond(&pond);
        engine::SceneObject* screenCanvas = engine::SceneObject::CreateUI("ScreenCanvas");
        engine::SceneObject::CreateUI("Screen_Pond", screenCanvas->transform())->AddComponent<ScreenPondClass>();
        ScreenNavigator* navigator = screenCanvas->AddComponent<ScreenNavigator>();
        controller.screenNavigator(navigator);
        navigator->ResetStackToScreen("Pond");
        pond.PutPlayerFishInPond(Data().CurrentPondFish());
        game->SetCommunicationsTickIntervalFromPondData();
        Data().CurrentPondFish()->StartNewSession();
    }

    PlayerFishClass* Koi() { return pond.Fish(); }

    // The koi's portal of the level is crafted in a pond of the size before it; the koi is at the symbol.
    void CraftPortalAndSwimToIt(int inLevel)
    {
        GeneticsClass* genetics = Koi()->Genetics();
        genetics->SVR_gems(std::to_string(inLevel) + "-1^0-0^0-0");
        genetics->Gems()->LoadData();
        pond.PondSizeIndex(inLevel - 1);
        DecoratorManagerClass::Obj->PondStart();
        pond.GemPortalCreated();
        const DecorationPondSymbolClass* portal = DecoratorManagerClass::Obj->Symbols().back();
        Koi()->SetXY(portal->x(), portal->y());
    }

    // The pond's frame for treasure, orbs, the portal and the cutscene, after the game root's.
    void PondFrame()
    {
        Frame(0.02);
        const int32_t tick = PondClass::GetCurrentTime();
        pond.FrameUpdate_UpdateTheOrbs();
        pond.FrameUpdate_UpdateTheCutscene(0.02f, tick);
        if (pond.GemPortalProximityCheckStarted())
            pond.FrameUpdate_CheckPortalProximity();
        if (TreasureManagerClass::Obj)
            TreasureManagerClass::Obj->FrameUpdate(0.02f, tick);
    }
    template <class F>
    bool PondFramesUntil(F inCondition, double inSeconds)
    {
        for (double t = 0; t < inSeconds && !inCondition(); t += 0.02)
            PondFrame();
        return inCondition();
    }

    // Answers the tick that the last frame queued, before it goes out, acknowledging its sessions.
    void AnswerQueuedTick()
    {
        const auto* sent = Data().SentSessionQueue();
        if (!sent || sent->empty())
            return;
        std::string ids;
        for (const auto& session : *sent)
            ids += (ids.empty() ? "" : "~") + session->SessionId();
        const uint32_t seq = game->ServerPhp()->OutgoingMessageQueue().SequenceId();
        AnswerTick("result=ok&seq=" + std::to_string(seq) + "&sessions=" + ids);
        for (int i = 0; i < 60 && http->PendingScripts() > 0; ++i)
            Frame(0.1);
        Frame(0.1);
    }

    // Every session of every tick request, in the order sent.
    std::vector<SentSession> SentSessions() const
    {
        std::vector<SentSession> out;
        for (const auto* request : TickRequests())
            for (const auto& entry : nlohmann::json::parse(Field(*request, "var4")))
            {
                const auto& s = entry.at("class PondSessionClass");
                out.push_back(
                    {s.at("actions").get<std::vector<std::string>>(), !s.at("fish").get<std::string>().empty()});
            }
        return out;
    }
    // How many sent actions begin with the prefix, and whether each was in a koi's session of its own.
    int Sent(const std::string& inPrefix, bool* outInKoiSessions = nullptr) const
    {
        int n = 0;
        bool inKoi = true;
        for (const auto& session : SentSessions())
        {
            int here = 0;
            for (const auto& a : session.actions)
                if (a.rfind(inPrefix, 0) == 0)
                    ++here;
            if (here > 0 && (!session.koi || here > 1))
                inKoi = false;
            n += here;
        }
        if (outInKoiSessions)
            *outInKoiSessions = inKoi;
        return n;
    }

    floor_test::TestPrefabs factory;
    PondClass pond;
    GameController controller;
};

TEST_F(TreasureTickTest, TreasureOpeningsReachTheServerOnceEachInTheKoisSessions)
{
    TreasureManagerClass treasure;
    // A speed boost waits for the next tick; a pearl ticks at once.
    for (const char* text : {"1|51|2", "1|52|4"})
    {
        SCOPED_TRACE(text);
        treasure.UnclaimedTreasure(text);
        engine::SceneObject* object = engine::Instantiate("TreasureFlower");
        auto* flower = object->GetComponent<FlowerTreasureClass>();
        flower->Initialise();
        DecoratorPlacementClass place;
        place.x = 200;
        place.y = 0;
        flower->RunTimeReset(place);
        flower->Open();
        ASSERT_TRUE(PondFramesUntil([&] { return treasure.Treasure() != nullptr; }, 2.0));
        Koi()->SetXY(200, 0);
        PondFrame();
        AnswerQueuedTick();
        Koi()->SetXY(0, 0);
    }
    EXPECT_EQ(TickRequests().size(), 1u) << "the pearl's tick";
    game->CommunicationsTickHandler();
    AnswerQueuedTick();
    PondFramesUntil([] { return OrbClass::AllOrbs().empty(); }, 5.0);

    bool inKoiSessions = false;
    EXPECT_EQ(Sent("OPEN_TREASURE|1^51^2^", &inKoiSessions), 1);
    EXPECT_TRUE(inKoiSessions);
    EXPECT_EQ(Sent("OPEN_TREASURE|1^52^4^", &inKoiSessions), 1);
    EXPECT_TRUE(inKoiSessions);
    EXPECT_EQ(Sent("OPEN_TREASURE|"), 2);
    EXPECT_TRUE(Errors(false).empty()) << Errors(false).front();
}

TEST_F(TreasureTickTest, PortalOpeningAndAscensionReachTheServerOnceEach)
{
    engine::SceneObject* popupCanvas = engine::SceneObject::CreateUI("PopupCanvas");
    auto* popups = popupCanvas->AddComponent<PopupManagerClass>();
    popups->_nonFishPopupsHolder = engine::SceneObject::CreateUI("NonFishPopups", popupCanvas->transform());
    auto* share = engine::SceneObject::CreateUI("Popup_Share", popups->_nonFishPopupsHolder->transform())
                      ->AddComponent<PopupShareClass>();
    auto* rewards = engine::SceneObject::CreateUI("Popup_Rewards", popups->_nonFishPopupsHolder->transform())
                        ->AddComponent<PopupRewardsClass>();
    popups->Initialise();

    // The portal of level 1, crafted; the koi swims to its symbol.
    GeneticsClass* genetics = Koi()->Genetics();
    CraftPortalAndSwimToIt(1);
    ASSERT_TRUE(PondFramesUntil([&] { return genetics->Gems()->PortalOpened(); }, 10.0));
    AnswerQueuedTick();
    bool inKoiSessions = false;
    EXPECT_EQ(Sent("OPEN_PORTAL", &inKoiSessions), 1);
    EXPECT_TRUE(inKoiSessions);

    // The last portal: the koi ascends and the server hears of it once more.
    PondFramesUntil([&] { return !pond.IsExpanding(); }, 6.0);
    CraftPortalAndSwimToIt(8);
    ASSERT_TRUE(PondFramesUntil([&] { return pond.IsAscending(); }, 10.0));
    AnswerQueuedTick();
    EXPECT_EQ(Sent("OPEN_PORTAL", &inKoiSessions), 2);
    EXPECT_TRUE(inKoiSessions);

    ASSERT_TRUE(PondFramesUntil([&] { return share->gameObject()->activeSelf(); }, 6.0));
    share->ContinueButtonClicked();
    rewards->StartHide(0.4f);
    PondFrame();
    game->CommunicationsTickHandler();
    AnswerQueuedTick();
    EXPECT_EQ(Sent("OPEN_PORTAL"), 2);
    EXPECT_TRUE(Errors(false).empty());
}

}  // namespace
