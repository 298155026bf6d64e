#pragma once
// Which prey swim in the pond: fifteen instances of every prey kind a gem recipe asks for are made at
// start-up and pooled for the whole run; a manager (a new one per pond build) spawns at most one per
// pond tick on a ring just outside the view, removes those left far behind the koi, runs the others
// once a frame and collects the ones the koi eats.

#include "engine/Routine.h"
#include "foundation/Delegates.h"
#include "foundation/Pool.h"
#include "foundation/Vec2.h"
#include "pond/PreyBaseClass.h"
#include "state/RecordText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerFishClass;

class PreyManagerClass
{
public:
    static constexpr std::array<uint32_t, 8> MAX_PREYS_SIZE{25, 50, 50, 50, 50, 50, 50, 50};
    static constexpr int MAX_PREYS_PER_POOL = 15;
    static constexpr int EATEN_SLOTS = 6;
    using EatenSlots = std::array<PreyBaseClass*, EATEN_SLOTS>;

    static inline PreyManagerClass* Obj = nullptr;

    PreyManagerClass();
    ~PreyManagerClass();
    PreyManagerClass(const PreyManagerClass&) = delete;
    PreyManagerClass& operator=(const PreyManagerClass&) = delete;

    // Builds the pools once per run, a few instances per frame, then calls inOnComplete.
    static engine::Routine InitialisePreyPools(PondClass* inPond, lib::utils::BasicCallback inOnComplete);
    // Appends the prey ids of that portal level's recipes; false when the gem data has no such level.
    static bool GetGemDataPreys(int32_t inPortalLevel, std::vector<int32_t>& inPreyTypes);
    // The "name" of the first prey record with that id, or "".
    static std::string PreyNameFromPreyID(int32_t inPreyID);
    // The pool of a prey id; none when it has none.
    static lib::utils::Pool<PreyBaseClass>* PoolOf(int32_t inPreyID);
    // Forgets the pools and destroys their instances (the end of a run; tests).
    static void DestroyPools();

    void UpdateAvailablePrey(int32_t inPortalLevel);
    const std::vector<int32_t>& AvailablePreyIDs() const { return _availablePreyIDs; }
    // Spawns at most one prey.
    void CreatePreys();
    // The pond tick's step: despawn the dead and the far behind, then spawn.
    void UpdatePreyTick();
    // Runs every living prey, or puts those the koi can eat into the six slots.
    void FrameUpdate(float inElapsedSeconds, int32_t inCurrentTick, PlayerFishClass* inFish, EatenSlots& inEaten);
    // The prey under a tap, or none.
    PreyBaseClass* IsTapOnPrey(const lib::utils::Point& inTapLocation) const;
    // None after dispose.
    const std::vector<PreyBaseClass*>* InUsePreys() const { return _inUsePreys ? &*_inUsePreys : nullptr; }
    int32_t PreyXpFromType(int32_t inPreyType) const;
    int32_t PreyEnergyFromType(int32_t inPreyType) const;
    // Takes every prey out of the pond.
    void dispose();
    void NotifyFishGainLevel(int32_t) {}
    void ScreenResized(float inWidth, float inHeight);

    // Every sticky prey in use that clings to inTarget lets go (a koi brushing a hiding plant).
    void DetachStickyPreyFrom(const MovingObject* inTarget);

    // The pond's hook: forgetting a touched prey that the koi reached or that left the pond.
    void ResetFishDestination(std::function<void(PreyBaseClass*)> inReset)
    {
        _resetFishDestination = std::move(inReset);
    }

private:
    void PreyDiedHandler(PreyBaseClass* inSender);
    static const JSONNode* PreyRecord(int32_t inPreyType);

    static inline std::unique_ptr<std::map<int32_t, lib::utils::Pool<PreyBaseClass>>> _preyPools;
    static inline std::shared_ptr<std::vector<JSONNode>> _preyData;
    static inline bool _finishLoad = false;

    std::vector<int32_t> _availablePreyIDs;
    std::optional<std::vector<PreyBaseClass*>> _inUsePreys;
    PondClass* _pond = nullptr;
    float _maxWidth = 0.0f;
    float _maxHeight = 0.0f;
    std::function<void(PreyBaseClass*)> _resetFishDestination;
};
