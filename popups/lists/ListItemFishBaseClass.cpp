/*
 * Draws a koi inside a list cell and ties its visibility to the cell's. The genetics and
 * silhouette methods both go through the colour and pattern method, which starts the koi at alpha
 * 0; the alpha setter then raises koi and cell together.
 */
#include "popups/lists/ListItemFishBaseClass.h"

#include "pond/FishAnimationClass.h"
#include "state/GeneticsClass.h"

void ListItemFishBaseClass::CreateFishFromColourAndPatternIndex(int32_t inPatternIndex, int32_t inBaseColourIndex,
                                                                int32_t inSpotColourIndex, int32_t,
                                                                bool inHasAgilityBoost, bool inHasSpeedBoost)
{
    if (!_uiKoi)
        return;
    _uiKoi->Initialise(inPatternIndex, inBaseColourIndex, inSpotColourIndex, inHasAgilityBoost, inHasSpeedBoost, true,
                       0.0f);
    _uiKoi->alpha(0.0f);
    _uiKoi->ForceFinUpdate();
}

void ListItemFishBaseClass::CreateFishFromGenetics(const GeneticsClass* inGenetics)
{
    if (!inGenetics)
        return;
    // Any boost time other than 0 turns its glow on.
    CreateFishFromColourAndPatternIndex(inGenetics->SkinPatternIndex(), inGenetics->ColourBaseIndex(),
                                        inGenetics->ColourSpotIndex(), inGenetics->Level(),
                                        inGenetics->GetBoostSeconds(GeneticsClass::eAgility) != 0,
                                        inGenetics->GetBoostSeconds(GeneticsClass::eSpeed) != 0);
}

void ListItemFishBaseClass::CreateSilhoutteFish()
{
    // Index -1 for pattern and colours asks the renderer for its silhouette.
    CreateFishFromColourAndPatternIndex(-1, -1, -1, 0, false, false);
}

float ListItemFishBaseClass::alpha()
{
    return ListItemBaseClass::alpha();
}

void ListItemFishBaseClass::alpha(float inValue)
{
    // The koi is touched only once it has been initialised, while the cell's own alpha is set
    // either way.
    if (_uiKoi && _uiKoi->Initialised())
        _uiKoi->alpha(inValue);
    ListItemBaseClass::alpha(inValue);
}

void ListItemFishBaseClass::OnCellDisabled()
{
    ListItemBaseClass::OnCellDisabled();
    // Hidden along with the cell; it stays invisible until alpha is set again.
    if (_uiKoi && _uiKoi->Initialised())
        _uiKoi->alpha(0.0f);
}
