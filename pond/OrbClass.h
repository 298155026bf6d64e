#pragma once
// A glowing orb with a short trail that carries a pearl or a gem: it waits above a treasure flower,
// circles the koi with the koi's other orbs, and flies on two motion profiles to a counter or to the
// portal, destroying itself on arrival. Every live orb moves in the pond's frame, paused or not.

#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/AcceleratorClass.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Vec2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OrbClass;

// The koi's orbs, shared by the koi and each of its orbs, so that either may go first.
using OrbList = std::vector<OrbClass*>;

class OrbClass : public EasyBehaviour
{
public:
    using BasicCallback = std::function<void()>;

    static constexpr float r1 = 75.0f;
    static constexpr float r2 = 55.0f;
    static constexpr float speed1 = 0.6283185f;
    static constexpr float speed2 = 3.14159265f;
    static constexpr int TRAIL_LENGTH = 5;
    static constexpr float STARTUP_SECONDS = 0.5f;
    static constexpr float MAX_ORB_SPEED = 250.0f;
    static constexpr float LAUNCH_ACCELERATION = 300.0f;
    // Radians each trail dot lags behind the orb.
    static constexpr std::array<float, TRAIL_LENGTH> TRAIL_LAGS{0.0f, 0.24f, 0.46f, 0.66f, 0.82f};
    // The orb leaves its orbit once it heads within this angle of its destination.
    static constexpr float LAUNCH_ANGLE = 0.3926991f;

    // The caller has put the orb's empty object under its parent. No group: the orb waits for pickup.
    void Initialise(const std::string& inOrbType, int32_t inOrbId, engine::SceneObject* inOrbSource,
                    float inAppearenceDelay, std::shared_ptr<OrbList> inOrbsList);
    // Advances every live orb, last made first.
    static void FrameUpdate();
    // A flight to (inX, inY) in inEnd's coordinates, once the orb heads that way or the delay has run out.
    void AccelerateToDestination(engine::SceneObject* inEnd, float inX, float inY, float inDelay,
                                 BasicCallback inCallback);
    void AccelerateToDestinationFromFishOrbit(engine::SceneObject* inEnd, float inX, float inY, float inDelay,
                                              BasicCallback inCallback)
    {
        AccelerateToDestination(inEnd, inX, inY, inDelay, std::move(inCallback));
    }
    // Leaves at once.
    void AccelerateToDestinationFromFlower(engine::SceneObject* inEnd, float inX, float inY, float inDelay,
                                           BasicCallback inCallback);
    const std::string& Type() const { return _type; }
    void dispose();

    void OnDestroy() override;
    // An orb that never woke leaves the lists here.
    ~OrbClass() override;

    // Every live orb, oldest first.
    static const std::vector<OrbClass*>& AllOrbs() { return _allOrbsList; }
    EasyBehaviour* Picture() const { return _orb.get(); }
    const std::vector<engine::Ref<EasyBehaviour>>& Trail() const { return _trail; }
    float Theta1() const { return _theta1; }
    float Theta2() const { return _theta2; }
    bool IsBeforePickup() const { return _isBeforePickup; }
    bool IsFlying() const { return _end && transform()->parent() == _end->transform(); }
    bool WaitsToLaunch() const { return _keepTryingToAccelerateToDestination; }
    float LaunchDelayLeft() const { return _accelerateToDestinationDelay; }
    const AcceleratorClass* AcceleratorX() const { return _acceleratorX ? &*_acceleratorX : nullptr; }
    const AcceleratorClass* AcceleratorY() const { return _acceleratorY ? &*_acceleratorY : nullptr; }

private:
    void AdvanceTime();
    void Circle(float inElapsedSeconds);
    void Fly();
    void AccelerateToDestination_internal(float inFrameSeconds, bool inNow);
    void AddTrail();
    void RemoveTrail();
    void PutTrailOnPicture();
    // The source's position in the orb's coordinates.
    engine::Vector3 SourcePosition() const;

    engine::Ref<EasyBehaviour> _orb;
    engine::Ref<engine::SceneObject> _start;
    engine::Ref<engine::SceneObject> _end;
    float _startupAccumulatedTime = 0.0f;
    float _theta1 = 0.0f;
    float _theta2 = 0.0f;
    std::vector<engine::Ref<EasyBehaviour>> _trail;
    engine::Vector2 _lastPosition{};
    float _lastFrameSeconds = 0.0f;
    engine::Vector2 _currentPosition{};
    lib::utils::Vec2 _tempV1;
    lib::utils::Vec2 _tempV2;
    std::optional<AcceleratorClass> _acceleratorX;
    std::optional<AcceleratorClass> _acceleratorY;
    std::string _type;
    engine::Ref<engine::SceneObject> _accelerateToDestinationEnd;
    float _accelerateToDestinationX = 0.0f;
    float _accelerateToDestinationY = 0.0f;
    float _accelerateToDestinationDelay = 0.0f;
    BasicCallback _accelerateToDestinationCallback;
    bool _keepTryingToAccelerateToDestination = false;
    bool _isBeforePickup = false;
    std::shared_ptr<OrbList> _orbsGroup;

    static inline std::shared_ptr<engine::Sprite> _trailDot;
    static inline std::vector<OrbClass*> _allOrbsList;
};
