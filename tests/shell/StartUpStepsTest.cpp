// The loading screen's weighted units, the start-up step counter, the error-report cap and the
// version judgement of the game root.
#include "engine/Engine.h"
#include "engine/Harness.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "shell/GameClass.h"
#include "shell/ScreenLoadingClass.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// The loading screen's component without its scene: its Awake (which starts the sequencer) never runs.
struct LoadingScreen
{
    // Declared before the pointer and built before the constructor body, since the scene object
    // needs a running engine. The component belongs to the scene; the pointer only borrows it.
    engine::Harness harness;
    ScreenLoadingClass* loading = nullptr;
    LoadingScreen()
    {
        engine::SceneObject* host = engine::SceneObject::Create("Loading");
        // Has to come before AddComponent: on an active object the component would wake as soon as
        // it is added.
        host->SetActive(false);
        loading = host->AddComponent<ScreenLoadingClass>();
    }
};
}  // namespace

TEST(LoadingScreenUnits, PhasesGiveTheirWeightTruncatedAndOnlyOnce)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<LoadingPhase, float>> reports;
        int32_t units;
    };
    // Units are weight times progress, cut to a whole number. The rows imply weights of 4000 for
    // the main scene, 1000 for ads, 1200 for audio and 500 for server assets: 500 * 0.495 is
    // 247.5, so 247. The ads row is sensitive to precision: 0.7f lies just below 0.7, and its
    // product with 1000 rounds to 700 in float but would be cut to 699 in double. Progress is held
    // at 1, or 1.2 would give 1440 units for audio.
    const Case cases[] = {
        {"main scene half loaded", {{LoadingPhase::LOAD_MAIN_SCENE, 0.5f}}, 2000},
        {"ads at 0.7", {{LoadingPhase::LOADING_ADS, 0.7f}}, 700},
        {"over 1 counts as 1", {{LoadingPhase::LOADING_AUDIO, 1.2f}}, 1200},
        {"a phase at 1 ignores later reports",
         {{LoadingPhase::LOADING_AUDIO, 1.0f}, {LoadingPhase::LOADING_AUDIO, 0.1f}},
         1200},
        {"a lower report before completion replaces",
         {{LoadingPhase::LOAD_MAIN_SCENE, 0.5f}, {LoadingPhase::LOAD_MAIN_SCENE, 0.25f}},
         1000},
        {"truncated, not rounded", {{LoadingPhase::LOADING_SERVER_ASSETS, 0.495f}}, 247},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadingScreen screen;
        for (const auto& [phase, progress] : c.reports)
            screen.loading->LoadingScreenEventHandler(phase, progress);
        EXPECT_EQ(screen.loading->GetNumLoadedUnits(), c.units);
        EXPECT_FALSE(screen.loading->ReadyToCloseLoadingScene());
    }
}

// Completing every phase except PROGRESS_BAR_OFFSET adds up to 8500 units and still keeps the
// scene open. That last phase alone makes the difference, so a weight changed in any other phase
// shows up here as a different sum.
TEST(LoadingScreenUnits, AllButTheLastStretchIsNotReady)
{
    LoadingScreen screen;
    for (int32_t phase = 0; phase < NUM_LOADING_PHASES; ++phase)
        if (static_cast<LoadingPhase>(phase) != LoadingPhase::PROGRESS_BAR_OFFSET)
            screen.loading->LoadingScreenEventHandler(static_cast<LoadingPhase>(phase), 1.0f);
    EXPECT_EQ(screen.loading->GetNumLoadedUnits(), 8500);
    EXPECT_FALSE(screen.loading->ReadyToCloseLoadingScene());
    screen.loading->LoadingScreenEventHandler(LoadingPhase::PROGRESS_BAR_OFFSET, 1.0f);
    EXPECT_TRUE(screen.loading->ReadyToCloseLoadingScene());
}

class GameRootSteps : public ::testing::Test
{
protected:
    // The settings go in before the game root is made. The harness is a member, so it already
    // exists when this body runs.
    GameRootSteps()
    {
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        game = std::make_unique<GameClass>();
    }
    ~GameRootSteps() override
    {
        // The game goes while its services are still in place, the reverse of the order they were
        // made in.
        game.reset();
        platform::Services::Reset();
    }
    engine::Harness harness;
    std::unique_ptr<GameClass> game;
};

// A step is taken only if it is exactly one above the current one. From 2, both the jump to 4 and
// the repeat of 2 are refused, the counter stays, and each refusal adds one silent report.
TEST_F(GameRootSteps, StepCounterTakesOnlyTheNextStep)
{
    GameClass::CurrentCStep(1);
    GameClass::CurrentCStep(2);
    EXPECT_EQ(GameClass::CurrentCStep(), 2);
    GameClass::CurrentCStep(4);
    GameClass::CurrentCStep(2);
    EXPECT_EQ(GameClass::CurrentCStep(), 2);
    ASSERT_EQ(game->ReportedErrors().size(), 2u);
    EXPECT_EQ(game->ReportedErrors()[0].message, "Trying to assign value: 4 when _currentCStep is: 2");
    EXPECT_TRUE(game->ReportedErrors()[0].silent);
}

TEST_F(GameRootSteps, AtMostTenReportsGoOutUntilStepEight)
{
    for (int i = 0; i < 12; ++i)
        GameClass::HandleError("silent " + std::to_string(i), true);
    // Two counts are kept apart: ten reports go out at most, while the record takes all twelve.
    EXPECT_EQ(game->LiveReportErrorCount(), 10);
    EXPECT_EQ(game->ReportedErrors().size(), 12u);
    // Step 8 of a start or refresh lets ten more go.
    GameClass::SetCStepDirectly(7);
    // Setting 7 directly goes round the one-by-one rule, so that this call can make the regular
    // move to 8, which also sets the count of sent reports back to zero.
    game->PrepareToStartGame1();
    EXPECT_EQ(GameClass::CurrentCStep(), 8);
    EXPECT_EQ(game->LiveReportErrorCount(), 0);
}

TEST_F(GameRootSteps, TheRecordOfReportsKeepsTheLatestWithinItsBound)
{
    // Goes well past the bound, and the extra 7 keeps the total from being an even multiple of it,
    // so that trimming is also seen partway through a round.
    const size_t reports = GameClass::REPORTED_ERRORS_LIMIT * 3 + 7;
    for (size_t i = 0; i < reports; ++i)
        GameClass::HandleError("silent " + std::to_string(i), true);
    const auto& kept = game->ReportedErrors();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), GameClass::REPORTED_ERRORS_LIMIT);
    EXPECT_EQ(kept.back().message, "silent " + std::to_string(reports - 1));
    // What is kept is the latest stretch, in order.
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].message, "silent " + std::to_string(reports - kept.size() + i));
}

// The argument is the minimum asked for, and true means this client is below it. The first and
// third checks place the client at 1.14.2 or just above, under 1.14.3. Parts compare as numbers:
// as text, "1.9.9" would sort above "1.14.2" and wrongly turn the client away. A minimum that
// cannot be read turns nobody away.
TEST(GameRootVersion, OnlyAClientBelowTheMinimumIsTooOld)
{
    EXPECT_TRUE(GameClass::CheckMinimumClientVersion("1.14.3"));
    EXPECT_TRUE(GameClass::CheckMinimumClientVersion("2.0"));
    EXPECT_FALSE(GameClass::CheckMinimumClientVersion("1.14.2"));
    EXPECT_FALSE(GameClass::CheckMinimumClientVersion("1.9.9"));
    EXPECT_FALSE(GameClass::CheckMinimumClientVersion("not a version"));
}
