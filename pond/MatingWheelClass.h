#pragma once
// The mating: the player's koi and the partner circle each other while the camera zooms in, an egg is
// laid (the egg the server returns for the mating, or the first game's egg), the camera zooms out and
// the partner swims away.

#include "engine/Object.h"
#include "foundation/Vec2.h"

#include <cstdint>
#include <memory>

class EggClass;
class EggDataClass;
class FishControlClass;
class PartnerFishClass;
class PondClass;
class YieldEggAnimationClass;

class MatingWheelClass
{
public:
    static constexpr float MAX_MATING_TIME = 16.1f;
    static constexpr float RADIUS = 45.0f;
    // 9 degrees a second.
    static constexpr float SPEED = 0.15707964f;

    MatingWheelClass(PondClass* inPond, float inCenterX, float inCenterY, FishControlClass* inFish1,
                     PartnerFishClass* inPartnerFish);
    ~MatingWheelClass();
    MatingWheelClass(const MatingWheelClass&) = delete;
    MatingWheelClass& operator=(const MatingWheelClass&) = delete;

    void FrameUpdate(float inElapsedSeconds, int32_t inTick);
    // False once the circling has ended; else the wheel lays this egg.
    bool SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData);
    // Drops the shared egg-laying animation.
    static void Dispose();

    static bool YieldEggAnimationIsPlaying();
    static YieldEggAnimationClass* YieldEggAnimation() { return _yieldEggAnimation.get(); }
    bool PostMating() const { return _postMating; }
    bool MatingStopped() const { return _matingStopped; }
    const lib::utils::Vec2& Position() const { return _center; }
    const lib::utils::Vec2& Point1() const { return _p1; }
    const lib::utils::Vec2& Point2() const { return _p2; }
    float StopMatingTime() const { return _stopMatingTime; }
    int32_t NumberOfEggsSpawned() const { return _numberOfEggsSpawned; }
    bool EggArrived() const { return _eggArrivedFlag; }
    const std::shared_ptr<EggDataClass>& EggData() const { return _eggData; }
    EggClass* Egg() const { return _egg.get(); }

private:
    static void InitYieldEggAnimation();
    // The first game's egg needs no server: it is known halfway through the laying.
    void YieldEggMidPoint();
    void StartYieldEggAnimation();
    void LaunchEgg(float inDuration);
    void EndCircling(float inElapsedSeconds, int32_t inTick);
    void StopMatingSequence();
    void ZoomTo(float inZoom);
    bool FirstGame() const;

    engine::Ref<FishControlClass> _fish1;
    engine::Ref<PartnerFishClass> _partnerFish;
    float _radius = RADIUS;
    float _speed = SPEED;
    float _currentRotation = 0.0f;
    lib::utils::Vec2 _v;
    lib::utils::Vec2 _p1;
    lib::utils::Vec2 _p2;
    lib::utils::Vec2 _center;
    int32_t _startTick = 0;
    float _lastDuration = 0.0f;
    bool _eggArrivedFlag = false;
    int32_t _eggArrivedTick = 0;
    engine::Ref<EggClass> _egg;
    std::shared_ptr<EggDataClass> _eggData;
    int32_t _numberOfEggsSpawned = 0;
    float _stopMatingTime = MAX_MATING_TIME;
    bool _postMating = false;
    bool _matingStopped = false;
    PondClass* _pond;
    float _zoomInStart = 1.0f;
    float _startYieldEggAnimation = 5.0f;
    float _zoomInStop = 6.0f;
    float _postMatingDelay = 2.0f;
    float _zoomOutStop = MAX_MATING_TIME + 2.0f;
    float _zoomOutStart = MAX_MATING_TIME + 2.0f - 5.0f;

    static inline engine::Ref<YieldEggAnimationClass> _yieldEggAnimation;
    // The wheel that the shared animation's mid-point reaches.
    static inline MatingWheelClass* _current = nullptr;
};
