// Gauges on built objects and the manual clock.
#include "UiFixture.h"
#include "shell/ui/Gauge.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Builds gauges under a canvas. A default harness step is 0.02 s, so the step counts in these
// tests translate directly into seconds.
class GaugeTest : public ::testing::Test, public ui_fixture::UiWorld
{
protected:
    engine::SceneObject* Ui(const char* inName, engine::Transform* inParent = nullptr)
    {
        return engine::SceneObject::CreateUI(inName, inParent ? inParent : canvas->transform());
    }
    // The Image goes on before the Gauge and is set to Filled, because the gauge shows its value
    // through that image's fillAmount.
    Gauge* GaugeUnder(engine::Transform* inParent)
    {
        engine::SceneObject* object = Ui("Gauge", inParent);
        auto* image = object->AddComponent<engine::Image>();
        image->type = engine::Image::Type::Filled;
        return object->AddComponent<Gauge>();
    }
    // A level 3 koi about the given share of its way to level 4.
    static std::shared_ptr<GeneticsClass> KoiAt(float inProgress)
    {
        // Raises the xp one point at a time and stops at the first match, so the progress is at or
        // slightly above the share asked for. Tests therefore read xpProgressToNextLevel() back
        // from the koi instead of assuming exactly 0.5 or 0.75.
        auto koi = std::make_shared<GeneticsClass>();
        for (int32_t xp = 0; xp < 100000; ++xp)
        {
            koi->SVR_xp(std::to_string(xp));
            if (koi->Level() == 3 && koi->xpProgressToNextLevel() >= inProgress)
                break;
        }
        return koi;
    }
};

// The order of the cases matters: after 0 and -1 have switched the object off, 3 must be clamped
// to 1 and switch it on again. The unchanged green channel shows that only the alpha of the colour
// is written.
TEST_F(GaugeTest, AGaugesAlphaIsClampedAndSwitchesItsObject)
{
    Gauge* gauge = GaugeUnder(canvas->transform());
    auto* image = gauge->GetComponent<engine::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1.0f};
    gauge->Value(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    const struct
    {
        float set, alpha;
        bool active;
    } cases[] = {{0.5f, 0.5f, true}, {0.0f, 0.0f, false}, {-1.0f, 0.0f, false}, {3.0f, 1.0f, true}};
    for (const auto& c : cases)
    {
        gauge->alpha(c.set);
        EXPECT_FLOAT_EQ(image->color.a, c.alpha) << c.set;
        EXPECT_EQ(gauge->gameObject()->activeSelf(), c.active) << c.set;
        EXPECT_FLOAT_EQ(image->color.g, 0.4f);
    }
}

TEST_F(GaugeTest, ALevelGaugeFillsAfterItsDelayEasingOut)
{
    engine::SceneObject* root = Ui("LevelGauge");
    Ui("LevelText", root->transform())->AddComponent<engine::Text>();
    Ui("Number", root->transform())->AddComponent<engine::Text>();
    Gauge* gauge = GaugeUnder(root->transform());
    // The gauge is switched off before the level gauge is added, so GaugeComponent() below also
    // proves that an inactive gauge is found.
    gauge->gameObject()->SetActive(false);
    auto* level = root->AddComponent<LevelGaugeClass>();
    // The delay is set before the koi, since assigning the koi is what starts the wait and the
    // fill.
    level->UpdateAfter(0.4f);
    level->genetics(KoiAt(0.5f));
    // With two texts, the first becomes the title and the second the number.
    EXPECT_EQ(level->Title()->text(), "LEVEL");
    EXPECT_EQ(level->Number()->text(), "3");
    EXPECT_EQ(level->GaugeComponent(), gauge);
    EXPECT_EQ(gauge->Value(), 0.0f);

    // 0 for 0.4 s, then 0.3 + 0.7 x 0.5 = 0.65 s to reach 0.5, easing out.
    const float target = level->genetics()->xpProgressToNextLevel();
    // 20 steps of 0.02 s use up exactly the 0.4 s delay, so the gauge must still be empty.
    harness.Steps(20);
    EXPECT_EQ(gauge->Value(), 0.0f);
    std::vector<std::pair<float, float>> fill;
    // The limit of 100 samples is 2 s of clock time, about three times the expected fill, and ends
    // the loop if the gauge never reaches its target.
    while (gauge->Value() < target && fill.size() < 100)
    {
        harness.Step();
        fill.emplace_back(engine::Time::time(), gauge->Value());
    }
    // The expected end is counted from a clock that stood at 0 when the koi was assigned: 0.4 +
    // 0.65 = 1.05 s for a target of 0.5. The tolerance allows two and a half frames.
    EXPECT_NEAR(fill.back().first, 0.4f + 0.3f + 0.7f * target, 0.05f);
    EXPECT_FLOAT_EQ(fill.back().second, target);
    // Easing out: half the time covers three quarters of the way.
    const auto half = std::find_if(fill.begin(), fill.end(),
                                   [&](const auto& inAt) { return inAt.first >= 0.4f + (0.3f + 0.7f * target) / 2; });
    ASSERT_NE(half, fill.end());
    // A quadratic ease-out gives 1 - (1 - 0.5)² = 0.75 at half time. The sample found can lie up
    // to a frame past the midpoint, where the curve is already a little higher, hence the
    // tolerance.
    EXPECT_NEAR(half->second / target, 0.75f, 0.05f);
    // Checks that the fill never runs backwards; equal neighbours would still count as sorted.
    EXPECT_TRUE(
        std::is_sorted(fill.begin(), fill.end(), [](const auto& a, const auto& b) { return a.second < b.second; }));

    // Without a delay it is at once; without a koi it is empty.
    level->UpdateAfter(0.0f);
    level->genetics(KoiAt(0.75f));
    EXPECT_FLOAT_EQ(gauge->Value(), level->genetics()->xpProgressToNextLevel());
    level->genetics(nullptr);
    EXPECT_EQ(level->Number()->text(), "");
    EXPECT_EQ(gauge->Value(), 0.0f);
}

// Also covers the layout with a single text, here on the root itself: it becomes the number and
// Title() stays null.
TEST_F(GaugeTest, ALevelGaugeAtNoProgressStaysEmpty)
{
    engine::SceneObject* root = Ui("LevelGauge");
    root->AddComponent<engine::Text>();
    Gauge* gauge = GaugeUnder(root->transform());
    auto* level = root->AddComponent<LevelGaugeClass>();
    level->UpdateAfter(0.2f);
    auto koi = std::make_shared<GeneticsClass>();
    koi->SVR_xp("0");
    ASSERT_EQ(koi->xpProgressToNextLevel(), 0.0f);
    level->genetics(koi);
    EXPECT_EQ(level->Title(), nullptr);
    EXPECT_EQ(level->Number()->text(), std::to_string(koi->Level()));
    // 30 steps are 0.6 s. The delay of 0.2 s and the shortest fill of 0.3 s end at 0.5 s, so a
    // wrongly started fill would have shown by now.
    harness.Steps(30);
    EXPECT_EQ(gauge->Value(), 0.0f);
}

TEST_F(GaugeTest, ALevelGaugeNeedsOneOrTwoTexts)
{
    for (int texts : {0, 3})
    {
        engine::SceneObject* root = Ui("LevelGauge");
        for (int i = 0; i < texts; ++i)
            Ui("Text", root->transform())->AddComponent<engine::Text>();
        auto* level = root->AddComponent<LevelGaugeClass>();
        // The error comes when a koi is assigned; adding the component to such a root does not
        // throw.
        EXPECT_THROW(level->genetics(KoiAt(0.5f)), GaugeLayoutError) << texts;
    }
}

class RingTest : public GaugeTest
{
protected:
    using Mode = FullScreenCircularGaugeClass::GaugeType;
    // The child gauge has to exist before the ring is added and initialised. After Initialise()
    // the ring is inactive and at scale 0.85.
    RingTest()
    {
        engine::SceneObject* root = Ui("Ring");
        GaugeUnder(root->transform());
        ring = root->AddComponent<FullScreenCircularGaugeClass>();
        ring->Initialise();
    }
    // Each frame first moves the clock and then calls FrameUpdate() by hand, so the ring advances
    // by the step just taken.
    void Frames(int inCount, float inSeconds = 0.02f)
    {
        for (int i = 0; i < inCount; ++i)
        {
            harness.Step(inSeconds);
            ring->FrameUpdate();
        }
    }
    FullScreenCircularGaugeClass* ring = nullptr;
};

TEST_F(RingTest, TheRingFadesInOverTwoSecondsSwellingOnceAndOutAgainInItsOwnMode)
{
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ring->scaleX(), 0.85f);
    ring->Show(Mode::HATCHING);
    Frames(1);
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    // Two seconds for the whole fade make 0.02 / 2 = 0.01 of alpha per frame.
    EXPECT_NEAR(ring->alpha(), 0.01f, 1e-5f);
    float widest = 0.0f;
    for (int i = 0; i < 49; ++i)
    {
        Frames(1);
        widest = std::max(widest, ring->scaleX());
    }
    // The peak of 0.9 falls within the first 50 frames, which also bring the alpha to 0.5. The
    // scale is back near 0.85 when the fade ends.
    EXPECT_NEAR(widest, 0.9f, 1e-4f);
    EXPECT_NEAR(ring->alpha(), 0.5f, 1e-4f);
    // Two seconds in all, give or take the last frame's rounding.
    int frames = 0;
    // The remaining half should take 50 frames. Summed floats can land just under 1 and need one
    // more, and the limit of 60 stops a fade that never completes.
    while (ring->alpha() < 1.0f && frames < 60)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 50, 1);
    // Fully shown, it stands still at the scale it reached.
    const float resting = ring->scaleX();
    EXPECT_NEAR(resting, 0.85f, 0.01f);
    Frames(20);
    EXPECT_EQ(ring->scaleX(), resting);

    // Showing again only changes the mode; the other mode's hide does nothing.
    ring->Show(Mode::WOOING);
    // The ring now belongs to WOOING, so a late hide from its former mode must not take it away
    // from the new one.
    ring->Hide(Mode::HATCHING);
    EXPECT_FALSE(ring->Hiding());
    Frames(10);
    EXPECT_EQ(ring->alpha(), 1.0f);
    ring->Hide(Mode::WOOING);
    EXPECT_TRUE(ring->Hiding());
    // 99 frames leave about 0.01 of alpha. The next two reach 0 with one frame to spare for
    // rounding, and only then do Hiding() and the object switch off.
    Frames(99);
    EXPECT_GT(ring->alpha(), 0.0f);
    Frames(2);
    EXPECT_EQ(ring->alpha(), 0.0f);
    EXPECT_FALSE(ring->visible());
    EXPECT_FALSE(ring->Hiding());
    EXPECT_FALSE(ring->gameObject()->activeSelf());
}

TEST_F(RingTest, AHideAtOnceStopsTheFadeAndALongFrameCountsAsTheLongestAllowed)
{
    ring->Value(0.3f);
    EXPECT_FLOAT_EQ(ring->Value(), 0.3f);
    ring->Show(Mode::WOOING);
    Frames(1, 5.0f);
    // The fade gains 0.5 of alpha per second. Unclamped, a 5 s frame would finish it at once; with
    // the clamp it adds only half of maximumDeltaTime.
    EXPECT_NEAR(ring->alpha(), 0.5f * engine::Time::maximumDeltaTime(), 1e-5f);
    ring->HideImmediately();
    EXPECT_EQ(ring->alpha(), 0.0f);
    // These frames would raise the alpha again if the fade were still running after
    // HideImmediately(). The gauge value outlives the hide.
    Frames(10);
    EXPECT_EQ(ring->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(ring->Value(), 0.3f);
}

TEST_F(GaugeTest, AStatBarCapsItsValue)
{
    // The bars of 10 steps of 20 units; the value bar lies inside the cap bar.
    engine::SceneObject* root = Ui("Stat");
    auto* rootRect = static_cast<engine::RectTransform*>(root->transform());
    rootRect->sizeDelta({200, 20});
    engine::SceneObject* cap = Ui("Cap", root->transform());
    engine::SceneObject* value = Ui("Value", cap->transform());
    // Stretches both bars over their parents with no margins, so each starts at the full 200 units
    // and any later width comes from the stat bar alone.
    for (engine::SceneObject* bar : {cap, value})
    {
        auto* rect = static_cast<engine::RectTransform*>(bar->transform());
        rect->anchorMin({0, 0});
        rect->anchorMax({1, 1});
        rect->offsetMin({0, 0});
        rect->offsetMax({0, 0});
    }
    auto* valueImage = value->AddComponent<engine::Image>();
    auto* stat = root->AddComponent<StatBarClass>();
    stat->CapBar = static_cast<engine::RectTransform*>(cap->transform());
    stat->ValueBar = static_cast<engine::RectTransform*>(value->transform());
    const auto width = [](engine::SceneObject* inBar)
    { return engine::WorldRect(static_cast<engine::RectTransform*>(inBar->transform())).width; };

    stat->Maximum(7);
    stat->Value(7.0f);
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(stat->Maximum(), 7);
    EXPECT_EQ(stat->Value(), 7.0f);
    // 7 steps of 20 units. The value bar is measured against the cap bar around it, so a value
    // equal to the maximum has the same width.
    EXPECT_FLOAT_EQ(width(cap), 140.0f);
    EXPECT_FLOAT_EQ(width(value), width(cap));
    EXPECT_EQ(valueImage->color, engine::Color::white());

    stat->Value(0.0f);
    // At zero the image turns fully transparent, and any value above it brings white back.
    EXPECT_EQ(valueImage->color, engine::Color::clear());
    EXPECT_EQ(stat->Value(), 0.0f);
    stat->Value(3.0f);
    EXPECT_EQ(valueImage->color, engine::Color::white());
    // 3 of 7 within a cap bar of 140 units: 140 x 3 / 7 = 60, the same 20 units per step as the
    // cap.
    EXPECT_FLOAT_EQ(width(value), 60.0f);
    EXPECT_EQ(stat->Value(), 3.0f);

    stat->Maximum(10);
    EXPECT_EQ(stat->Maximum(), 10);
    EXPECT_FLOAT_EQ(width(cap), 200.0f);
}

}  // namespace
