/*
 * Checks the time arithmetic of single eggs and the list of eggs in the game data. Eggs are made
 * from two parent texts and a creation time, mostly counted back from the server time at game
 * start, and the tests then move the clock by hand to see progress, remaining time and the ready
 * event change. The parents' patterns decide the incubation time, on which progress, hatch time
 * and price all rest.
 */
#include "StateFixture.h"
#include "state/EggDataClass.h"
#include "state/GeneticsClass.h"

namespace
{
// Only the first two fields vary: Parent(1, 3) starts with "1~3~0~1". Patterns decide the
// incubation time, the id does not.
std::string Parent(int fid, int pattern)
{
    return std::to_string(fid) + "~" + std::to_string(pattern) + "~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2~0";
}

class EggTest : public StateTest
{
protected:
    EggTest()
    {
        JSONNode pond = state_fixture::PondData();
        // The table below uses pattern indexes up to 150, so the pond gets 200 patterns before any
        // parent text is read.
        pond["numberOfSkinPatterns"] = 200;
        game->SetPondData(pond);
        Start(MinimalReply());
    }

    // The default patterns 0 and 1 give 21600 seconds, which the later tests use when they work
    // out a creation time.
    static std::shared_ptr<EggDataClass> Egg(int egid, int created, int trigger = 0, int partner = 1)
    {
        return std::make_shared<EggDataClass>(egid, Parent(1, trigger), Parent(2, partner), created);
    }
};

TEST_F(EggTest, IncubationSeconds)
{
    struct Case
    {
        int trigger, partner, seconds;
    };
    // Hours 4, 10, 6, 8, 12 for patterns 0 to 4, at most 8; past the array 0; past the table of
    // 100 patterns one more hour per index.
    const Case cases[] = {{0, 1, 21600}, {0, 0, 14400}, {4, 4, 28800},     {2, 3, 25200},
                          {7, 7, 0},     {7, 0, 7200},  {150, 150, 28800}, {101, 7, 3600}};
    for (const auto& c : cases)
        EXPECT_EQ(Egg(1, 0, c.trigger, c.partner)->IncubationSeconds(), c.seconds) << c.trigger << " " << c.partner;

    // The id -1 overrides the patterns, which would give 28800 seconds.
    EXPECT_EQ(Egg(-1, 0, 4, 4)->IncubationSeconds(), 10);

    // A parent that is absent or an empty text gives 259200 seconds, three days, and a loud error
    // instead of a crash.
    EggDataClass orphan(3, std::nullopt, Parent(2, 1), 0);
    EXPECT_EQ(orphan.IncubationSeconds(), 259200);
    EggDataClass single(3, Parent(1, 1), "", 0);
    EXPECT_EQ(single.IncubationSeconds(), 259200);
    EXPECT_EQ(Errors(false), (std::vector<std::string>{"get IncubationSeconds: _triggerFish == null",
                                                       "get IncubationSeconds: _partner == null"}));
}

TEST_F(EggTest, ReadinessOnTheManualClock)
{
    const int now = game->ServerTimeAtGameStart();
    auto egg = Egg(5, now - 21600 / 2);  // half way
    EXPECT_FLOAT_EQ(egg->PercentageOfIncubationComplete(), 0.5f);
    EXPECT_EQ(egg->ClientSecondsRemainingUntilHatch(), 10800);
    EXPECT_EQ(egg->ServerHatchTime(), now + 10800);

    // 10800 + 5400 = 16200 of 21600 seconds have passed, three quarters.
    harness.AdvanceRealTime(5400.0);
    EXPECT_FLOAT_EQ(egg->PercentageOfIncubationComplete(), 0.75f);
    EXPECT_EQ(egg->ClientSecondsRemainingUntilHatch(), 5400);

    harness.AdvanceRealTime(5400.0);
    EXPECT_EQ(egg->PercentageOfIncubationComplete(), 1.0f);
    EXPECT_EQ(egg->ClientSecondsRemainingUntilHatch(), 0);

    // Progress stops at 1 however old the egg is; here more than sixteen incubation times have
    // gone by.
    EXPECT_EQ(Egg(6, now - 360000)->PercentageOfIncubationComplete(), 1.0f);
    // Dividing by the incubation time would mean dividing by zero, so this egg has to count as
    // complete.
    EXPECT_EQ(Egg(7, now, 7, 7)->PercentageOfIncubationComplete(), 1.0f);  // no incubation at all
}

TEST_F(EggTest, HatchNowPrices)
{
    const int now = game->ServerTimeAtGameStart();
    struct Case
    {
        int remaining, cost;
    };
    // The price is 2 plus 2 for each full hour left: 3599 seconds cost 2, 3600 cost 4 and 7200
    // cost 6. At exactly 0 the egg still costs 2, and one second later nothing.
    const Case cases[] = {{1, 2}, {3599, 2}, {3600, 4}, {7200, 6}, {0, 2}, {-1, 0}, {-3601, 0}, {-100000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Egg(1, now - 21600 + c.remaining)->HatchNowCost(), c.cost) << c.remaining;
    EXPECT_TRUE(game->ReportedErrors().empty());

    for (const char* interval : {"missing", "0"})
    {
        // Fresh item data for each pass, so the erased key does not carry over to the second one.
        // Either way the price is -1, with a silent error.
        JSONNode items = state_fixture::ItemData();
        if (std::string(interval) == "missing")
            items.erase("Hatch_intervalSeconds");
        else
            items["Hatch_intervalSeconds"] = 0;
        game->SetItemData(items);
        EXPECT_EQ(Egg(1, now)->HatchNowCost(), -1);
    }
    EXPECT_EQ(Errors(true).size(), 2u);
}

TEST_F(EggTest, EggListAndTheEggReadyTimer)
{
    const int now = game->ServerTimeAtGameStart();
    int readyEvents = 0;
    Data().EVENT_EGG_READY.Add([&](void*) { ++readyEvents; });

    // Only ready eggs: nothing to wait for.
    Data().AddEggToList(Egg(1, now - 30000));
    EXPECT_EQ(Data().NextEggIdToBeReady(), -1);
    EXPECT_EQ(Data().NumberOfReadyEggs(), 1);

    // Two eggs with the same time left: the later one in the list is named.
    Data().AddEggToList(Egg(2, now - 21600 + 2));
    Data().AddEggToList(Egg(3, now - 21600 + 2));
    Data().AddEggToList(Egg(4, now - 21600 + 60));
    EXPECT_EQ(Data().NextEggIdToBeReady(), 3);

    harness.Steps(50);  // one second of game time
    EXPECT_EQ(readyEvents, 0);
    // Eggs 2 and 3 pass their hatch time together, and the steps that follow let the game notice.
    // One event covers both, and egg 4 becomes the next to wait for.
    harness.AdvanceRealTime(2.0);
    harness.Steps(60);
    EXPECT_EQ(readyEvents, 1);
    EXPECT_EQ(Data().NextEggIdToBeReady(), 4);
    EXPECT_EQ(Data().NumberOfReadyEggs(), 3);

    // Same ids: the later egg is found and deleted.
    auto first = Egg(9, now);
    auto second = Egg(9, now);
    Data().AddEggToList(first);
    Data().AddEggToList(second);
    EXPECT_EQ(Data().GetEgg(9), second);
    const int notificationsBefore = game->LocalNotificationUpdates();
    // Removes one egg per call, so the earlier egg with id 9 stays. The notifications must be
    // updated too, or one could still announce an egg that is gone.
    Data().DeleteEgg(9);
    EXPECT_EQ(Data().GetEgg(9), first);
    EXPECT_GT(game->LocalNotificationUpdates(), notificationsBefore);
    // An unknown id changes nothing: eggs 1 to 4 and the first 9 remain.
    Data().DeleteEgg(42);
    EXPECT_EQ(Data().EggList()->size(), 5u);
    EXPECT_EQ(Data().GetEgg(42), nullptr);
}

TEST_F(EggTest, ParentTexts)
{
    auto egg = Egg(1, 0, 3, 5);
    EXPECT_EQ(egg->SVR_triggerFishData(), Parent(1, 3));
    EXPECT_EQ(egg->SVR_partnerData(), Parent(2, 5));
    // Setting the text must also replace the parsed fish, whose id goes from 2 to 8.
    egg->SVR_partnerData(Parent(8, 2));
    EXPECT_EQ(egg->Partner()->Fid(), 8);

    // The trigger text is empty and the partner's key is absent; both have to end as null parents.
    JSONNode json = JSONNode::parse(R"({"egid": 12, "triggerFishData": "", "created": 77})");
    auto fromJson = EggDataClass::FromJSON(json);
    EXPECT_EQ(fromJson->Egid(), 12);
    EXPECT_EQ(fromJson->Created(), 77);
    EXPECT_EQ(fromJson->TriggerFish(), nullptr);
    EXPECT_EQ(fromJson->Partner(), nullptr);
}
}  // namespace
