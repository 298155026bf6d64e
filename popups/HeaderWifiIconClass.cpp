/*
 * Shows a connection state as one of three sprites and turns the icon while the state is
 * Refreshing. Changes go through State, which swaps the sprite, ends the old spin and starts a new
 * one if the icon is active. OnEnable runs State again with the stored value, so a refresh set
 * while the icon was inactive begins to spin once it appears.
 */
#include "popups/HeaderWifiIconClass.h"

#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "state/content/AssetBundleManager.h"

void HeaderWifiIconClass::Initialise()
{
    auto load = [](std::shared_ptr<engine::Sprite>& ioSprite, const char* inName)
    {
        // A sprite that failed to load stays null, so the next icon's Initialise tries it again.
        if (!ioSprite)
            ioSprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inName, true);
    };
    load(_wifiOffIconTexture, "wifi-off");
    load(_wifiOnIconTexture, "wifi-on");
    load(_wifiRefreshIconTexture, "wifi-refresh");
}

engine::Image* HeaderWifiIconClass::Icon()
{
    if (!_icon)
        _icon = GetComponent<engine::Image>();
    if (_icon && !_iconBehaviour)
        _iconBehaviour = GetOrAddComponent<EasyBehaviour>(_icon->gameObject());
    return _icon;
}

void HeaderWifiIconClass::State(Communications inState)
{
    _state = inState;
    // Any state other than On and Refreshing, Invalid included, gets the off picture.
    const std::shared_ptr<engine::Sprite>& wanted = inState == Communications::On           ? _wifiOnIconTexture
                                                    : inState == Communications::Refreshing ? _wifiRefreshIconTexture
                                                                                            : _wifiOffIconTexture;
    if (engine::Image* icon = Icon(); icon && icon->sprite != wanted)
        icon->sprite = wanted;
    // Ended first, since two spins at once would turn the icon at double speed.
    if (_spinner.isRunning())
        StopRoutine(_spinner);
    _spinner = {};
    if (inState == Communications::Refreshing)
    {
        if (isActiveAndEnabled())
            _spinner = StartRoutine(spinIcon());
    }
    else if (_iconBehaviour)
        _iconBehaviour->rotationDegrees(0.0f);
}

void HeaderWifiIconClass::OnEnable()
{
    State(_state);
}

engine::Routine HeaderWifiIconClass::spinIcon()
{
    for (;;)
    {
        // Scaled by frame time: at 180 degrees per second, a frame of 0.02 s adds 3.6 degrees.
        if (_iconBehaviour)
            _iconBehaviour->rotationDegrees(_iconBehaviour->rotationDegrees() +
                                            engine::Time::deltaTime() * DEGREES_PER_SECOND);
        co_await engine::NextFrame{};
    }
}

float HeaderWifiIconClass::Rotation() const
{
    return _iconBehaviour ? _iconBehaviour->rotationDegrees() : 0.0f;
}

const engine::Sprite* HeaderWifiIconClass::ShownSprite() const
{
    return _icon ? _icon->sprite.get() : nullptr;
}
