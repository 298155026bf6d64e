// The pond's templates find every picture they show in the generated archives, in both variants: a
// template tolerates a missing picture and would silently show nothing. The pond's world is measured in
// 1x pixels, so its pictures take one unit a 1x pixel: a picture of the wrong scale is a speck.

#include "engine/Drawing.h"
#include "engine/Harness.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "platform/Folders.h"
#include "scenes/KoiTemplate.h"
#include "scenes/MatingTemplates.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PreyTemplates.h"
#include "state/content/AssetBundleManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using AssetBundles::AssetBundleManager;

namespace
{

struct Host : engine::Behaviour
{
};

class TemplatePictures : public ::testing::Test
{
protected:
    TemplatePictures()
    {
        platform::Folders::OverridePackagePath(std::filesystem::path(KELPO_BINARY_DIR) / "package");
        AssetBundleManager::Reset();
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
        scenes::RegisterPreyTemplates();
        scenes::RegisterPondFloorTemplates();
        scenes::RegisterMatingTemplates();
        scenes::RegisterKoiTemplate();
    }
    ~TemplatePictures() override
    {
        AssetBundleManager::Reset();
        platform::Folders::ClearOverrides();
    }

    // Packaged archives are read on worker threads: frames go on until the routine ends.
    void Run(engine::Routine inRoutine)
    {
        engine::Routine r = host->StartRoutine(std::move(inRoutine));
        for (int i = 0; i < 1000000 && r.isRunning(); ++i)
        {
            harness.Step(0.02);
            std::this_thread::yield();
        }
        ASSERT_FALSE(r.isRunning());
    }

    engine::Harness harness;
    Host* host = nullptr;
};

}  // namespace

TEST_F(TemplatePictures, PondTemplatesFindAllTheirPicturesAtTheWorldsScaleInBothVariants)
{
    const char* templates[] = {"PreyTadpole",
                               "PreyDart",
                               "PreyUpDownFish",
                               "PreyAngel",
                               "PreyBoatman",
                               "PreyJelly",
                               "PreyLeaf",
                               "PreyPuffer",
                               "PreyShield",
                               "PreySticky",
                               "DecorationImage",
                               "DecorationRock",
                               "DecorationHidingPlant",
                               "DecorationStingingPlant",
                               "EggForScene",
                               "YieldEgg",
                               "SpeedEnergy",
                               "AgilityEnergy",
                               "PearlSparkle",
                               "Koi"};
    for (const char* variant : {"1x", "2x"})
    {
        SCOPED_TRACE(variant);
        AssetBundleManager::Reset();
        std::vector<std::string> errors;
        Run(AssetBundleManager::Initialise(variant, [&](const std::string& m, bool) { errors.push_back(m); }));
        Run(AssetBundleManager::LoadAssetBundle(std::string("qxpond.") + variant));
        Run(AssetBundleManager::LoadAssetBundle(std::string("qxassets.") + variant));
        ASSERT_TRUE(AssetBundleManager::IsAssetBundleVariantLoaded("qxpond"));
        ASSERT_TRUE(AssetBundleManager::IsAssetBundleVariantLoaded("qxassets"));
        const float perUnit = std::string(variant) == "1x" ? 1.0f : 2.0f;
        for (const char* name : templates)
        {
            engine::SceneObject* object = engine::Instantiate(name);
            ASSERT_NE(object, nullptr) << name;
            const auto renderers = object->GetComponentsInChildren<engine::SpriteRenderer>(true);
            EXPECT_FALSE(renderers.empty()) << name;
            for (const engine::SpriteRenderer* renderer : renderers)
            {
                // The egg's own picture is its centre symbol, which the egg picks as it ripens.
                if (std::string(name) == "EggForScene" && renderer->gameObject() == object)
                    continue;
                const std::string what = std::string(name) + " " + renderer->gameObject()->name();
                EXPECT_NE(renderer->sprite, nullptr) << what;
                if (renderer->sprite)
                {
                    EXPECT_EQ(renderer->sprite->pixelsPerUnit, perUnit) << what;
                }
            }
            engine::Destroy(object);
        }
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}
