#pragma once
// The optional snow over the pond: two ready-made particle objects from the archive "qxsnow", made once
// during start-up when the pond data allows snow, and switched on and off by the player's setting.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/Event.h"

class SnowParticleEmitter : public engine::Behaviour
{
public:
    enum class State : int
    {
        UNINITIALISED = 0,
        INITIALISING = 1,
        INITIALISED = 2,
    };

    static constexpr const char* ALLOW_POND_PARTICLES_JSON_KEY = "allowSnow";
    static constexpr const char* PLAYER_PREFS_IS_ON_KEY = "IsSnowOn";
    static constexpr int PLAYER_PREFS_TRUE = 1;
    static constexpr int PLAYER_PREFS_FALSE = 0;
    static constexpr const char* ARCHIVE = "qxsnow";

    // Set from the pond data's "allowSnow".
    static inline bool AllowPondParticles = false;
    // Raised once, when the snow objects exist (the sender is the snow component).
    static inline lib::utils::Event<SnowParticleEmitter> OnInitialised;

    // Loads the archive and makes the objects; once per run, whatever the outcome.
    static void Init();
    static bool Initialised() { return _currentInitState == State::INITIALISED; }
    static State CurrentInitState() { return _currentInitState; }
    static bool IsOn();
    // Stores the choice and switches the snow and the wind; needs the objects.
    static void IsOn(bool inValue);

    static SnowParticleEmitter* Obj() { return _obj.get(); }
    engine::SceneObject* WindsContainer() const { return _windsContainer.get(); }

    // Back to the state at load (for a new engine in tests).
    static void Reset();

private:
    static engine::Routine InitRoutine();

    static inline State _currentInitState = State::UNINITIALISED;
    static inline engine::Ref<SnowParticleEmitter> _obj;
    engine::Ref<engine::SceneObject> _windsContainer;
};
