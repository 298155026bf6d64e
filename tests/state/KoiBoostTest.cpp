// Boosts bought in the shop and used on the pond's koi last their time on the pond clock, across a pause.

#include "StateFixture.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "popups/infopanels/InfoPanelBoostSpeedAgainClass.h"
#include "screens/ScreenPondClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "support/InfoButton.h"

#include <cmath>

TEST_F(StateTest, ABoughtSpeedBoostLastsItsPondTimeAcrossAPause)
{
    URLVariables reply = MinimalReply(100, 3);
    reply.AddField("fishList", JSONNode::array({state_fixture::KoiJson(1, 10)}).dump());
    reply.AddField("currentFishID", "1");
    Start(reply);
    // The koi of the start data comes without boost time of its own.
    for (const int32_t type : {GeneticsClass::eAgility, GeneticsClass::eSpeed})
        Data().CurrentPondFish()->ModifyBoostSeconds(type, -100000);
    PondClass pond;
    ScreenPondClass& screen = test_support::PondScreenWithInfoButton();
    PlayerFishClass* koi = pond.PutPlayerFishInPond(Data().CurrentPondFish());
    ASSERT_NE(koi, nullptr);
    const float topSpeed = koi->EffectiveMaxSpeed();

    // The shop takes the pearls and the shop screen stocks the boosts; the koi screen uses one.
    ASSERT_TRUE(GameShopClass::BuyItem("BS3", std::nullopt, 20, -1, GameShopClass::DeliveryType::Normal));
    Data().BoostSpeed(Data().BoostSpeed() + 3);
    Data().CurrentSession()->AddAction("USE_BOOST|SPEED|1");
    koi->Boost(GeneticsClass::eSpeed, 300.0f);
    Data().BoostSpeed(Data().BoostSpeed() - 1);
    EXPECT_EQ(Data().PremiumCurrency(), 80);
    EXPECT_FLOAT_EQ(koi->EffectiveMaxSpeed(), topSpeed + 37.5f);

    // The pond's frame: its clock's milliseconds since the last frame, nothing while paused.
    int32_t last = PondClass::GetCurrentTime();
    const auto swim = [&](double inSeconds)
    {
        for (int frame = 0; frame < static_cast<int>(std::lround(inSeconds / 0.05)); ++frame)
        {
            harness.Step(0.05);
            const int32_t tick = PondClass::GetCurrentTime();
            if (tick != last)
                koi->FrameUpdate(static_cast<float>(tick - last) / 1000.0f, tick, false, nullptr, nullptr);
            last = tick;
        }
    };
    swim(200.0);
    EXPECT_FLOAT_EQ(koi->EffectiveMaxSpeed(), topSpeed + 37.5f);
    EXPECT_EQ(Data().CurrentPondFish()->GetBoostSeconds(GeneticsClass::eSpeed), 100u);
    PondClass::Paused(true);
    swim(500.0);
    EXPECT_FLOAT_EQ(koi->EffectiveMaxSpeed(), topSpeed + 37.5f);
    EXPECT_EQ(Data().CurrentPondFish()->GetBoostSeconds(GeneticsClass::eSpeed), 100u);
    PondClass::Paused(false);
    swim(99.0);
    EXPECT_TRUE(koi->SpeedGlowing());
    swim(1.1);
    EXPECT_FALSE(koi->SpeedGlowing());
    EXPECT_EQ(koi->EffectiveMaxSpeed(), topSpeed);
    EXPECT_EQ(Data().CurrentPondFish()->GetBoostSeconds(GeneticsClass::eSpeed), 0u);
    // Two boosts are left in stock: the panel offers to use the next one.
    EXPECT_NE(screen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelBoostSpeedAgainClass>(), nullptr);
}
