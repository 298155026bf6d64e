// The snow: made once from the archive "qxsnow" when the pond data allows it, switched by the
// settings store's "IsSnowOn"; a failed load leaves the run without snow.

#include "engine/Camera.h"
#include "engine/Harness.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "foundation/CoroutineUtility.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "pond/SnowParticleEmitter.h"
#include "scenes/SnowTemplates.h"
#include "shell/GameClass.h"
#include "state/content/AssetBundleManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using AssetBundles::AssetBundleManager;
namespace fs = std::filesystem;

namespace
{

// The bundle manager, the emitter and the services keep static state, so the fixture resets them
// on the way in and on the way out. Without that, snow made by one test would count as already
// made in the next.
class Snow : public ::testing::Test
{
protected:
    Snow()
    {
        scenes::RegisterSnowTemplates();
        settings = std::make_shared<platform::SettingsStore>();
        platform::Services::UseSettings(settings);
        AssetBundleManager::Reset();
        SnowParticleEmitter::Reset();
        UsePackage(fs::path(KELPO_BINARY_DIR) / "package");
        raised = 0;
        // The handler captures this fixture, so its id is kept and the destructor removes it; left
        // in place, a later test's event would call into a destroyed object.
        handler = SnowParticleEmitter::OnInitialised.Add([this](SnowParticleEmitter*) { ++raised; });
    }
    ~Snow() override
    {
        SnowParticleEmitter::OnInitialised.Remove(handler);
        SnowParticleEmitter::Reset();
        AssetBundleManager::Reset();
        platform::Services::Reset();
        platform::Folders::ClearOverrides();
        // Empty for tests that use the built package, so that only a folder made by the test
        // itself is deleted.
        if (!temp.empty())
            fs::remove_all(temp);
    }

    // Redirects the package path first, then initialises the bundle manager from it and waits at
    // most 200 steps for the routine to end. ASSERT_TRUE returns from this function only, so a
    // caller carries on after a failure.
    void UsePackage(const fs::path& inPackage)
    {
        platform::Folders::OverridePackagePath(inPackage);
        engine::Routine r = CoroutineUtility::StartCoroutineImmediate(AssetBundleManager::Initialise("1x", {}));
        ASSERT_TRUE(harness.StepUntil([&] { return !r.isRunning(); }, 200));
    }

    // Starts the snow and steps until its routine has had its chance.
    void InitAndSettle()
    {
        // A fixed number of steps rather than a wait for success, because a failed load never
        // raises the event and would leave nothing to wait for.
        SnowParticleEmitter::Init();
        harness.Steps(20);
    }

    // Declared first, so it exists before the constructor body steps routines on it and is
    // destroyed after the other members.
    engine::Harness harness;
    std::shared_ptr<platform::SettingsStore> settings;
    int raised = 0;
    lib::utils::Event<SnowParticleEmitter>::Id handler = 0;
    fs::path temp;
};

TEST_F(Snow, FirstRunStartsWithSnowOnAndStoresIt)
{
    engine::SceneObject* eye = engine::SceneObject::Create("Main Camera");
    eye->transform()->position({120, -40, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    engine::SceneManager::KeepAcrossSceneLoads(eye);
    InitAndSettle();
    ASSERT_TRUE(SnowParticleEmitter::Initialised());
    EXPECT_EQ(raised, 1);
    // The fallback of -1 tells a missing key from a stored 0, so this passes only if the first run
    // wrote the setting.
    EXPECT_EQ(settings->GetInt("IsSnowOn", -1), 1);
    EXPECT_TRUE(SnowParticleEmitter::IsOn());
    SnowParticleEmitter* snow = SnowParticleEmitter::Obj();
    ASSERT_NE(snow, nullptr);
    EXPECT_TRUE(snow->gameObject()->activeSelf());
    ASSERT_NE(snow->WindsContainer(), nullptr);
    EXPECT_TRUE(snow->WindsContainer()->activeSelf());
    EXPECT_EQ(snow->transform()->parent(), camera->transform());
    // The snow hangs under the camera, which stands at x = 120, yet its own position is 0. A child
    // that merely took over its parent's place would give 120 here.
    EXPECT_EQ(snow->transform()->position().x, 0.0f);
    EXPECT_EQ(snow->transform()->position().z, 400.0f);
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleLoaded("qxsnow")) << "the archive goes once its objects exist";

    // The settings screen's toggle.
    SnowParticleEmitter::IsOn(false);
    EXPECT_EQ(settings->GetInt("IsSnowOn", -1), 0);
    EXPECT_FALSE(snow->gameObject()->activeSelf());
    EXPECT_FALSE(snow->WindsContainer()->activeSelf());
    EXPECT_FALSE(SnowParticleEmitter::IsOn());

    // Once per run: a second start makes nothing new.
    SnowParticleEmitter::Init();
    harness.Steps(5);
    EXPECT_EQ(SnowParticleEmitter::Obj(), snow);
    EXPECT_EQ(raised, 1);
}

// The setting has to be stored before Init, which reads it while making the objects. They are made
// even when snow is off, so the later switch to on only activates them and loads nothing.
TEST_F(Snow, StoredOffMakesTheObjectsSwitchedOff)
{
    settings->SetInt("IsSnowOn", 0);
    InitAndSettle();
    ASSERT_TRUE(SnowParticleEmitter::Initialised());
    SnowParticleEmitter* snow = SnowParticleEmitter::Obj();
    EXPECT_FALSE(snow->gameObject()->activeSelf());
    EXPECT_FALSE(snow->WindsContainer()->activeSelf());
    SnowParticleEmitter::IsOn(true);
    EXPECT_TRUE(snow->gameObject()->activeSelf());
    EXPECT_TRUE(snow->WindsContainer()->activeSelf());
    EXPECT_EQ(settings->GetInt("IsSnowOn", -1), 1);
}

// Without the archive the run has no snow: no objects, no event, the setting neither read nor written,
// and no second attempt.
TEST_F(Snow, FailedLoadIsSilentAndFinal)
{
    // The process id in the name keeps test runs that happen side by side out of each other's
    // folder.
    temp = fs::temp_directory_path() / ("kelpo-snow-" + std::to_string(::getpid()));
    const fs::path android = temp / "AssetBundles" / "Android";
    fs::create_directories(android);
    // This is the only file in the temporary package: Initialise can finish with it, while the
    // snow's archive is absent.
    fs::copy_file(fs::path(KELPO_BINARY_DIR) / "package" / "AssetBundles" / "Android" / "Android", android / "Android");
    // The constructor has already initialised the manager from the full package, so that state is
    // dropped before the reduced one is used.
    AssetBundleManager::Reset();
    UsePackage(temp);

    InitAndSettle();
    // The state stays at INITIALISING after the failure instead of going back to its start value.
    EXPECT_EQ(SnowParticleEmitter::CurrentInitState(), SnowParticleEmitter::State::INITIALISING);
    EXPECT_FALSE(SnowParticleEmitter::Initialised());
    EXPECT_EQ(SnowParticleEmitter::Obj(), nullptr);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(settings->HasKey("IsSnowOn"));
    EXPECT_EQ(engine::FindObjectOfType<SnowParticleEmitter>(true), nullptr);
}

// The pond data decides whether snow exists in the run.
TEST(SnowData, AllowedOnlyByABooleanTrue)
{
    struct Case
    {
        const char* json;
        bool allowed;
    };
    const Case cases[] = {
        {R"({"allowSnow": true})", true},
        {R"({"allowSnow": false})", false},
        {R"({})", false},
        {R"({"allowSnow": "yes"})", false},
    };
    engine::Harness harness;
    for (const Case& c : cases)
    {
        // Preset to the opposite of the expected value, so that each case proves a write. With an
        // empty object the flag starts true and has to end false; a parser that ignored the
        // missing key would fail.
        SnowParticleEmitter::AllowPondParticles = !c.allowed;
        GameClass game;
        game.SetPondData(JSONNode::parse(c.json));
        EXPECT_EQ(SnowParticleEmitter::AllowPondParticles, c.allowed) << c.json;
    }
    // The flag is static and outlives this test, so it is put back to false.
    SnowParticleEmitter::AllowPondParticles = false;
}

}  // namespace
