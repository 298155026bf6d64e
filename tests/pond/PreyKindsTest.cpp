// The prey kinds: the stroke curves, the angel's dash, the leaf hiding in a plant, the puffer's clip
// cycle, the shield's bites and a quick respawn.

#include "PreyKindsFixture.h"
#include "pond/PreyShieldClass.h"

#include <algorithm>
#include <cmath>

using namespace prey_kinds;

TEST(PreyCurve, IsPiecewiseLinearOverTheClipsTimeModuloOne)
{
    const std::array<float, 4> pos{0.0f, 0.2f, 0.35f, 1.0f};
    const std::array<float, 4> val{0.36f, 0.07f, 1.0f, 0.36f};
    struct Case
    {
        float t;
        float value;
    };
    const Case cases[] = {{0.0f, 0.36f},   {0.1f, 0.215f}, {0.2f, 0.07f}, {0.35f, 1.0f},
                          {0.675f, 0.68f}, {1.0f, 0.36f},  {1.2f, 0.07f}, {-0.8f, 0.07f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PreyCurveAt(pos, val, c.t), c.value, 1e-5f) << c.t;
    // Equal positions give the earlier value.
    const std::array<float, 3> flat{0.0f, 0.5f, 0.5f};
    const std::array<float, 3> steps{1.0f, 2.0f, 3.0f};
    EXPECT_FLOAT_EQ(PreyCurveAt(flat, steps, 0.5f), 2.0f);
}

TEST_F(PreyKindsTest, BoatmanAndJellySwimAtTheirStrokeCurveTimesTheCapOfTheirLevel)
{
    struct Case
    {
        int32_t level;
        float koiX;  // ahead of the prey at the origin
        const char* clip;
        float stroke;
        int32_t status;
        float clipSpeed;
        float factor;
    };
    // Boatman: seen at 150 (detect 220), fatal at 50 (fatal 90). Jelly: seen at 60 (detect 80).
    const Case cases[] = {
        {kBoatman, 400, "BoatmanAnimation", 0.2f, PreyBaseClass::NORMAL, 1.0f, 0.07f},
        {kBoatman, 150, "BoatmanAnimation", 0.35f, PreyBaseClass::PREDATOR_DETECTED, 1.6f, 1.0f},
        {kBoatman, 50, "BoatmanAnimation", 0.2f, PreyBaseClass::FATAL, 2.2f, 0.07f},
        {kJelly, 400, "JellyfishAnimation", 0.55f, PreyBaseClass::NORMAL, 1.0f, 0.55f},
        {kJelly, 60, "JellyfishAnimation", 0.25f, PreyBaseClass::PREDATOR_DETECTED, 1.0f, 0.5f},
    };
    PreyBaseClass* prey = nullptr;
    for (const Case& c : cases)
    {
        if (!prey || prey->Type() != (c.level == kBoatman ? 8 : 4))
        {
            if (prey)
                prey->Die();
            prey = SpawnKind(c.level, 0, 0);
            ASSERT_NE(prey, nullptr);
            Frame(400, 0);  // shown: its clip plays
        }
        Clip(prey, c.clip)->normalizedTime(c.stroke);
        Frame(c.koiX, 0);
        ASSERT_EQ(prey->Status(), c.status) << c.clip << " koi at " << c.koiX;
        const PreyAttributesClass& a = prey->Attributes();
        const float cap = c.status == PreyBaseClass::NORMAL              ? a.speed_normal()
                          : c.status == PreyBaseClass::PREDATOR_DETECTED ? a.speed_fast()
                                                                         : a.speed_fastest();
        EXPECT_FLOAT_EQ(Clip(prey, c.clip)->speed, c.clipSpeed) << c.clip << " koi at " << c.koiX;
        EXPECT_NEAR(prey->Velocity().length(), cap * c.factor, 1e-3f) << c.clip << " koi at " << c.koiX;
    }
}

TEST_F(PreyKindsTest, AngelsDashOnTheFirstAngelsCurveAndStayAlarmedUntilTheDashEnds)
{
    auto* first = SpawnKind<PreyAngelClass>(kAngel, -150, 300);
    ASSERT_NE(first, nullptr);
    const float normal = first->Attributes().speed_normal();
    const float fastest = first->Attributes().speed_fastest();
    ASSERT_TRUE(PreyAngelClass::SpeedCurveValues());
    const std::array<float, 4> expected{normal, 0.2f * normal, fastest, normal};
    EXPECT_EQ(*PreyAngelClass::SpeedCurveValues(), expected);

    auto* angel = SpawnKind<PreyAngelClass>(kAngel, 0, 0);
    ASSERT_NE(angel, nullptr);
    EXPECT_EQ(*PreyAngelClass::SpeedCurveValues(), expected);
    EXPECT_FALSE(angel->AllowToStickOn);
    Frame(0, -400);  // out of sight: calm, swimming at the first curve value
    EXPECT_FLOAT_EQ(angel->CurrentSpeed(), normal);
    EXPECT_FALSE(angel->IsDashing());

    Frame(150, 0);
    EXPECT_EQ(angel->Status(), PreyBaseClass::PREDATOR_DETECTED);
    EXPECT_TRUE(angel->IsDashing());
    EXPECT_TRUE(Playing(angel, "Angelfish_swim_faster"));
    struct Point
    {
        float t;
        float cap;
    };
    for (const Point p : {Point{0.2f, 0.2f * normal}, Point{0.35f, fastest}, Point{0.0f, normal}})
    {
        Clip(angel, "Angelfish_swim_faster")->normalizedTime(p.t);
        EXPECT_FLOAT_EQ(angel->CurrentSpeed(), p.cap) << p.t;
    }

    // Far beyond sight, the dash keeps it alarmed; its end calms it.
    Frame(0, -2000);
    EXPECT_EQ(angel->Status(), PreyBaseClass::PREDATOR_DETECTED);
    Run(1.25);
    EXPECT_FALSE(angel->IsDashing());
    EXPECT_TRUE(Playing(angel, "Angelfish_swim"));
    Frame(0, -2000);
    EXPECT_EQ(angel->Status(), PreyBaseClass::NORMAL);

    // Leaving the view ends a dash.
    Frame(150, 0);
    ASSERT_TRUE(angel->IsDashing());
    angel->gameObject()->SetActive(false);
    EXPECT_FALSE(angel->IsDashing());
}

TEST_F(PreyKindsTest, LeafHidesInsideItsPlantAndFadesInAsItLeaves)
{
    plants.hiding = {{3, 0, 200}};
    auto* leaf = SpawnKind<PreyLeafClass>(kLeaf, 0, 0);
    ASSERT_NE(leaf, nullptr);
    Frame(0, -400);
    EXPECT_FLOAT_EQ(leaf->alpha(), 1.0f);  // no hiding place yet
    struct Case
    {
        float x;  // the plant stands at 3
        bool hiding;
        float alpha;
    };
    // Invisible within 0.05 of the plant's size (10), opaque beyond 0.15 of it (30).
    const Case cases[] = {{0, true, 0.0f}, {23, false, 0.5f}, {43, false, 1.0f}, {8, true, 0.0f}, {18, false, 0.25f}};
    for (const Case& c : cases)
    {
        leaf->SetPosition(c.x, 0);
        Frame(0, 60);  // seen and alarmed, beyond the fatal distance
        ASSERT_NE(leaf->Status(), PreyBaseClass::NORMAL);
        ASSERT_NE(leaf->HidingPlace(), nullptr);
        EXPECT_EQ(leaf->IsHidingNow(), c.hiding) << c.x;
        EXPECT_EQ(leaf->Edible(), !c.hiding) << c.x;
        EXPECT_NEAR(leaf->alpha(), c.alpha, 1e-4f) << c.x;
        if (c.hiding)
        {
            EXPECT_LT(leaf->Velocity().length(), 0.001f);
        }
    }
    EXPECT_FLOAT_EQ(leaf->InvisibleRadius(), 10.0f);
    EXPECT_FLOAT_EQ(leaf->StartFadeRadius(), 30.0f);
    // The radii come from the first plant of the leaf's life.
    plants.hiding = {{3, 0, 400}};
    Frame(0, 60);
    EXPECT_FLOAT_EQ(leaf->InvisibleRadius(), 10.0f);
}

TEST_F(PreyKindsTest, PufferCannotBeEatenFromPuffingUpUntilItHasShrunkBack)
{
    auto* puffer = SpawnKind<PreyPufferClass>(kPuffer, 0, 0);
    ASSERT_NE(puffer, nullptr);
    Frame(300, 0);
    ASSERT_TRUE(Playing(puffer, "Pufferfish_Small_Swim"));
    struct Step
    {
        float koiX;  // 40 is fatal, 300 calm
        const char* playing;
        bool edible;
    };
    // Each step ends the clip that plays, whose end event picks the next.
    const Step steps[] = {
        {300, "Pufferfish_Small_Swim", true},    // calm: swims on small
        {40, "Pufferfish_Small_To_Big", false},  // fatal at the end of the small swim
        {40, "Pufferfish_Big_Swim", false},      {40, "Pufferfish_Big_Swim", false},  // stays big while alarmed
        {300, "Pufferfish_Big_To_Small", false}, {300, "Pufferfish_Small_Swim", true},
    };
    for (const Step& s : steps)
    {
        Frame(s.koiX, 0);
        Run(0.62);
        EXPECT_TRUE(Playing(puffer, s.playing)) << s.playing;
        EXPECT_EQ(puffer->Edible(), s.edible) << s.playing;
    }
    puffer->AnimationCompleteCallback("Other");
    EXPECT_TRUE(Playing(puffer, "Pufferfish_Small_Swim"));

    // A big puffer touching the koi is not eaten.
    Frame(40, 0);
    Run(0.62);
    ASSERT_FALSE(puffer->Edible());
    Frame(10, 0);
    EXPECT_EQ(slots[0], nullptr);
    // Shown again after leaving the view it starts small, and is edible again.
    puffer->gameObject()->SetActive(false);
    puffer->gameObject()->SetActive(true);
    EXPECT_TRUE(Playing(puffer, "Pufferfish_Small_Swim"));
    EXPECT_TRUE(puffer->Edible());
}

class PreyShieldTest : public PreyKindsTest
{
protected:
    PreyShieldTest() { harness.SetRealTime(100.0); }

    // A shield with every piece on (a spawn has 5, 3 or 1).
    PreyShieldClass* FullShield()
    {
        for (int attempt = 0; attempt < 40; ++attempt)
        {
            auto* shield = SpawnKind<PreyShieldClass>(kShield, 0, 0);
            if (!shield)
                return nullptr;
            const std::vector<int32_t>& pieces = shield->ShieldPieces();
            EXPECT_TRUE(pieces.size() == 1 || pieces.size() == 3 || pieces.size() == 5);
            EXPECT_EQ(pieces.front(), 4);
            if (pieces.size() == 5)
                return shield;
            shield->Die();
        }
        return nullptr;
    }

    bool Eaten(PreyBaseClass* inPrey) const { return std::find(slots.begin(), slots.end(), inPrey) != slots.end(); }
};

TEST_F(PreyShieldTest, BitesTakeTwoPiecesAtMostOnceASecondUntilTheShieldIsEaten)
{
    PreyShieldClass* shield = FullShield();
    ASSERT_NE(shield, nullptr);
    Frame(300, 0);
    struct Contact
    {
        double afterSeconds;
        bool bitten;
        std::size_t piecesLeft;
        bool eaten;
    };
    // Contacts without motion, the koi's mouth on the shield.
    const Contact contacts[] = {{0, true, 3, false},
                                {0.5, false, 3, false},
                                {0.5, true, 1, false},
                                {1.0, true, 0, false},
                                {1.0, false, 0, true}};
    for (const Contact& c : contacts)
    {
        harness.AdvanceRealTime(c.afterSeconds);
        AudioClass::ClearPlayed();
        Frame(10, 0);
        EXPECT_EQ(shield->ShieldPieces().size(), c.piecesLeft) << c.afterSeconds;
        EXPECT_EQ(Eaten(shield), c.eaten);
        const auto& played = AudioClass::Played();
        const auto bites =
            std::count_if(played.begin(), played.end(),
                          [](const std::string& name) { return name.size() == 1 && name[0] >= '1' && name[0] <= '6'; });
        EXPECT_EQ(bites, c.bitten ? 1 : 0);
    }
}

TEST_F(PreyShieldTest, BittenPiecesFadeAwayButAQuickRespawnKeepsItsRestoredPieces)
{
    PreyShieldClass* shield = FullShield();
    ASSERT_NE(shield, nullptr);
    Frame(300, 0);
    const int32_t firstOff = 4;
    const int32_t secondOff = shield->ShieldPieces()[1];
    Frame(10, 0);
    EasyBehaviour* piece = shield->HeadPatternPiece(secondOff);
    ASSERT_TRUE(piece->gameObject()->activeSelf());
    EXPECT_EQ(piece->transform()->parent(), preyHolder->transform());
    Run(1.5);
    EXPECT_NEAR(piece->alpha(), 0.5f, 0.05f);
    Run(1.6);
    EXPECT_FALSE(piece->gameObject()->activeSelf());
    EXPECT_FALSE(shield->HeadPatternPiece(firstOff)->gameObject()->activeSelf());

    // Bitten again, then gone and back from the pool within the pieces' fade.
    harness.AdvanceRealTime(1.1);
    const std::vector<int32_t> before = shield->ShieldPieces();
    Frame(10, 0);
    ASSERT_EQ(shield->ShieldPieces().size(), before.size() - 2);
    shield->Die();
    Run(1.0);
    PreyShieldClass* again = FullShield();
    ASSERT_EQ(again, shield);
    Frame(300, 0);  // shown again
    Run(2.5);
    for (int32_t k = 0; k < PreyShieldClass::PIECE_COUNT; ++k)
    {
        EasyBehaviour* restored = shield->HeadPatternPiece(k);
        EXPECT_TRUE(restored->gameObject()->activeSelf()) << k;
        EXPECT_FLOAT_EQ(restored->alpha(), 1.0f) << k;
        EXPECT_NE(restored->transform()->parent(), preyHolder->transform()) << k;
    }
}
