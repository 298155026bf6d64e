#pragma once
// The templates of the pond floor: the decoration kinds and the pond symbol.

namespace scenes
{

// Registers "DecorationImage", "TreasureFlower", "DecorationHidingPlant", "DecorationStingingPlant",
// "DecorationRock" and "DecorationPondSymbol" with the current engine.
void RegisterPondFloorTemplates();

}  // namespace scenes
