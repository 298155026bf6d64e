// The koi renderer: its chain of bones, tail beat, fins, blinking and opacity rules.

#include "KoiFixture.h"
#include "engine/archive/ArchiveWriter.h"
#include "foundation/CoroutineUtility.h"
#include "pond/FishAnimationClass.h"
#include "pond/FishFinClass.h"
#include "scenes/KoiTemplate.h"
#include "state/content/AssetBundleManager.h"
#include "state/content/WWWCacheLoader.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr float kHalfPi = 1.5707964f;

class KoiRendererTest : public KoiPondTest
{
protected:
    KoiRendererTest()
    {
        // The skins archive holds the skin of pattern 7 only.
        AssetBundles::AssetBundleManager::Reset();
        CoroutineUtility::StartCoroutineImmediate(AssetBundles::AssetBundleManager::Initialise("2x", nullptr));
        engine::archive::ArchiveWriter skins("server_qxskins.2x");
        skins.Add("skin07", engine::archive::TextData{"skin"});
        AssetBundles::AssetBundleManager::OnServerAssetBundleLoaded("server_qxskins.2x", skins.Bytes(),
                                                                    WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
        harness.StepUntil([] { return AssetBundles::AssetBundleManager::IsAssetBundleLoaded("server_qxskins.2x"); },
                          20);
        renderer = scenes::MakeKoi(nullptr)->GetComponent<FishAnimationClass>();
    }
    ~KoiRendererTest() override { AssetBundles::AssetBundleManager::Reset(); }

    FishAnimationClass* renderer = nullptr;
};
}  // namespace

TEST_F(KoiRendererTest, TheChainLiesStraightBehindTheHeadAndFollowsASharpTurn)
{
    renderer->Initialise(7, 2, 5, false, false, false, kHalfPi);
    const float length = renderer->BoneLength(1);
    ASSERT_GT(length, 0.0f);
    for (int i = 1; i < renderer->numBones(); ++i)
    {
        EXPECT_NEAR(renderer->FlowBonePosition(i).x, 0.0f, 1e-3f) << i;
        EXPECT_NEAR(renderer->FlowBonePosition(i).y, -length * static_cast<float>(i), 1e-3f) << i;
    }
    harness.Step();
    struct Frame
    {
        float turn;
        float blend;
    };
    // From the heading 0 of a new renderer to pi/2 is a sharp turn: pure path following at once. Calm
    // water (under 0.0105 radians a frame) brings the wave back at 0.45 a second; a moderate turn (up to
    // 0.021) brakes it by 20 a second.
    const Frame frames[] = {{kHalfPi, 0.0f}, {0.0f, 0.009f},   {0.0f, 0.018f},
                            {0.015f, 0.0f},  {0.009f, 0.009f}, {0.03f, 0.0f}};
    float heading = 0.0f;
    int tick = 20;
    for (const Frame& f : frames)
    {
        heading += f.turn;
        renderer->UpdateAnimation(0.02f, tick += 20, 100.0f, heading, false);
        EXPECT_NEAR(renderer->BlendSwimFactor(), f.blend, 1e-6f) << f.turn;
    }
    for (int i = 1; i < renderer->numBones(); ++i)
    {
        EXPECT_LE(std::fabs(renderer->BoneRotation(i)), FishAnimationClass::ANGLE_LIMIT + 1e-6f) << i;
        // Every bone keeps its length behind its parent.
        const auto& here = renderer->DrawnBonePosition(i);
        const auto& parent = renderer->DrawnBonePosition(i - 1);
        EXPECT_NEAR(std::hypot(here.x - parent.x, here.y - parent.y), renderer->BoneLength(i), 1e-3f) << i;
    }
}

TEST_F(KoiRendererTest, AKoiAtRestStillBeatsItsTail)
{
    renderer->Initialise(7, 2, 5, false, false, false, 0.0f);
    const engine::Vector3 authored = renderer->Tail()->localScale();
    harness.Step();
    renderer->UpdateAnimation(0.02f, 20, 0.0f, 0.0f, false);
    // Speed 0 swims as 23.5; the pure swim wave beats the tail at full rate.
    const float clock = 0.02f * (1.0f * 0.8f + 0.2f) * 23.5f / 155.0f;
    const float t = std::sin(clock * 9.5f - 0.52f * static_cast<float>(renderer->numBones()));
    const float sign = t >= 0.0f ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(renderer->Tail()->localScale().x, sign * (std::fabs(0.7f * t) + 0.1f) * authored.x);
    EXPECT_EQ(renderer->Tail()->localScale().y, authored.y);
}

TEST_F(KoiRendererTest, EyesBlinkFor200MillisecondsAndStayOpenForARandomWhile)
{
    renderer->Initialise(7, 2, 5, false, false, false, 0.0f);
    harness.ScriptRandom({0.5f});
    struct Frame
    {
        int tick;
        bool forced;
        bool open;
    };
    // 500 + floor(0.5 x 6500) = 3750 ms open after the eyes reopen at 211.
    const Frame frames[] = {{10, false, false},   {210, false, false}, {211, false, true},  {3961, false, true},
                            {3962, false, false}, {4000, true, false}, {4001, true, false}, {4002, false, true}};
    for (const Frame& f : frames)
    {
        renderer->UpdateAnimation(0.0f, f.tick, 50.0f, 0.0f, f.forced);
        EXPECT_EQ(renderer->EyesOpen(), f.open) << f.tick;
        EXPECT_EQ(renderer->EyesOpenedRenderer()->gameObject()->activeSelf(), f.open) << f.tick;
        EXPECT_EQ(renderer->EyesClosedRenderer()->gameObject()->activeSelf(), !f.open) << f.tick;
    }
}

TEST_F(KoiRendererTest, AFinWandersTowardsRandomTargetsAndDarkensAsItTurns)
{
    engine::SceneObject* object = engine::SceneObject::Create("Fin");
    object->transform()->localScale({2.0f, 1.0f, 1.0f});
    object->AddComponent<engine::SpriteRenderer>();
    engine::SceneObject* glow = engine::SceneObject::Create("Glow", object->transform());
    glow->AddComponent<engine::SpriteRenderer>();
    auto* fin = object->AddComponent<FishFinClass>();
    // Scale leg: 1.5 s to 0.8 of the authored scale; angle leg: 1.25 s to -10 degrees.
    harness.ScriptRandom({0.5f, 0.5f, 0.25f, 0.5f});
    harness.Step(0.0);
    fin->Initialise();
    fin->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    for (int frame = 0; frame < 37; ++frame)
    {
        harness.Step();
        fin->FrameUpdate();
    }
    // 0.74 s in (37 frames of 20 ms).
    EXPECT_NEAR(fin->ScaleX(), 2.0f + (1.6f - 2.0f) * 0.74f / 1.5f, 1e-3f);
    EXPECT_NEAR(fin->RotationZ(), -10.0f * 0.74f / 1.25f, 1e-3f);
    const float shade = 1.0f - 0.4f * (10.0f * 0.74f / 1.25f) / 45.0f;
    EXPECT_NEAR(fin->DrawnColor().r, shade, 1e-3f);
    EXPECT_NEAR(fin->DrawnColor().g, 0.5f * shade, 1e-3f);
    EXPECT_FLOAT_EQ(fin->DrawnColor().a, 0.7f);
    fin->AlphaOverride(0.3f);
    EXPECT_FLOAT_EQ(fin->DrawnColor().a, 0.3f);
    EXPECT_FLOAT_EQ(fin->GlowRenderer()->color.a, 0.3f);
    fin->FinGlow(false);
    EXPECT_FALSE(glow->activeSelf());
    fin->FinGlow(true);
    EXPECT_TRUE(glow->activeSelf());
}

TEST_F(KoiRendererTest, OpacityRulesOfAKoiAndOfASilhouette)
{
    struct Case
    {
        int base;
        float alpha;
        float eyes;
        float tail;
        float fins;
    };
    // Eyes of a silhouette stay invisible and its tail never goes above 0.3.
    for (const Case& c : {Case{2, 1.0f, 1.0f, 1.0f, 0.7f}, Case{2, 0.5f, 0.5f, 0.5f, 0.5f},
                          Case{-1, 1.0f, 0.0f, 0.3f, 0.21f}, Case{-1, 0.2f, 0.0f, 0.2f, 0.2f}})
    {
        renderer->Initialise(7, c.base, 5, false, false, false, 0.0f);
        renderer->alpha(c.alpha);
        EXPECT_FLOAT_EQ(renderer->SkinRenderer()->material()->color().a, c.alpha) << c.base;
        EXPECT_FLOAT_EQ(renderer->EyesOpenedRenderer()->color.a, c.eyes) << c.base;
        EXPECT_FLOAT_EQ(renderer->TailRenderer()->color.a, c.tail) << c.base;
        EXPECT_FLOAT_EQ(renderer->TailGlowRenderer()->color.a, c.alpha) << c.base;
        EXPECT_FLOAT_EQ(renderer->Fin(0)->DrawnColor().a, c.fins) << c.base;
    }
    renderer->alpha(3.0f);
    EXPECT_EQ(renderer->alpha(), 1.0f);
}

TEST_F(KoiRendererTest, PatternTextsAndServerColoursAreChecked)
{
    struct Case
    {
        std::optional<std::string> text;
        bool accepted;
    };
    for (const Case& c : {Case{"7~2~5", true}, Case{"7~2~5~extra", true}, Case{"7-2-5", false}, Case{"8~2~5", false},
                          Case{"7~2", false}, Case{"7~x~5", false}, Case{"7~4~5", false}, Case{"7~2~8", false},
                          Case{std::nullopt, false}})
        EXPECT_EQ(renderer->TryInitialise(c.text, false, 0.0f), c.accepted) << c.text.value_or("(none)");
    EXPECT_EQ(renderer->ColorBaseIndex(), 2);
    EXPECT_EQ(renderer->SkinRenderer()->material()->GetColor("_SpotColor"), GeneticsClass::SPOT_COLOURS[5]);

    // A koi of the server with a colour past the tables is drawn as a silhouette and reported.
    renderer->Initialise(7, 9, 5, false, false, false, 0.0f);
    EXPECT_EQ(renderer->ColorBaseIndex(), -1);
    EXPECT_EQ(renderer->SkinRenderer()->material()->GetColor("_BaseColor"), engine::Color(0, 0, 0, 0.3f));
    ASSERT_EQ(Errors(true).size(), 1u);
    EXPECT_NE(Errors(true)[0].find("base 9"), std::string::npos);
}

TEST_F(KoiRendererTest, AKoiTemplateWithoutItsTailIsRefused)
{
    engine::Transform* last = renderer->GetComponentInChildren<engine::SkinnedMeshRenderer>()->bones.back().get();
    engine::Destroy(last->GetChild(0)->gameObject());
    harness.Step();
    EXPECT_THROW(renderer->Initialise(7, 2, 5, false, false, false, 0.0f), std::runtime_error);
    // The bones were taken before the tail was missed: a frame of the refused koi does nothing.
    ASSERT_FALSE(renderer->Initialised());
    renderer->UpdateAnimation(0.02f, 20, 100.0f, 0.5f, false);
    harness.Step();
}
