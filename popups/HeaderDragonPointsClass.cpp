/*
 * Keeps a label showing the player's dragon points. Initialise subscribes to the game data's
 * points and loaded events, and both lead to a fresh read of the total. _source remembers which
 * data object holds the subscriptions.
 */
#include "popups/HeaderDragonPointsClass.h"

#include "engine/ui/Text.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"

#include <string>

HeaderDragonPointsClass::~HeaderDragonPointsClass()
{
    Unsubscribe();
}

void HeaderDragonPointsClass::Unsubscribe()
{
    // Only a game root that still holds the same data can still raise its events.
    auto* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    // _source is compared but not followed, as the object it points to may be gone.
    if (_source && data == _source)
    {
        data->EVENT_DRAGON_POINTS_UPDATE.Remove(_updateId);
        data->EVENT_DATA_LOADED.Remove(_loadedId);
    }
    _source = nullptr;
}

void HeaderDragonPointsClass::Initialise()
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    // Calling Initialise again with the same data adds no second subscription and just refreshes
    // the label; new data replaces the old source.
    if (data && data != _source)
    {
        Unsubscribe();
        _source = data;
        _updateId = data->EVENT_DRAGON_POINTS_UPDATE.Add([this](void*) { DragonPointsUpdateHandler(); });
        _loadedId = data->EVENT_DATA_LOADED.Add([this](void*) { DragonPointsUpdateHandler(); });
    }
    DragonPointsUpdateHandler();
}

void HeaderDragonPointsClass::DragonPointsUpdateHandler()
{
    if (const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr)
        UpdateValue(data->DragonPoints());
}

void HeaderDragonPointsClass::UpdateValue(int32_t inValue)
{
    if (_label)
        _label->text(std::to_string(inValue));
}
