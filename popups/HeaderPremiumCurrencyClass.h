#pragma once
// A pearl counter: the player's pearls and, beside them, the "+" that opens the pearl shop while the game
// server is reachable, or the connection icon while it is not. Every counter shows one shared connection
// state and one shared pearl count.

#include "engine/Routine.h"
#include "foundation/EasyBehaviour.h"
#include "state/server/ServerInterfaceClass.h"

#include <cstdint>

namespace engine
{
class Button;
class Image;
class Text;
}  // namespace engine
class HeaderWifiIconClass;

class HeaderPremiumCurrencyClass : public EasyBehaviour
{
public:
    using Communications = ServerInterfaceClass::Communications;
    // A refresh seen while showing "off" spins at least this long before the state is read again.
    static constexpr float RECHECK_SECONDS = 1.2f;

    void Initialise();
    void Update() override;
    // Opens the pearl shop.
    void Triggered();
    engine::Image* Pearl() const { return _icon; }

    static void PremiumCurrencyUpdateHandler();
    static void ConnectionStateChangeHandler();
    static Communications SharedState() { return _state; }
    static bool RecheckPending() { return _delayedStatusUpdateCoroutine.isRunning(); }
    // Back to the start of a run: nothing shown, nothing subscribed.
    static void ResetShared();

    int32_t ShownCount() const { return _premiumCurrency; }
    HeaderWifiIconClass* WifiIcon() const { return _wifiIcon; }

    // Set in the scene.
    engine::Text* _label = nullptr;
    engine::Image* _icon = nullptr;
    engine::Image* _plusButton = nullptr;

private:
    static engine::Routine DelayedStatusUpdate();
    static void Subscribe();

    HeaderWifiIconClass* _wifiIcon = nullptr;
    int32_t _premiumCurrency = -1;

    static inline Communications _state = Communications::Invalid;
    static inline engine::Routine _delayedStatusUpdateCoroutine;
    static inline int32_t _premiumCurrencyCached = -1;
    // The sources subscribed to; a new game root or client is subscribed afresh.
    static inline const void* _subscribedData = nullptr;
    static inline const void* _subscribedServer = nullptr;
};
