/*
 * Turns the row stored in the game's context into the plain values a colour screen needs, and
 * clears the notices of a half that is being opened.
 */
#include "screens/PatternColoursContext.h"

#include "popups/infopanels/InfoPanelCollectionAlertClass.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "popups/lists/PatternCellViews.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"

#include <algorithm>
#include <memory>

int32_t PatternColoursContext::MaxColourCombos(bool inRare)
{
    return PatternCellViews::TotalInHalf(inRare);
}

PatternColoursContext PatternColoursContext::Read(GameDataClass* inData, std::vector<int32_t>* inRecentlyCompleted,
                                                  bool inRare)
{
    PatternColoursContext context;
    context.rare = inRare;
    // The pointer form of any_cast gives null for another type instead of throwing; the next test
    // also covers a stored null row.
    const auto* row = inData ? std::any_cast<std::shared_ptr<ListItemDataPatternClass>>(&inData->Context) : nullptr;
    if (row && *row)
    {
        context.patternIndex = (*row)->Index;
        context.patternMask = (*row)->PatternMask;
        context.rare = (*row)->Rare;
        context.title = FishNamesClass::PatternName(context.patternIndex);
        // Each pattern has two keys, even for common and odd for rare: pattern 5 gives 10 and 11.
        const int32_t key = context.patternIndex * 2 + (context.rare ? 1 : 0);
        if (inRecentlyCompleted)
        {
            const auto found = std::find(inRecentlyCompleted->begin(), inRecentlyCompleted->end(), key);
            if (found != inRecentlyCompleted->end())
            {
                inRecentlyCompleted->erase(found);
                // Reached only when the mark was found, so opening the half again leaves the
                // pond's panels alone.
                if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
                {
                    const auto alerts = panels->GetAllInfoPanelsOfType<InfoPanelCollectionAlertClass>();
                    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
                        if ((*it)->PatternIndex() == context.patternIndex && (*it)->Rare() == context.rare)
                            panels->RemoveInfoPanel(*it);
                }
            }
        }
    }
    // Comes after the row is read, since the row's rarity may differ from inRare.
    context.maxColourCombos = MaxColourCombos(context.rare);
    return context;
}
