#pragma once
// The info panel that tells the player of a new collection entry; tapping it opens that pattern's colours.

#include "shell/ui/InfoPanelClass.h"

#include <cstdint>

class InfoPanelCollectionAlertClass : public InfoPanelClass
{
public:
    using InfoPanelClass::Initialise;
    // Keeps the entry (the base colour only for the record), then the base set-up.
    void Initialise(int32_t inCollectionEventType, int32_t inPatternIndex, int32_t inColourSpotIndex,
                    int32_t inColourBaseIndex)
    {
        _type = inCollectionEventType;
        _patternIndex = inPatternIndex;
        _colourSpotIndex = inColourSpotIndex;
        _colourBaseIndex = inColourBaseIndex;
        InfoPanelClass::Initialise();
    }

    void TriggerInfoPanel() override;
    std::shared_ptr<engine::Sprite> PanelIconTexture() override;
    std::string PanelTitleText() override;
    std::string PanelDescriptionText() override;

    int32_t CollectionEventType() const { return _type; }
    int32_t PatternIndex() const { return _patternIndex; }
    int32_t ColourSpotIndex() const { return _colourSpotIndex; }
    int32_t ColourBaseIndex() const { return _colourBaseIndex; }
    bool Rare() const { return _colourSpotIndex > 3; }

private:
    int32_t _type = 0;
    int32_t _patternIndex = -1;
    int32_t _colourSpotIndex = -1;
    int32_t _colourBaseIndex = -1;
};
