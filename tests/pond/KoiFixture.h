#pragma once
// A small pond for the koi: the game root (for error reports and the player's state), the pond with its
// player-fish layer, a tap marker and a damage frame, on the headless engine's manual clock.

#include "engine/Camera.h"
#include "engine/Harness.h"
#include "engine/Transform.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PondContext.h"
#include "pond/PreyBaseClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "state/GeneticsClass.h"
#include "support/ReportedErrors.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace koi_fixture
{

// A koi record of level 1 (or the given experience) with the two attributes as given.
inline std::shared_ptr<GeneticsClass> Koi(int inSpeed, int inAgility, int inXp = 0, int inBase = 1, int inSpot = 2)
{
    auto koi = std::make_shared<GeneticsClass>();
    koi->InitialiseFromSkin(3, inBase, inSpot, inXp);
    koi->SpeedAttribute() = Attribute(0, 10, inSpeed);
    koi->AgilityAttribute() = Attribute(0, 10, inAgility);
    return koi;
}

// Plants and sticky prey as the test lays them out.
class FakePondContext : public PondContext
{
public:
    std::vector<Plant> stinging;
    std::vector<Plant> hiding;
    int detachCalls = 0;

    int32_t StingingPlantCount() const override { return static_cast<int32_t>(stinging.size()); }
    Plant StingingPlant(int32_t inIndex) const override { return stinging[static_cast<std::size_t>(inIndex)]; }
    int32_t HidingPlantCount() const override { return static_cast<int32_t>(hiding.size()); }
    Plant HidingPlant(int32_t inIndex) const override { return hiding[static_cast<std::size_t>(inIndex)]; }
    void DetachStickyPreyFrom(const FishControlClass*) override { ++detachCalls; }
};

// A prey that stays where it is put. Like every prey it sees the koi where the koi was when it last
// moved itself, in the frame before.
class StillPrey : public PreyBaseClass
{
public:
    lib::utils::Vec2 cachedFishPosition;
    int eatenCalls = 0;
    void Eaten() override
    {
        ++eatenCalls;
        PreyBaseClass::Eaten();
    }
    void FrameUpdate(const FishControlClass& inFish) { cachedFishPosition.Set(inFish.x(), inFish.y()); }
};

}  // namespace koi_fixture

class KoiPondTest : public ::testing::Test
{
protected:
    KoiPondTest()
    {
        game = std::make_unique<GameClass>();
        // Prey 3 fills the first recipe of the first portal level.
        game->SetGemsData(JSONNode::parse(R"({"1": [
            {"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "gem", "id": 4}},
            {"first": {"type": "gem", "id": [4], "count": 1}, "result": {"type": "portal", "id": 100}}]})"));
        pond = std::make_unique<PondClass>();
        engine::SceneObject* environment = engine::SceneObject::Create("Environment");
        pond->Environment(environment->AddComponent<EasyBehaviour>());
        holder = engine::SceneObject::Create("PlayerFishHolder", environment->transform());
        pond->SetHolder(PondClass::eHolder::PlayerFish, holder->transform());
        engine::SceneObject* marker = engine::SceneObject::Create("ClickTap", environment->transform());
        clickTap = marker->AddComponent<ClickTapClass>();
        pond->ClickTap(clickTap);
        engine::SceneObject* camera = engine::SceneObject::Create("MainCamera");
        camera->transform()->localPosition({0, 0, -10});
        pond->MainCamera(camera->AddComponent<engine::Camera>());
        engine::SceneObject* frame = engine::SceneObject::Create("DamageFrame");
        frame->AddComponent<engine::Image>();
        frame->AddComponent<DamageFrameClass>();
        AudioClass::ClearPlayed();
    }

    PlayerFishClass* PutKoi(std::shared_ptr<GeneticsClass> inGenetics)
    {
        return pond->PutPlayerFishInPond(std::move(inGenetics));
    }

    std::vector<std::string> Errors(bool inSilent) const { return test_support::ReportedMessages(*game, inSilent); }

    engine::Harness harness;
    std::unique_ptr<GameClass> game;
    std::unique_ptr<PondClass> pond;
    engine::SceneObject* holder = nullptr;
    ClickTapClass* clickTap = nullptr;
};
