/*
 * Shows one pattern half and opens its colour grid on a tap. The record's mask governs both: at
 * zero no koi is created and taps are ignored. A tap hands the record to the next screen through
 * the game data's Context.
 */
#include "popups/lists/ListItemCollectionPatternClass.h"

#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"

#include <memory>

namespace
{
constexpr int32_t kShownLevel = 11;
}

void ListItemCollectionPatternClass::Initialise()
{
    ListItemFishBaseClass::Initialise();
    // Added beside the click listener that the base class attaches, so the base initialisation has
    // to stay in place for both to run.
    if (engine::UIEvent<>* clicked = ButtonEvent())
        clicked->AddListener([this]() { ButtonTriggeredHandler(); });
}

const ListItemDataPatternClass* ListItemCollectionPatternClass::PatternData() const
{
    return dynamic_cast<const ListItemDataPatternClass*>(Data().get());
}

void ListItemCollectionPatternClass::RunTimeReset()
{
    const ListItemDataPatternClass* data = PatternData();
    if (!data)
        return;
    // The half's showpiece colours: the last base with the last spot of the rare half, or the first base
    // with the last common spot.
    if (data->PatternMask != 0)
        CreateFishFromColourAndPatternIndex(data->Index, data->Rare ? 3 : 0, data->Rare ? 7 : 3, kShownLevel, false,
                                            false);
    // Runs for an empty mask too, so a half with nothing collected still gets its views filled.
    _views.Show(*data, false);
}

void ListItemCollectionPatternClass::ButtonTriggeredHandler()
{
    const auto data = std::dynamic_pointer_cast<ListItemDataPatternClass>(Data());
    if (!data || data->PatternMask == 0 || !GameClass::Obj || !GameClass::Obj->GameData())
        return;
    // Set before the push, so that the record is in place by the time the colour screen opens.
    GameClass::Obj->GameData()->Context = data;
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
        navigator->Push("CollectionColours");
}
