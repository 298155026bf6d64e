#pragma once
// An animated template with two named moments, its middle and its end: an egg being laid, an egg
// turning into a koi, the portal opening. The clip's events call RadialStartComplete and
// RadialMidComplete.

#include "engine/SceneObject.h"

#include <functional>
#include <vector>

namespace engine
{
class Animation;
}
class EasyBehaviour;

class YieldEggAnimationClass : public engine::Behaviour
{
public:
    using Handler = std::function<void(YieldEggAnimationClass*)>;

    static constexpr const char* CLIP_NAME = "YieldEgg";

    // A new, stopped copy of the template, out of any parent; none without the template.
    static YieldEggAnimationClass* Make(Handler inMid, Handler inEnd);
    // Registers the clip events' names with the engine.
    static void RegisterEvents();

    void RadialStartComplete();
    void RadialMidComplete();
    // False when the animation cannot play.
    bool Play();
    bool IsPlaying() const;
    float Speed() const;
    void Speed(float inSpeed);
    float Time() const;
    void Time(float inTime);
    EasyBehaviour* Easy() const { return _easy; }

    std::vector<Handler> radialMidPoint;
    std::vector<Handler> radialEndPoint;

private:
    engine::Animation* _animation = nullptr;
    EasyBehaviour* _easy = nullptr;
};
