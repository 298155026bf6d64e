#pragma once
// The reward that the rewards popups show, handed over in GameDataClass::Context.

#include "state/GeneticsClass.h"

#include <cstdint>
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
    const engine::Sprite* DragonTexture = nullptr;
    engine::Color BaseColor;
    engine::Color PatternColor;
    CutsceneAscensionClass* Cutscene = nullptr;
};
