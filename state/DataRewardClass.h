#pragma once
// The reward that the rewards popups show, handed over in GameDataClass::Context.

#include "state/GeneticsClass.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
struct Sprite;
}
class CutsceneAscensionClass;

class DataRewardClass
{
public:
    // "ascension", or "pattern"/"dragon" + "Common"/"Rare" + the pattern index in two digits.
    std::string Type;
    int32_t PatternIndex = 0;
    bool IsRare = false;
    std::shared_ptr<engine::Sprite> DragonTexture;
    engine::Color BaseColor;
    engine::Color PatternColor;
    CutsceneAscensionClass* Cutscene = nullptr;
};
