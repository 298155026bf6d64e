#pragma once
// The treasure state of the pond: the server's treasure waits for the next treasure flower that opens,
// shows above it (a boost's energy, a pearl's sparkle or a bonus gem's orb) and opens when the koi
// swims onto it, recording the session's one "OPEN_TREASURE" action. The client never decides what a
// treasure is.

#include "engine/Object.h"
#include "foundation/EasyBehaviour.h"

#include <cstdint>
#include <optional>
#include <string>

class FlowerTreasureClass;
namespace engine
{
class SceneObject;
class Transform;
}  // namespace engine

class TreasureManagerClass
{
public:
    static constexpr int32_t TREASURE_EGG = 1;
    static constexpr int32_t TREASURE_SPEED = 2;
    static constexpr int32_t TREASURE_AGILITY = 3;
    static constexpr int32_t TREASURE_PEARL = 4;
    static constexpr int32_t TREASURE_GEM_MIN = 100;
    static constexpr int32_t TREASURE_GEM_MAX = 299;
    static constexpr int32_t TREASURE_MAX_OPEN_DISTANCE = 50;
    // The starting treasure waits this long on the pond clock before a flower takes it.
    static constexpr int32_t STARTING_TREASURE_DELAY_MS = 30000;
    static constexpr int32_t MAX_FREE_BOOST_SECONDS = 30;
    static constexpr const char* STARTING_TREASURE = "1|1|2|startingTreasure";

    static inline TreasureManagerClass* Obj = nullptr;

    TreasureManagerClass();
    ~TreasureManagerClass();
    TreasureManagerClass(const TreasureManagerClass&) = delete;
    TreasureManagerClass& operator=(const TreasureManagerClass&) = delete;

    static int32_t GemIdFromTreasureId(int32_t inType) { return inType - TREASURE_GEM_MIN; }

    const std::optional<std::string>& UnclaimedTreasure() const { return _unclaimedTreasure; }
    // Treasure text "fid|seed|type": kept only for the pond's player koi, when no treasure is shown
    // or waiting and the seed is new. A type the client cannot show is refused with a silent report.
    void UnclaimedTreasure(const std::string& inTreasure);
    // The first game's treasure, a speed boost, without the koi tests.
    void SetStartingTreasure();
    // A flower that has just opened takes the waiting treasure.
    void MaybeGiveItemToFlower(FlowerTreasureClass* inFlower);
    // The flower's open animation shows its heart.
    void DisplayTreasure();
    void FrameUpdate(float inElapsedSeconds, int32_t inCurrentTick);
    // A flower's place is emptied: a treasure it held waits for the next flower, one already shown is lost.
    void RemoveItemFromFlower(FlowerTreasureClass* inFlower);
    // The portal was crafted: no treasure waits or shows any more.
    void GemPortalCraftedHandler();
    // The pearl orb reached the pearl counter.
    static void ClientsideCreditPearl();
    // Interface layer for the object and its direct children; orbs draw above the rest.
    static void ChangeLayerWithinChildren(engine::Transform* inTransform, int inLayer);
    void dispose();

    const std::optional<std::string>& TreasureData() const { return _treasureData; }
    FlowerTreasureClass* TreasureBearingFlower() const { return _treasureBearingFlower.get(); }
    engine::SceneObject* Treasure() const { return _treasure.get(); }
    int32_t LastTreasureSeed() const { return _lastTreasureSeed; }

private:
    struct Parsed
    {
        int32_t fid = 0;
        int32_t seed = 0;
        int32_t type = 0;
    };
    // Throws RecordParseError for a text without three numeric fields.
    static Parsed Parse(const std::string& inTreasure);
    static bool IsKnownType(int32_t inType);
    void Accept(const std::string& inTreasure, int32_t inSeed);
    void DisplayBoost(int32_t inType);
    void DisplayPearl();
    void DisplayBonusGem(int32_t inGemId);
    // Makes the energy or sparkle object above the flower.
    void DisplayTemplate(engine::SceneObject* inObject, const char* inName);
    void DestroyArmature();
    void OpenTreasure(const std::string& inTreasure, engine::SceneObject* inShown, float inFlowerX, float inFlowerY,
                      engine::SceneObject* inFlowerObject);
    void FlyPearl(float inFlowerX, float inFlowerY, engine::SceneObject* inFlowerObject);
    void FlyBonusGem(engine::SceneObject* inShown);
    static void Trace(const std::string& inText, uint32_t inChannel);
    void TraceUnclaimed();

    std::optional<std::string> _unclaimedTreasure;
    int32_t _lastTreasureSeed = -1;
    engine::Ref<FlowerTreasureClass> _treasureBearingFlower;
    engine::Ref<engine::SceneObject> _treasure;
    std::optional<std::string> _treasureData;
    engine::Ref<EasyBehaviour> _dragonBonesArmature;
};
