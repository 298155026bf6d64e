#pragma once
// The connection icon of a pearl counter: off, on, or a refresh picture that spins while the server
// client reconnects.

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "state/server/ServerInterfaceClass.h"

#include <memory>

namespace engine
{
class Image;
struct Sprite;
}  // namespace engine
class EasyBehaviour;

class HeaderWifiIconClass : public engine::Behaviour
{
public:
    using Communications = ServerInterfaceClass::Communications;
    static constexpr float DEGREES_PER_SECOND = 180.0f;

    // Loads the three shared pictures once for every icon.
    void Initialise();
    Communications State() const { return _state; }
    void State(Communications inState);
    void OnEnable() override;

    // Set in the scene; the icon's own image when not set.
    engine::Image* _icon = nullptr;

    bool Spinning() const { return _spinner.isRunning(); }
    float Rotation() const;
    // The picture shown now, for the tests and the screenshots.
    const engine::Sprite* ShownSprite() const;
    static const engine::Sprite* OffSprite() { return _wifiOffIconTexture.get(); }
    static const engine::Sprite* OnSprite() { return _wifiOnIconTexture.get(); }
    static const engine::Sprite* RefreshSprite() { return _wifiRefreshIconTexture.get(); }

private:
    engine::Routine spinIcon();
    engine::Image* Icon();

    static inline std::shared_ptr<engine::Sprite> _wifiOffIconTexture;
    static inline std::shared_ptr<engine::Sprite> _wifiOnIconTexture;
    static inline std::shared_ptr<engine::Sprite> _wifiRefreshIconTexture;

    EasyBehaviour* _iconBehaviour = nullptr;
    Communications _state = Communications::Invalid;
    engine::Routine _spinner;
};
