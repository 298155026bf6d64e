#pragma once
// The pond floor around the koi, generated from seeds and never stored: the pond is cut into cells of
// 1000 units, each with ten decoration places laid out from the koi's id and the cell's coordinates.
// Only the 3 x 3 block around the koi exists; decorations come from per-kind pools and appear one per
// frame, nearest first, inside the swim radius. The same manager places the eight pond symbols and
// drives the bubbles.

#include "engine/Object.h"
#include "foundation/Pool.h"
#include "foundation/RandomClass.h"
#include "foundation/Vec2.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class BubblesManagerClass;
class DecorationClass;
class DecorationPondSymbolClass;
class DecoratorGridClass;
class FlowerTreasureClass;

// The decoration list holds an entry whose object was destroyed behind the manager's back.
class DecorationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One decoration place of a cell.
class DecoratorPlacementClass
{
public:
    float x = 0.0f;
    float y = 0.0f;
    int32_t asset = 0;  // a DecoratorManagerClass::ASSETS value
    float rotationDegrees = 0.0f;
    DecorationClass* decoration = nullptr;

    // Fills the place from its kind's pool; the next pond update shows it.
    void CreateDecoration();
    // Returns the decoration to its pool; nothing for an empty place.
    void dispose();
};

class DecoratorManagerClass
{
public:
    enum ASSETS : int32_t
    {
        Flower1 = 0,
        FlowerTreasure = 1,
        HidingPlant = 2,
        StingingPlant = 3,
        Rock1 = 4,
        Rock2 = 5,
        Rock3 = 6,
        Rock4 = 7,
        Rock5 = 8,
        Count = 9,
    };

    static constexpr int32_t MAX_SYMBOLS = 8;
    // More decorations of a kind than the 3 x 3 block can hold at once (nine cells of ten places): lists of
    // them, and of obstacles drawn from them, reserve this much and never grow in a frame.
    static constexpr std::size_t MOST_DECORATIONS = 128;

    // The running best of the nearest-place search.
    struct BestPlacementClass
    {
        float bestDistance = std::numeric_limits<float>::max();
        DecoratorPlacementClass* bestPlacement = nullptr;
        DecoratorGridClass* bestGrid = nullptr;
    };

    static inline DecoratorManagerClass* Obj = nullptr;

    DecoratorManagerClass();
    ~DecoratorManagerClass();
    DecoratorManagerClass(const DecoratorManagerClass&) = delete;
    DecoratorManagerClass& operator=(const DecoratorManagerClass&) = delete;

    std::array<int32_t, 11> AssetChance{};
    int32_t AssetTotalChance = 0;

    // Ten decorations of every kind, made once before the pond first starts.
    void InitialisePools();
    DecorationClass* MakeDecoration(int32_t inType, lib::utils::Pool<DecorationClass>& inPool, bool inIsActive);
    DecorationClass* GetDecoration(int32_t inAssetType);
    void ReleaseDecoration(DecorationClass* inDecoration, int32_t inType);

    // Lays the pond out for the current koi: the symbols, the block around the centre filled at once,
    // new bubbles.
    void PondStart();
    // Once a frame with the player koi's position ((0, 0) without one).
    void PondUpdate(float inElapsedSeconds, int32_t inCurrentTick, const lib::utils::Vec2& inFishPosition);
    DecorationPondSymbolClass* ShowPondSymbol(int32_t inSymbolIndex);
    // Lays out the nine cells around the cell (inGridX, inGridY).
    void ResetDecorationGrid(int32_t inGridX, int32_t inGridY);
    // The view size changed: the bubbles measure their distances again.
    void ScreenResized();
    void dispose();

    // The kind of the layout draw c in [0, AssetTotalChance - 1].
    int32_t AssetFromDraw(int32_t inDraw) const;
    // The cell number of a coordinate: floor(p / 1000 + 0.5).
    static int32_t CellOf(float inPosition);

    using Decorations = std::vector<engine::Ref<DecorationClass>>;
    const Decorations& HidingPlants() const { return _hidingPlants; }
    const Decorations& StingingPlants() const { return _stingingPlants; }
    const std::vector<engine::Ref<FlowerTreasureClass>>& FlowerTreasureList() const { return _flowerTreasureList; }
    const Decorations& RockList() const { return _rockList; }
    const Decorations& DecorationList() const { return _decorationList; }
    const std::vector<DecorationPondSymbolClass*>& Symbols() const { return _symbols; }
    const std::array<DecorationPondSymbolClass*, MAX_SYMBOLS>& SymbolPool() const { return _symbolPool; }
    // Index = 3 row + column, row 0 below the koi's cell.
    DecoratorGridClass* Grid(int inIndex) const { return _placesGrid[static_cast<std::size_t>(inIndex)].get(); }
    const lib::utils::Pool<DecorationClass>* DecorationPool(int32_t inType) const;
    BubblesManagerClass* Bubbles() const { return _bubbleManagerClass.get(); }

private:
    friend class DecoratorPlacementClass;

    void CreateOrResetPondSymbols();
    // Moves one column (dx) or one row (dy) of the block across and lays out the cells it now covers.
    void ShiftColumns(int32_t inDx, int32_t inNewX, int32_t inRowsCentre);
    void ShiftRows(int32_t inDy, int32_t inColumnsCentre, int32_t inNewY);
    static void RemoveFrom(Decorations& inList, const DecorationClass* inDecoration);

    std::array<std::unique_ptr<DecoratorGridClass>, 9> _placesGrid;
    Decorations _decorationList;
    Decorations _hidingPlants;
    Decorations _stingingPlants;
    Decorations _rockList;
    std::vector<DecorationPondSymbolClass*> _symbols;
    std::array<DecorationPondSymbolClass*, MAX_SYMBOLS> _symbolPool{};
    std::unique_ptr<lib::utils::RandomClass> _symbolRandom;
    std::vector<engine::Ref<FlowerTreasureClass>> _flowerTreasureList;
    std::unique_ptr<BubblesManagerClass> _bubbleManagerClass;
    lib::utils::Vec2 _lastFishPosition;
    std::unique_ptr<std::map<int32_t, lib::utils::Pool<DecorationClass>>> _decorationPools;
};

// One cell of the block.
class DecoratorGridClass
{
public:
    static constexpr int32_t DECORATIONS_PER_GRID = 10;
    static constexpr int32_t GRID_SIZE = 1000;
    // How far places keep clear of the pond symbols.
    static constexpr float SLOP = 222.5f;

    DecoratorGridClass() = default;

    std::array<DecoratorPlacementClass, DECORATIONS_PER_GRID> Placements{};

    // Lays the cell out from its seed; every place is left empty.
    void Initialise(int32_t inGridX, int32_t inGridY);
    void CreateAllDecorations();
    void FindNearestNullDecorationInsidePondRadius(const lib::utils::Vec2& inFishPosition,
                                                   DecoratorManagerClass::BestPlacementClass& result,
                                                   float inPondRadiusSquared);
    void CreateDecoration(DecoratorPlacementClass& inPlacement);
    void dispose();

    // The seed of a cell for a koi id.
    static uint32_t Seed(int32_t inGridX, int32_t inGridY, int32_t inFid);

    int32_t GridX() const { return _gridX; }
    int32_t GridY() const { return _gridY; }
    int32_t NullDecorationCount() const { return _nullDecorationCount; }

private:
    int32_t _nullDecorationCount = DECORATIONS_PER_GRID;
    lib::utils::RandomClass _random;
    int32_t _gridX = 0;
    int32_t _gridY = 0;
};
