#pragma once
// A pond for partner koi, matings, eggs and baby koi on the headless engine's manual clock: the game
// root made at a clock above 500 ms, the koi layers, the camera, the egg templates, and a frame that
// runs the pond's fish, egg and camera steps in the pond's order (the rest of the pond stays out).

#include "engine/Camera.h"
#include "engine/Harness.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/archive/ArchiveWriter.h"
#include "engine/ui/Graphic.h"
#include "foundation/CoroutineUtility.h"
#include "pond/BabyFishClass.h"
#include "pond/ClickTapClass.h"
#include "pond/EggClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondViewportClass.h"
#include "scenes/MatingTemplates.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"
#include "support/PondMatingSteps.h"
#include "support/ReportedErrors.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class MatingPondTest : public ::testing::Test
{
protected:
    MatingPondTest()
    {
        // As on a device, the game root is made a while after the engine started.
        harness.Steps(30);
        // The skins archive holds the partners' skins.
        using AssetBundles::AssetBundleManager;
        AssetBundleManager::Reset();
        CoroutineUtility::StartCoroutineImmediate(AssetBundleManager::Initialise("2x", nullptr));
        engine::archive::ArchiveWriter skins("server_qxskins.2x");
        for (const char* skin : {"skin03", "skin04"})
            skins.Add(skin, engine::archive::TextData{"skin"});
        AssetBundleManager::OnServerAssetBundleLoaded("server_qxskins.2x", skins.Bytes(),
                                                      WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
        harness.StepUntil([] { return AssetBundleManager::IsAssetBundleLoaded("server_qxskins.2x"); }, 20);
        game = std::make_unique<GameClass>();
        game->SetGemsData(JSONNode::parse(R"({"1": [
            {"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "portal", "id": 100}}]})"));
        pond = std::make_unique<PondClass>();
        game->ScreenPond(pond.get());
        engine::SceneObject* environment = engine::SceneObject::Create("Environment");
        pond->Environment(environment->AddComponent<EasyBehaviour>());
        for (auto key : {PondClass::eHolder::OtherFish, PondClass::eHolder::PlayerFish})
            pond->SetHolder(key, engine::SceneObject::Create("Holder", environment->transform())->transform());
        pond->ClickTap(
            engine::SceneObject::Create("ClickTap", environment->transform())->AddComponent<ClickTapClass>());
        engine::SceneObject* camera = engine::SceneObject::Create("MainCamera");
        camera->transform()->localPosition({0, 0, -10});
        pond->MainCamera(camera->AddComponent<engine::Camera>());
        pond->ViewSize(570.0f, 760.0f);
        pond->MakePondCamera(570, 760);
        scenes::RegisterMatingTemplates();
        engine::SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
        PondClass::MakeEggToFishAnimation();
        engine::SceneObject* ringObject = engine::SceneObject::CreateUI("RingGauge");
        engine::SceneObject* fill = engine::SceneObject::CreateUI("Gauge", ringObject->transform());
        fill->AddComponent<engine::Image>()->type = engine::Image::Type::Filled;
        fill->AddComponent<Gauge>();
        ring = ringObject->AddComponent<FullScreenCircularGaugeClass>();
        ring->Initialise();
        pond->RingGauge(ring);
        AudioClass::ClearPlayed();
    }
    ~MatingPondTest() override
    {
        AlertManager::DestroyAll();
        AssetBundles::AssetBundleManager::Reset();
        MatingWheelClass::Dispose();
    }

    // A koi of the player's list, with an open session.
    std::shared_ptr<GeneticsClass> OwnKoi(int32_t inFid, int32_t inXp = 500)
    {
        auto koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(3, 1, 2, inXp);
        koi->Fid(inFid);
        koi->SpeedAttribute() = Attribute(0, 10, 5);
        koi->StartNewSession();
        return koi;
    }
    static std::shared_ptr<GeneticsClass> PartnerRecord()
    {
        auto koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(4, 0, 1, 0);
        return koi;
    }
    static std::shared_ptr<EggDataClass> EggData(int32_t inEgid)
    {
        return std::make_shared<EggDataClass>(inEgid, PartnerRecord()->ToFullString(), PartnerRecord()->ToFullString(),
                                              1000);
    }

    PlayerFishClass* PutKoi(int32_t inFid = 1) { return pond->PutPlayerFishInPond(OwnKoi(inFid)); }
    // A partner arriving as the tick reply brings it.
    PartnerFishClass* AddPartner(int32_t inTriggerFid)
    {
        PartnerFishClass* partner = nullptr;
        if (pond->TryAddPartnerFish(PartnerRecord()->ToFullString(), inTriggerFid))
            partner = pond->FishPartner();
        return partner;
    }

    // One frame: the engine, then the pond's fish, egg and baby koi and camera steps.
    void Frame(double inSeconds = engine::Harness::kFrame)
    {
        harness.Step(inSeconds);
        test_support::PondFishEggAndCameraSteps(*pond, lastTick);
        ring->FrameUpdate();
    }
    void FramesFor(double inSeconds)
    {
        const double end = engine::Time::timeAsDouble() + inSeconds - 1e-6;
        while (engine::Time::timeAsDouble() < end)
            Frame();
    }
    // Frames until the condition holds; the seconds it took, or -1.
    double SecondsUntil(const std::function<bool()>& inCondition, double inAtMost)
    {
        const double start = engine::Time::timeAsDouble();
        while (!inCondition())
        {
            if (engine::Time::timeAsDouble() - start > inAtMost)
                return -1.0;
            Frame();
        }
        return engine::Time::timeAsDouble() - start;
    }

    std::vector<std::string> Errors(bool inSilent) const { return test_support::ReportedMessages(*game, inSilent); }

    engine::Harness harness;
    std::unique_ptr<GameClass> game;
    std::unique_ptr<PondClass> pond;
    int32_t lastTick = 0;
    FullScreenCircularGaugeClass* ring = nullptr;
};
