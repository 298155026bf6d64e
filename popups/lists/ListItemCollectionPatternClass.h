#pragma once
// A row of the pattern collection: one half of a pattern, its koi, name, completion and rewards. A tap on a
// half with anything collected opens its colour grid.

#include "popups/lists/ListItemDataCollectionClass.h"
#include "popups/lists/ListItemFishBaseClass.h"
#include "popups/lists/PatternCellViews.h"

class ListItemCollectionPatternClass : public ListItemFishBaseClass
{
public:
    // Set in the scene.
    PatternCellViews _views;

    void Initialise() override;
    void RunTimeReset() override;
    void ButtonTriggeredHandler();

    const ListItemDataPatternClass* PatternData() const;
};
