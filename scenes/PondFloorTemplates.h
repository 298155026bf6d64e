#pragma once
// The templates of the pond floor: the decoration kinds, the pond symbol, the rim, the floor and the caustics.

namespace scenes
{

// Registers "DecorationImage", "TreasureFlower", "DecorationHidingPlant", "DecorationStingingPlant",
// "DecorationRock", "DecorationPondSymbol", "PondBoundary", "PondFloor", "WaterCaustics" and "PondBubbles"
// with the current engine, and the treasure templates the flower needs.
void RegisterPondFloorTemplates();

}  // namespace scenes
