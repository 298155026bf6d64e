// A partner koi, a mating and a hatching from the server's replies: the tick's replies come from the
// scripted transport through the real server client into the pond, whose fish, egg and camera steps
// run on the manual clock.

#include "TickFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pond/BabyFishClass.h"
#include "pond/ClickTapClass.h"
#include "pond/EggClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondViewportClass.h"
#include "scenes/MatingTemplates.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/EggDataClass.h"
#include "support/PondMatingSteps.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
class MatingScenarioTest : public TickTest
{
protected:
    MatingScenarioTest()
    {
        URLVariables reply = MinimalReply(100, 5);
        JSONNode fish = JSONNode::array();
        fish.push_back(state_fixture::KoiJson(1, 10));
        reply.AddField("fishList", fish.dump());
        reply.AddField("currentFishID", "1");
        reply.AddField("created", "999000");
        Start(reply);
        game->SetCommunicationsTickIntervalFromPondData();

        pond = std::make_unique<PondClass>();
        engine::SceneObject* environment = engine::SceneObject::Create("Environment");
        pond->Environment(environment->AddComponent<EasyBehaviour>());
        for (auto key : {PondClass::eHolder::OtherFish, PondClass::eHolder::PlayerFish})
            pond->SetHolder(key, engine::SceneObject::Create("Holder", environment->transform())->transform());
        pond->ClickTap(
            engine::SceneObject::Create("ClickTap", environment->transform())->AddComponent<ClickTapClass>());
        pond->MakePondCamera(570, 760);
        scenes::RegisterMatingTemplates();
        engine::SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
        koi = pond->PutPlayerFishInPond(Data().CurrentPondFish());
        game->ScreenPond(pond.get());
        Data().CurrentPondFish()->StartNewSession();
    }
    ~MatingScenarioTest() override
    {
        AlertManager::DestroyAll();
        MatingWheelClass::Dispose();
    }

    static std::string KoiText(int inFid, int inPattern = 4)
    {
        GeneticsClass record(state_fixture::KoiJson(inFid, 0, inPattern, 1, 2));
        return record.ToFullString();
    }

    // A game frame of 20 ms, then the pond's fish, egg and camera steps.
    void PondFrame()
    {
        Frame(0.02);
        test_support::PondFishEggAndCameraSteps(*pond, lastTick);
    }
    void PondFramesFor(double inSeconds)
    {
        for (double t = 0; t < inSeconds - 0.01; t += 0.02)
            PondFrame();
    }
    // Answers the tick that is waiting with "result=ok", its number and the keys.
    void AnswerWaitingTick(const std::string& inKeys)
    {
        const uint32_t seq = game->ServerPhp()->OutgoingMessageQueue().SequenceId();
        AnswerTick("result=ok&seq=" + std::to_string(seq) + "&" + inKeys);
    }
    // A tick with the keys as its reply, answered while the pond runs.
    void TickAndReply(const std::string& inKeys)
    {
        game->CommunicationsTickHandler();
        AnswerWaitingTick(inKeys);
        for (int i = 0; i < 200 && http->PendingScripts() > 0; ++i)
            PondFrame();
        ASSERT_EQ(http->PendingScripts(), 0u);
        // The reply comes 0.2 s after the request.
        PondFramesFor(0.5);
    }

    std::unique_ptr<PondClass> pond;
    PlayerFishClass* koi = nullptr;
    int32_t lastTick = 0;
};
}  // namespace

TEST_F(MatingScenarioTest, APartnerFromTheTickIsWooedToAMateAndTheWheelLaysTheServersEgg)
{
    TickAndReply("partner=" + KoiText(9) + "|1");
    PartnerFishClass* partner = pond->FishPartner();
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->TriggerFid(), 1);

    // The koi stays nose to nose with the partner for 15 seconds.
    const size_t ticksBefore = TickRequests().size();
    const auto session = koi->Genetics()->Session();
    partner->SetXY(koi->x(), koi->y());
    const lib::utils::Vec2 here(koi->x(), koi->y());
    for (int i = 0; i < 800 && !partner->MatingTriggered(); ++i)
    {
        Frame(0.02);
        partner->RemoteFrameUpdate(0.02f, PondClass::GetCurrentTime(), &here, false, 0.0f);
    }
    ASSERT_TRUE(partner->MatingTriggered());
    ASSERT_TRUE(pond->IsMating());
    const auto& actions = session->Actions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "MATE|1"), actions.end());
    EXPECT_EQ(session->deliveryType(), PondSessionClass::DeliveryType::Guaranteed);

    // The tick went out at once, guaranteed, carrying the action; the server answers with the egg.
    const auto& queued = game->ServerPhp()->OutgoingMessageQueue().Messages();
    ASSERT_FALSE(queued.empty());
    EXPECT_TRUE(queued.back().Priority());
    AnswerWaitingTick("MATE=1|1000100|55|" + KoiText(1) + "|" + KoiText(9));
    for (int i = 0; i < 100 && TickRequests().size() == ticksBefore; ++i)
        PondFrame();
    ASSERT_EQ(TickRequests().size(), ticksBefore + 1);
    EXPECT_NE(Field(*TickRequests().back(), "var4").find("MATE|1"), std::string::npos);
    PondFramesFor(0.5);
    MatingWheelClass* wheel = pond->MatingWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->EggArrived());
    EXPECT_EQ(Data().NewEgg()->Egid(), 55);
    EXPECT_EQ(pond->Egg(), nullptr);

    // The egg is laid after 6 seconds of the wheel; the mating ends 7 seconds later.
    for (int i = 0; i < 400 && !pond->Egg(); ++i)
        PondFrame();
    ASSERT_NE(pond->Egg(), nullptr);
    EXPECT_EQ(pond->Egg()->Id(), 55);
    EXPECT_EQ(pond->Egg()->Mode(), EggClass::EggMode::INCUBATING);
    PondFramesFor(7.1);
    EXPECT_EQ(pond->MatingWheel(), nullptr);
    EXPECT_TRUE(koi->AllowToStickOn);
    EXPECT_TRUE(Errors(false).empty());
}

TEST_F(MatingScenarioTest, AnEggReplyHatchesABabyKoiThatFollowsThePlayersKoi)
{
    const auto egg = std::make_shared<EggDataClass>(55, KoiText(1), KoiText(9), 1000000);
    pond->PlayHatchEggSequence(egg);
    ASSERT_NE(pond->Egg(), nullptr);
    PondFramesFor(2.0);
    TickAndReply("EGG=55|" + KoiText(7, 5));
    const auto hatched = Data().GetFish(7);
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(pond->Egg()->Genetics(), hatched);

    for (int i = 0; i < 600 && pond->BabyFish().empty(); ++i)
        PondFrame();
    ASSERT_EQ(pond->BabyFish().size(), 1u);
    BabyFishClass* baby = pond->BabyFish()[0].get();
    EXPECT_EQ(baby->GeneticsRecord(), hatched);
    EXPECT_EQ(pond->Egg(), nullptr);

    // The koi swims off; after the first check the baby follows it and closes in.
    koi->SetXY(300.0f, 200.0f);
    PondFramesFor(1.0);
    EXPECT_EQ(baby->TargetFish(), koi);
    const auto distance = [&] { return std::hypot(koi->x() - baby->x(), koi->y() - baby->y()); };
    const float before = distance();
    PondFramesFor(2.0);
    EXPECT_LT(distance(), before - 50.0f);
    EXPECT_TRUE(Errors(false).empty());
}
