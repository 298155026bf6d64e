#pragma once
// One half of a pattern's collection as a grid of its 16 colour pairs; a collected pair can be cloned,
// bought again as a new koi for pearls, which the server delivers to the inbox.

#include "shell/ui/ScreenPanelBaseClass.h"
#include "state/GameDataClass.h"

#include <cstdint>
#include <memory>

class ListItemCollectionColourClass;
class ListItemDataColourClass;

class ScreenCollectionColoursClass : public ScreenPanelListClass
{
public:
    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;

    void SetGameContext();
    void CreateListItem(std::shared_ptr<ListItemDataColourClass> inData);
    void ButtonTriggeredHandler(ListItemCollectionColourClass* inItem);
    void yesCloneFishButton_triggeredHandler();
    void yesGotoInboxButton_triggeredHandler();

    // A koi of the list in these colours and pattern that has not ascended.
    static bool HaveKoiLike(const GameDataClass::FishList_t* inFish, int32_t inPatternIndex, int32_t inBase,
                            int32_t inSpot);

    int32_t PatternIndex() const { return _patternIndex; }
    uint32_t PatternMask() const { return _patternMask; }
    bool Rare() const { return _rare; }

private:
    int32_t _patternIndex = -1;
    uint32_t _patternMask = 0;
    bool _rare = false;
    int32_t _maxColourCombos = 16;
    int32_t _cloneColourIndex = -1;
};
