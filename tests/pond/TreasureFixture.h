/*
 * Builds a complete small game around one pond and lets tests drive it frame by frame. A test puts
 * a koi in, hands a treasure text to the manager, places and opens a flower, then runs frames
 * until the treasure shows, is opened or its orb lands. Results are read back from the reported
 * errors, the session's actions, the analytics events and the played sounds. Orbs, the current
 * treasure manager and the pond clock are reached through statics, so construction and teardown
 * follow a fixed order. Templates have to be registered before anything is instantiated by name.
 */
#pragma once
// A pond for treasure, orbs, the portal and the ascension: the game root with small data files, the
// pond's layers, its floor with the pond symbols, its boundary, a tap marker, the pond screen, the
// templates behind the template factory and the interface's pearl counter and gem button, stepped on
// the manual clock in 20 ms frames.

#include "FloorFixture.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Harness.h"
#include "engine/Time.h"
#include "pond/ClickTapClass.h"
#include "pond/CutsceneBaseClass.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/OrbClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/PondClass.h"
#include "pond/TreasureManagerClass.h"
#include "scenes/CutsceneTemplates.h"
#include "scenes/MatingTemplates.h"
#include "scenes/TreasureTemplates.h"
#include "screens/ScreenPondClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/TextRiser.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/server/URLVariables.h"
#include "support/FakeAnalytics.h"
#include "support/InfoButton.h"
#include "support/ReportedErrors.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace treasure_test
{
// Every portal level has the same recipe: prey 3 makes the gem 0x14; the gems 0x14 and 0x25 make the
// portal.
inline JSONNode GemsData()
{
    // The ids in the texts are decimal: 20 is 0x14 and 37 is 0x25. The keys are the level numbers
    // as strings, "1" to "8".
    JSONNode levels = JSONNode::object();
    for (int level = 1; level <= 8; ++level)
        levels[std::to_string(level)] = JSONNode::parse(R"([
            {"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "gem", "id": 20}},
            {"first": {"type": "gem", "id": [20], "count": 1}, "second": {"type": "gem", "id": [37], "count": 1},
             "result": {"type": "portal", "id": 100}}])");
    return levels;
}

// Counts entries equal to the whole value; use CountPrefix for entries that end in fields a test
// can't predict.
inline int Count(const std::vector<std::string>& inList, const std::string& inValue)
{
    return static_cast<int>(std::count(inList.begin(), inList.end(), inValue));
}

inline int CountPrefix(const std::vector<std::string>& inList, const std::string& inPrefix)
{
    // rfind with position 0 can match only at the start of the string, so a prefix found further
    // inside an entry doesn't count.
    return static_cast<int>(
        std::count_if(inList.begin(), inList.end(), [&](const std::string& s) { return s.rfind(inPrefix, 0) == 0; }));
}
}  // namespace treasure_test

class TreasurePondTest : public ::testing::Test
{
protected:
    // Seconds per frame. The loops below add it up as a float, which is why FramesFor compares
    // with a margin.
    static constexpr float FRAME = 0.02f;

    TreasurePondTest()
    {
        scenes::RegisterTreasureTemplates();
        scenes::RegisterCutsceneTemplates();
        scenes::RegisterMatingTemplates();
        game = std::make_unique<GameClass>();
        game->SetGemsData(treasure_test::GemsData());
        // The two durations lie on either side of the 30 second limit that the tests expect for
        // speed: 45 is cut to min(45, 30) = 30, while agility gets its 12 seconds in full.
        game->SetItemData(JSONNode::parse(R"({"items": [], "freeBSP_duration": 45, "freeBAG_duration": 12})"));

        pond = std::make_unique<PondClass>();
        // The pond shares the holders of the floor fixture, so that what either of them places
        // ends up under the same layers. The koi's layer is added separately below.
        for (const auto& [key, holder] : floor.pond.holders)
            pond->SetHolder(key, holder);
        engine::SceneObject* environment = engine::SceneObject::Create("Environment");
        pond->Environment(environment->AddComponent<EasyBehaviour>());
        engine::SceneObject* fishHolder = engine::SceneObject::Create("PlayerFishHolder", environment->transform());
        pond->SetHolder(PondClass::eHolder::PlayerFish, fishHolder->transform());
        engine::SceneObject* marker = engine::SceneObject::Create("ClickTap", environment->transform());
        pond->ClickTap(marker->AddComponent<ClickTapClass>());
        engine::SceneObject* camera = engine::SceneObject::Create("MainCamera");
        camera->transform()->localPosition({0, 0, -10});
        pond->MainCamera(camera->AddComponent<engine::Camera>());
        engine::SceneObject* boundary = engine::Instantiate("PondBoundary");
        pond->PondBoundary(boundary->GetComponent<PondBoundaryClass>());

        // The interface's pearl counter and gem button, away from the pond.
        engine::SceneObject* pearlBox = engine::SceneObject::CreateUI("pearlBox");
        pearlBox->transform()->localPosition({200, 300, 0});
        engine::SceneObject::CreateUI("Image", pearlBox->transform());
        engine::SceneObject* gemBar = engine::SceneObject::CreateUI("GemBar");
        gemBar->transform()->localPosition({-200, -300, 0});
        // The button needs a parent of its own, because a bonus gem that flies to it is moved
        // under the button's parent.
        gemButton = engine::SceneObject::CreateUI("GemButton", gemBar->transform());
        gemButton->transform()->localPosition({10, 20, 0});

        // A player with sessions to record into.
        URLVariables start;
        start.AddField("result", "ok");
        start.AddField("t", "1000000");
        start.AddField("dp", "0");
        start.AddField("pc", "10");
        start.AddField("fishSlots", "3");
        // The start data is processed first and then loaded; the tests need the session this
        // leaves behind to record their openings into.
        game->ProcessGameStartData(start);
        game->GameData()->LoadPendingData();
        FirebaseAnalyticsClass::Initialized(true);

        screenCanvas = engine::SceneObject::CreateUI("ScreenCanvas");
        screen = &test_support::PondScreenWithInfoButton(screenCanvas->transform());
        treasure = std::make_unique<TreasureManagerClass>();
        // Cleared last, after everything above has been built, so that sounds, texts and events
        // caused by the setup don't enter a test's counts.
        AudioClass::ClearPlayed();
        TextRiser::ClearDisplayed();
        test_support::FakeAnalyticsInPlace().events.clear();
    }
    ~TreasurePondTest() override
    {
        // Analytics is switched off first because that flag is static. The rest goes in reverse
        // order of creation, while the floor with its engine harness still stands.
        FirebaseAnalyticsClass::Initialized(false);
        treasure.reset();
        pond.reset();
        game.reset();
    }

    // A koi with the given portal level's progress ("1": crafted, "2": opened), in the pond.
    PlayerFishClass* PutKoi(int32_t inFid, int32_t inPortalLevel = 1, const std::string& inPortalState = "0")
    {
        auto koi = std::make_shared<GeneticsClass>();
        koi->InitialiseFromSkin(7, 1, 5, 100);
        koi->Fid(inFid);
        // Four entries separated by ^, each a level and its state. The defaults give
        // "1-0^0-0^0-0^0-0". The text has to be set before LoadData.
        koi->SVR_gems(std::to_string(inPortalLevel) + "-" + inPortalState + "^0-0^0-0^0-0");
        koi->Gems()->LoadData();
        game->GameData()->CurrentPondFish(koi);
        // The floor fixture keeps its own record of the koi's id, which has to match the one given
        // to the game data.
        floor.pond.fid = inFid;
        return pond->PutPlayerFishInPond(koi);
    }

    // A treasure flower placed at the point, closed.
    FlowerTreasureClass* PlaceFlower(float inX, float inY)
    {
        engine::SceneObject* object =
            engine::Instantiate("TreasureFlower", pond->GetHolder(PondClass::eHolder::Flower));
        auto* flower = object->GetComponent<FlowerTreasureClass>();
        flower->Initialise();
        DecoratorPlacementClass place;
        place.x = inX;
        place.y = inY;
        flower->RunTimeReset(place);
        return flower;
    }

    // The pond's frame for the pieces here: orbs first, the cutscene, the portal check, then treasure.
    void Frame(float inSeconds = FRAME)
    {
        // The engine steps first, so the tick read below already includes this frame's time.
        floor.harness.Step(inSeconds);
        OrbClass::FrameUpdate();
        const int32_t tick = PondClass::GetCurrentTime();
        if (CutsceneBaseClass* cutscene = pond->ActiveCutscene())
            cutscene->FrameUpdate(inSeconds, tick);
        if (pond->GemPortalProximityCheckStarted())
            pond->FrameUpdate_CheckPortalProximity();
        // Goes through the static pointer and not the fixture's member, so a test that constructs
        // its own manager has that one driven.
        if (TreasureManagerClass::Obj)
            TreasureManagerClass::Obj->FrameUpdate(inSeconds, tick);
    }
    void FramesFor(float inSeconds)
    {
        // Half a frame of margin absorbs the rounding of the summed float. For 0.2 s the limit is
        // 0.19, so t runs from 0 to 0.18 and gives ten frames, never an eleventh. Zero seconds run
        // none.
        for (float t = 0; t < inSeconds - FRAME / 2; t += FRAME)
            Frame();
    }
    // Frames until the condition holds, at most inMaxSeconds.
    template <class F>
    bool FramesUntil(F inCondition, float inMaxSeconds)
    {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more at the end to count the last frame.
        for (float t = 0; t < inMaxSeconds; t += FRAME)
        {
            if (inCondition())
                return true;
            Frame();
        }
        return inCondition();
    }

    std::vector<std::string> Errors(bool inSilent) const { return test_support::ReportedMessages(*game, inSilent); }
    std::vector<std::string> SessionActions() { return game->GameData()->CurrentSession()->Actions(); }
    std::vector<std::string> FTUEs() const
    {
        // Holds only the names of events since the constructor cleared the list, in the order they
        // were recorded.
        std::vector<std::string> out;
        for (const auto& e : test_support::FakeAnalyticsInPlace().events)
            out.push_back(e.name);
        return out;
    }

    // Declared first and therefore destroyed last: the game, the pond and the manager below all
    // live on its scene and clock.
    floor_test::Floor floor;
    std::unique_ptr<GameClass> game;
    std::unique_ptr<PondClass> pond;
    engine::SceneObject* screenCanvas = nullptr;
    // The scene owns this object. A test that destroys it has to clear the pointer as well.
    ScreenPondClass* screen = nullptr;
    std::unique_ptr<TreasureManagerClass> treasure;
    engine::SceneObject* gemButton = nullptr;
};
