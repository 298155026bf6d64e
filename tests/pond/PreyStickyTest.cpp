// Sticky prey: the target it chooses, one search a frame, clinging to the koi and slowing it, falling
// off, and no slowdown left on a target once the sticky has gone.

#include "PreyKindsFixture.h"
#include "pond/PreyStickyClass.h"

using namespace prey_kinds;

class PreyStickyTest : public PreyKindsTest
{
protected:
    // Taps far ahead until the koi is faster than a sticky's choice needs, then puts it at (x, y).
    void FastKoiAt(float inX, float inY)
    {
        for (int frame = 0; frame < 300 && koi->Speed() <= 60.0f; ++frame)
        {
            lib::utils::Vec2 tap(koi->x(), koi->y() + 1000.0f);
            koi->FrameUpdate(0.02f, 0, true, &tap, nullptr);
        }
        ASSERT_GT(koi->Speed(), 50.0f);
        KoiAt(koi, inX, inY);
    }

    // Lets the koi drift until it is slower than a clinging sticky tolerates, then puts it at (x, y).
    void SlowKoiAt(float inX, float inY)
    {
        for (int frame = 0; frame < 400 && koi->Speed() >= 5.0f; ++frame)
            koi->FrameUpdate(0.02f, 0, false, nullptr, nullptr);
        ASSERT_LT(koi->Speed(), 5.0f);
        KoiAt(koi, inX, inY);
    }

    // The sticky's own frame, without the koi's eating test (a sticky on the koi's spine is within its
    // mouth's reach).
    void StickyFrame(PreyStickyClass* inSticky)
    {
        PreyStickyClass::HasTriedFindingTargetThisFrame = false;
        inSticky->VectorFromFishToPrey(true);
        inSticky->FrameUpdate(0.0f, PondClass::GetCurrentTime());
    }

    // The point of the koi's spine the sticky clings to.
    lib::utils::Vec2 StickPoint(const PreyStickyClass* inSticky)
    {
        lib::utils::Vec2 point;
        koi->GetStickablePosition(inSticky->TargetFishSpineId(), point);
        return point;
    }

    bool Slowed(MovingObject* inTarget, const PreyStickyClass* inSticky) const
    {
        return inTarget->Effects()->HasEffect(&inSticky->EffectOfSticking());
    }
};

TEST_F(PreyStickyTest, ChoosesAFastKoiInRangeOrAMovingPreyNearerThanIt)
{
    auto* sticky = SpawnKind<PreyStickyClass>(kSticky, 0, 0);
    PreyBaseClass* tadpole = SpawnKind(kTadpole, 0, 0);
    ASSERT_TRUE(sticky && tadpole);
    EXPECT_FALSE(sticky->AllowToStickOn);
    EXPECT_FLOAT_EQ(sticky->EffectOfSticking().speed_normal, 0.5f);
    EXPECT_FLOAT_EQ(sticky->EffectOfSticking().speed_fastest, 0.5f);
    enum Choice
    {
        None,
        Koi,
        Prey
    };
    struct Case
    {
        bool fastKoi;
        float koiX;
        float preyX;
        Choice choice;
    };
    // The sticky at the origin sees 180 to 220 units.
    const Case cases[] = {
        {false, 100, 2000, None},  // a slow koi is no target
        {false, 100, 50, None},    // nor is a prey nearer than it
        {true, 100, 2000, Koi},   {true, 100, 50, Prey},
        {true, 100, 150, Koi},    {true, 400, 50, None},  // a koi out of range: never another prey
    };
    for (const Case& c : cases)
    {
        if (c.fastKoi)
            FastKoiAt(c.koiX, 0);
        else
            KoiAt(koi, c.koiX, 0);
        tadpole->SetPosition(0, c.preyX);
        sticky->VectorFromFishToPrey(true);
        PreyStickyClass::HasTriedFindingTargetThisFrame = false;
        MovingObject* found = sticky->FindTarget();
        MovingObject* expected = c.choice == Koi    ? static_cast<MovingObject*>(koi)
                                 : c.choice == Prey ? tadpole
                                                    : nullptr;
        EXPECT_EQ(found, expected) << "koi at " << c.koiX << " prey at " << c.preyX;
        EXPECT_TRUE(PreyStickyClass::HasTriedFindingTargetThisFrame);
    }
}

TEST_F(PreyStickyTest, OnlyOneStickyOfThePondSearchesInAFrame)
{
    auto* first = SpawnKind<PreyStickyClass>(kSticky, 0, 0);
    auto* second = SpawnKind<PreyStickyClass>(kSticky, 0, 40);
    ASSERT_TRUE(first && second);
    FastKoiAt(120, 0);
    Run(0.6);  // past the half second between searches
    manager->FrameUpdate(0.0f, PondClass::GetCurrentTime(), koi, slots);
    EXPECT_EQ((first->Target() == koi) + (second->Target() == koi), 1);
    manager->FrameUpdate(0.0f, PondClass::GetCurrentTime(), koi, slots);
    EXPECT_EQ(first->Target(), koi);
    EXPECT_EQ(second->Target(), koi);
}

TEST_F(PreyStickyTest, ClingsToAFastKoiAndFallsOffWhenItSlows)
{
    auto* sticky = SpawnKind<PreyStickyClass>(kSticky, 0, 0);
    ASSERT_NE(sticky, nullptr);
    FastKoiAt(0, 100);
    Run(2.1);  // past the half second between searches and the two seconds after a spawn
    StickyFrame(sticky);
    ASSERT_EQ(sticky->Target(), koi);
    ASSERT_FALSE(sticky->AttachedToTarget());

    // Within 10 units of its point on the spine it clings, inedible, and slows the koi.
    const lib::utils::Vec2 point = StickPoint(sticky);
    sticky->SetPosition(point.x + 3, point.y);
    StickyFrame(sticky);
    ASSERT_TRUE(sticky->AttachedToTarget());
    EXPECT_TRUE(sticky->IsAttachedTo(koi));
    EXPECT_TRUE(Slowed(koi, sticky));
    EXPECT_FALSE(sticky->Edible());

    // It rides along.
    KoiAt(koi, 40, 100);
    StickyFrame(sticky);
    const lib::utils::Vec2 moved = StickPoint(sticky);
    EXPECT_NEAR(sticky->Position().x, moved.x + 3, 1e-3f);
    EXPECT_NEAR(sticky->Position().y, moved.y, 1e-3f);

    // Below 5 units a second it falls off, still inedible.
    SlowKoiAt(40, 100);
    StickyFrame(sticky);
    EXPECT_FALSE(sticky->AttachedToTarget());
    EXPECT_EQ(sticky->Target(), nullptr);
    EXPECT_FALSE(Slowed(koi, sticky));
    EXPECT_FALSE(sticky->Edible());

    // Edible again only in a frame in which it has a target while the koi is more than 80 units away.
    sticky->SetPosition(40, 0);
    FastKoiAt(40, 100);
    Run(0.6);
    StickyFrame(sticky);
    ASSERT_EQ(sticky->Target(), koi);
    EXPECT_FALSE(sticky->Edible());
    StickyFrame(sticky);
    EXPECT_TRUE(sticky->Edible());
}

TEST_F(PreyStickyTest, NoTargetKeepsTheSlowdownOnceTheStickyHasGone)
{
    auto* sticky = SpawnKind<PreyStickyClass>(kSticky, 0, 0);
    PreyBaseClass* tadpole = SpawnKind(kTadpole, 5, 0);
    ASSERT_TRUE(sticky && tadpole);
    // Clinging to the tadpole: chosen while the koi qualified and was farther.
    auto clingToTadpole = [&]
    {
        tadpole->SetPosition(sticky->Position().x + 5, sticky->Position().y);
        FastKoiAt(sticky->Position().x + 150, sticky->Position().y);
        Run(2.1);
        StickyFrame(sticky);
        ASSERT_EQ(sticky->Target(), tadpole);
        StickyFrame(sticky);
        ASSERT_TRUE(sticky->IsAttachedTo(tadpole));
        ASSERT_TRUE(Slowed(tadpole, sticky));
    };

    // The sticky is eaten off the tadpole.
    clingToTadpole();
    sticky->Eaten();
    EXPECT_FALSE(Slowed(tadpole, sticky));

    // The tadpole dies under the sticky: the sticky's next frame takes its slowdown off the dead
    // tadpole, which comes back from its pool unslowed.
    sticky = SpawnKind<PreyStickyClass>(kSticky, 0, 0);
    ASSERT_NE(sticky, nullptr);
    clingToTadpole();
    tadpole->Die();
    StickyFrame(sticky);
    EXPECT_FALSE(sticky->AttachedToTarget());
    EXPECT_FALSE(Slowed(tadpole, sticky));
    EXPECT_EQ(SpawnKind(kTadpole, 300, 0), tadpole);
    EXPECT_TRUE(tadpole->Effects()->Empty());

    // On the koi: a plant brushed off lets go, and so does taking every prey out of the pond.
    Run(2.1);
    FastKoiAt(0, 100);
    sticky->SetPosition(StickPoint(sticky).x + 3, StickPoint(sticky).y);
    StickyFrame(sticky);  // chosen
    sticky->SetPosition(StickPoint(sticky).x + 3, StickPoint(sticky).y);
    StickyFrame(sticky);
    ASSERT_TRUE(sticky->IsAttachedTo(koi));
    manager->DetachStickyPreyFrom(koi);
    EXPECT_FALSE(sticky->AttachedToTarget());
    EXPECT_FALSE(Slowed(koi, sticky));
    Run(2.1);
    FastKoiAt(0, 100);
    sticky->SetPosition(StickPoint(sticky).x + 3, StickPoint(sticky).y);
    StickyFrame(sticky);
    ASSERT_TRUE(sticky->IsAttachedTo(koi));
    manager->dispose();
    EXPECT_FALSE(Slowed(koi, sticky));
}

TEST_F(PreyStickyTest, LetsGoOfATargetThatDiedEvenWhenItsPoolHandsItOutAgain)
{
    auto* sticky = SpawnKind<PreyStickyClass>(kSticky, 0, 0);
    PreyBaseClass* tadpole = SpawnKind(kTadpole, 0, 50);
    ASSERT_TRUE(sticky && tadpole);
    FastKoiAt(100, 0);
    Run(2.1);
    StickyFrame(sticky);
    ASSERT_EQ(sticky->Target(), tadpole);

    // Eaten, and out of the pool again at once somewhere else: the same object, alive.
    tadpole->Die();
    tadpole->RunTimeReset();
    tadpole->gameObject()->SetActive(true);
    tadpole->SetPosition(900, 900);
    ASSERT_FALSE(tadpole->IsDead());
    StickyFrame(sticky);
    EXPECT_EQ(sticky->Target(), nullptr);
    EXPECT_FALSE(sticky->AttachedToTarget());
    EXPECT_LT(sticky->Position().length(), 100.0f) << "it stays where it was";
}
