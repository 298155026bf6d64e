/*
 * Fills a colour cell from its record by turning the colour index into a base and spot pair. The
 * pair and the collected flag together choose between two states: the real koi with glow, tick and
 * priced clone button, or the silhouette with those parts hidden.
 */
#include "popups/lists/ListItemCollectionColourClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/CollectionColours.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "state/FishNamesClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"

using lib::locale::Loc;

void ListItemCollectionColourClass::Initialise()
{
    ListItemFishBaseClass::Initialise();
    if (_cloneLabel)
        _cloneLabel->text(Loc::T("Clone", "IDS_FISH_CLONE"));
    if (_cloneButton)
        _cloneButton->onClick.AddListener([]() { GameController::GenericButtonClickHandler(); });
}

const ListItemDataColourClass* ListItemCollectionColourClass::ColourData() const
{
    return dynamic_cast<const ListItemDataColourClass*>(Data().get());
}

void ListItemCollectionColourClass::RunTimeReset()
{
    const ListItemDataColourClass* data = ColourData();
    if (!data)
        return;
    const auto pair = CollectionColours::FromIndex(data->ColourIndex, "ListItemCollectionColourClass");
    // Both are needed, since the collected branch below reads the pair. An index without a pair
    // gives an empty name and the silhouette, even on a record marked collected.
    const bool collected = data->Collected && pair.has_value();
    if (_nameLabel)
        _nameLabel->text(pair ? FishNamesClass::Name(data->PatternIndex, pair->base, pair->spot) : "");
    CollectionColours::Paint(pair, _baseColourIndicator, _spotColourIndicator);
    // Set in both directions, because the cell may have shown a record in the other state before.
    for (engine::SceneObject* part : {_completionTick, _koiGlow})
        if (part)
            part->SetActive(collected);
    if (_cloneButton)
        _cloneButton->gameObject()->SetActive(collected);
    if (collected)
    {
        // The price depends on the spot colour alone; the base colour and the pattern play no
        // part.
        if (_clonePrice)
            _clonePrice->text(std::to_string(GameShopClass::ClonePrice(GeneticsClass::IsRareColour(pair->spot))));
        CreateFishFromColourAndPatternIndex(data->PatternIndex, pair->base, pair->spot, 0, false, false);
    }
    else
    {
        CreateSilhoutteFish();
    }
}
