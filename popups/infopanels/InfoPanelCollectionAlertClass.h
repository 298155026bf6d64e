#pragma once
// The info panel that tells the player of a new collection entry.

#include "engine/SceneObject.h"

#include <cstdint>

class InfoPanelCollectionAlertClass : public engine::Behaviour
{
public:
    void Initialise(int32_t inCollectionEventType, int32_t inPatternIndex, int32_t inColourSpotIndex,
                    int32_t inColourBaseIndex)
    {
        _type = inCollectionEventType;
        _patternIndex = inPatternIndex;
        _colourSpotIndex = inColourSpotIndex;
        _colourBaseIndex = inColourBaseIndex;
    }

    int32_t CollectionEventType() const { return _type; }
    int32_t PatternIndex() const { return _patternIndex; }
    int32_t ColourSpotIndex() const { return _colourSpotIndex; }
    int32_t ColourBaseIndex() const { return _colourBaseIndex; }

private:
    int32_t _type = 0;
    int32_t _patternIndex = -1;
    int32_t _colourSpotIndex = -1;
    int32_t _colourBaseIndex = -1;
};
