#pragma once
// The engine's facilities beside the core, one set per engine: input, the screen, and the parts that
// the engine runs each frame (cameras, clip animations, state machines, particle systems, audio).
#include "engine/Camera.h"
#include "engine/Input.h"

#include <cstddef>
#include <vector>

namespace engine
{

class Engine;
class Animation;
class Animator;
class ParticleSystem;
class AudioSource;
class AudioBackend;

// Parts in the order they were enabled. A part removed while the list is walked leaves a hole that
// is closed after the walk, so a part may disable another (or itself) from inside a pass.
template <class T>
class PartList
{
public:
    void Add(T* part) { _items.push_back(part); }
    void Remove(T* part)
    {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i] == part)
            {
                if (_walking > 0)
                {
                    _items[i] = nullptr;
                    _holes = true;
                }
                else
                    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    // Parts added during the walk wait for the next one.
    template <class F>
    void ForEach(F&& f)
    {
        ++_walking;
        for (std::size_t i = 0, n = _items.size(); i < n; ++i)
            if (T* p = _items[i])
                f(p);
        if (--_walking == 0 && _holes)
        {
            std::erase(_items, nullptr);
            _holes = false;
        }
    }
    // Without holes outside a walk.
    const std::vector<T*>& items() const { return _items; }
    std::size_t size() const { return _items.size(); }

private:
    std::vector<T*> _items;
    int _walking = 0;
    bool _holes = false;
};

class Systems
{
public:
    InputState input;
    ScreenState screen;

    PartList<Camera> cameras;
    PartList<Animation> animations;
    PartList<Animator> animators;
    PartList<ParticleSystem> particles;
    PartList<AudioSource> audioSources;
    float listenerVolume = 1;
    bool listenerPaused = false;
    AudioBackend* audioBackend = nullptr;  // not owned; attached by a window

    // Frame steps, called by the engine.
    void BeginFrame(Engine& engine);  // after the input hook: this frame's input
    void Animate(Engine& engine);     // after Update and the routines: state machines, then clips
    void Simulate(Engine& engine);    // after LateUpdate: particle systems and audio sources
};

}  // namespace engine
