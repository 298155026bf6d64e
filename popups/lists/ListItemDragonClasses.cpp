/*
 * Fills the two dragon cells from their records: a pattern row that can be tapped, and a page for
 * one colour pair. Each RunTimeReset casts the cell's record to its own type, leaves the cell as
 * it is when the type is wrong, and draws through the shared base method, which checks the colours
 * against the tables. A tap on a pattern row puts its record in the game data's Context and then
 * pushes the colours screen.
 */
#include "popups/lists/ListItemDragonClasses.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "popups/DragonImageClass.h"
#include "popups/lists/CollectionColours.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <memory>
#include <string>

void ListItemDragonBaseClass::CreateDragonFromColourAndPatternIndex(int32_t inPatternIndex, int32_t inBaseColourIndex,
                                                                    int32_t inSpotColourIndex)
{
    if (!_dragonUI)
        return;
    // Both indexes are used directly on the colour tables, so each must lie from 0 to its table's
    // size less one. A pair outside is reported and drawn as a silhouette.
    const bool known =
        inBaseColourIndex >= 0 && inBaseColourIndex < static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size()) &&
        inSpotColourIndex >= 0 && inSpotColourIndex < static_cast<int32_t>(GeneticsClass::SPOT_COLOURS.size());
    if (!known)
    {
        GameClass::HandleError("ListItemDragonBaseClass: colours " + std::to_string(inBaseColourIndex) + ", " +
                                   std::to_string(inSpotColourIndex) + " are outside the colour tables.",
                               true);
        _dragonUI->SetSilhouette();
        return;
    }
    _dragonUI->SetColorsAndSkin(GeneticsClass::BASE_COLOURS[static_cast<size_t>(inBaseColourIndex)],
                                GeneticsClass::SPOT_COLOURS[static_cast<size_t>(inSpotColourIndex)], inPatternIndex);
}

void ListItemDragonPatternClass::Initialise()
{
    ListItemDragonBaseClass::Initialise();
    // Added here and not in RunTimeReset, so refilling the cell does not add a second listener.
    if (engine::UIEvent<>* clicked = ButtonEvent())
        clicked->AddListener([this]() { ButtonTriggeredHandler(); });
}

const ListItemDataPatternClass* ListItemDragonPatternClass::PatternData() const
{
    return dynamic_cast<const ListItemDataPatternClass*>(Data().get());
}

void ListItemDragonPatternClass::RunTimeReset()
{
    const ListItemDataPatternClass* data = PatternData();
    if (!data)
        return;
    // The row shows one fixed pair, whichever bits are set: base 3 with spot 7 (bit 3 x 8 + 7 =
    // 31) for a rare half, base 0 with spot 3 (bit 3) otherwise. A mask of 0 means no pair is
    // collected, and no dragon is drawn here.
    if (data->PatternMask != 0)
        CreateDragonFromColourAndPatternIndex(data->Index, data->Rare ? 3 : 0, data->Rare ? 7 : 3);
    _views.Show(*data, true);
}

void ListItemDragonPatternClass::ButtonTriggeredHandler()
{
    const auto data = std::dynamic_pointer_cast<ListItemDataPatternClass>(Data());
    // A pattern with nothing collected has no colours screen to open, so its tap is ignored.
    if (!data || data->PatternMask == 0 || !GameClass::Obj || !GameClass::Obj->GameData())
        return;
    // Set before the push, so the record is already in place for whatever the push runs.
    GameClass::Obj->GameData()->Context = data;
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
        navigator->Push("DragonsColours");
}

void ListItemDragonColourClass::Initialise()
{
    ListItemDragonBaseClass::Initialise();
    auto* layout = GetComponent<engine::LayoutElement>();
    // A list that sizes itself to its pages has no width of its own before the first page: the page then
    // takes the width of the nearest holder that has one, the view it pages through.
    float width = 0.0f;
    for (const engine::Transform* holder = transform()->parent(); holder && width <= 0.0f; holder = holder->parent())
        if (const auto* rect = dynamic_cast<const engine::RectTransform*>(holder))
            width = rect->rect().width;
    // When no holder up to the root has a positive width, the element keeps its own minimum.
    if (layout && width > 0.0f)
        layout->minWidth(width);
}

const ListItemDataColourClass* ListItemDragonColourClass::ColourData() const
{
    return dynamic_cast<const ListItemDataColourClass*>(Data().get());
}

void ListItemDragonColourClass::RunTimeReset()
{
    const ListItemDataColourClass* data = ColourData();
    if (!data)
        return;
    // An index of 29, for example, is 3 x 8 + 5: base 3, spot 5. An empty result clears the name
    // and leads to the silhouette below.
    const auto pair = CollectionColours::FromIndex(data->ColourIndex, "ListItemDragonColourClass");
    if (_nameLabel)
        _nameLabel->text(pair ? FishNamesClass::Name(data->PatternIndex, pair->base, pair->spot) + " " : "");
    CollectionColours::Paint(pair, _baseColourIndicator, _spotColourIndicator);
    // A pair not yet collected still gets its name and colour indicators; only the dragon is
    // hidden as a silhouette.
    if (data->Collected && pair)
        CreateDragonFromColourAndPatternIndex(data->PatternIndex, pair->base, pair->spot);
    else if (_dragonUI)
        _dragonUI->SetSilhouette();
}
