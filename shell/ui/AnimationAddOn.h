#pragma once
// Freezes an object's clip animation while the pond is paused and resumes it where it stopped.

#include "engine/Animation.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AnimationAddOn : public engine::Behaviour
{
public:
    ~AnimationAddOn() override;
    void Awake() override;
    void OnDestroy() override;

    // The frozen clip and where it stood; empty while nothing is frozen.
    const std::string& LastPlayedClipName() const { return _lastPlayedClipName; }
    float PausedTime() const { return _pausedTime; }

private:
    void OnPondPause();
    void OnPondUnpause();
    void Forget();
    void Unsubscribe();

    engine::Ref<engine::Animation> _animation;
    std::vector<std::string> _animStateNames;
    std::string _lastPlayedClipName;
    float _pausedTime = 0.0f;
    std::optional<uint64_t> _pauseToken;
    std::optional<uint64_t> _resetToken;
    std::optional<uint64_t> _unpauseToken;
};
