/*
 * Keeps a 3 by 3 block of grid cells around the koi and fills their places with pooled
 * decorations. A cell's layout is drawn from a generator seeded with its coordinates and the
 * fish's id, so a cell that is left and entered again gets the same draws. PondStart prepares
 * weights, symbols, cells and bubbles; PondUpdate then moves the block with the koi and fills at
 * most one empty place a frame. Placements, the manager's lists and the pools refer to the same
 * objects, and a placement's CreateDecoration and dispose keep the three in step.
 */
#include "pond/DecoratorManagerClass.h"

#include "engine/SceneObject.h"
#include "pond/BubblesManagerClass.h"
#include "pond/DecorationClass.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/PondFloorContext.h"
#include "shell/ui/TemplateInstantiator.h"

#include <algorithm>
#include <cmath>

namespace
{
// The weights add up to 95, the total that DecoratorGridClass::Initialise falls back on without a
// manager.
constexpr std::array<int32_t, 11> kAssetChance{8, 6, 10, 16, 0, 11, 11, 11, 11, 11, 0};
constexpr float kTwoPi = 6.2831855f;
constexpr float kFadeInPerSecond = 0.25f;
// Far more than any layout needs; keeps a degenerate generator from hanging the pond.
constexpr int kMaxSymbolRedraws = 10000;

PondFloorContext* Pond()
{
    return PondFloorContext::Obj;
}

float Distance(engine::Vector3 a, engine::Vector3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int GridIndex(int inRow, int inColumn)
{
    // Cells are stored row by row, so the centre of the block is 3 * 1 + 1 = 4.
    return 3 * inRow + inColumn;
}

engine::SceneObject* MakeFromFactory(int32_t inType)
{
    TemplateInstantiator* factory = TemplateInstantiator::Obj;
    if (!factory)
        return nullptr;
    switch (inType)
    {
    case DecoratorManagerClass::Flower1:
        return factory->MakeDecorationImage();
    case DecoratorManagerClass::FlowerTreasure:
        return factory->MakeTreasureFlower();
    case DecoratorManagerClass::HidingPlant:
        return factory->MakeDecorationHidingPlant();
    case DecoratorManagerClass::StingingPlant:
        return factory->MakeDecorationStingingPlant();
    case DecoratorManagerClass::Rock1:
    case DecoratorManagerClass::Rock2:
    case DecoratorManagerClass::Rock3:
    case DecoratorManagerClass::Rock4:
    case DecoratorManagerClass::Rock5:
        return factory->MakeDecorationRock();
    default:
        return nullptr;
    }
}
}  // namespace

// ---- DecoratorPlacementClass

void DecoratorPlacementClass::CreateDecoration()
{
    DecoratorManagerClass* manager = DecoratorManagerClass::Obj;
    if (!manager)
        return;
    DecorationClass* made = manager->GetDecoration(asset);
    // When nothing could be made the place stays empty.
    if (!made)
        return;
    decoration = made;
    // The reset sets depth 0 and full opacity, so it has to come before the depth and the fade
    // below.
    made->RunTimeReset(*this);

    // Depth in (-1, 1), ordered by the sum of the coordinates; the remainder keeps the dividend's sign.
    const int depth = static_cast<int>((x + y) * 5.0f);
    // For example x = 100 and y = 50 give 750 and a depth of 0.75, while a sum of -250 gives
    // -1250, remainder -250 and a depth of -0.25.
    made->z(static_cast<float>(depth % 1000) * 0.001f);

    switch (asset)
    {
    case DecoratorManagerClass::FlowerTreasure:
        // The cast relies on GetDecoration having used the pool of this same asset.
        manager->_flowerTreasureList.emplace_back(static_cast<FlowerTreasureClass*>(made));
        break;
    case DecoratorManagerClass::HidingPlant:
        manager->_hidingPlants.emplace_back(made);
        break;
    case DecoratorManagerClass::StingingPlant:
        manager->_stingingPlants.emplace_back(made);
        break;
    case DecoratorManagerClass::Flower1:
        break;
    default:
        manager->_rockList.emplace_back(made);
        break;
    }

    made->rotationDegrees(rotationDegrees);
    // It stays hidden until the next PondUpdate reaches it in the decoration list and switches it
    // on.
    made->gameObject()->SetActive(false);
    // While the pond expands a decoration starts clear and PondUpdate fades it in over about four
    // seconds; otherwise it appears at full opacity.
    if (Pond() && Pond()->IsExpanding())
        made->alpha(0.0f);
    made->x(x);
    made->y(y);
    manager->_decorationList.emplace_back(made);
}

void DecoratorPlacementClass::dispose()
{
    if (!decoration)
        return;
    // The place is emptied first, so it counts as free even when there is no manager left to take
    // the decoration back.
    DecorationClass* gone = decoration;
    decoration = nullptr;
    DecoratorManagerClass* manager = DecoratorManagerClass::Obj;
    if (!manager)
        return;
    DecoratorManagerClass::RemoveFrom(manager->_decorationList, gone);
    // The asset selects both the list and the pool, so it must still be the one the decoration was
    // made with. A new kind may be assigned only after this call.
    switch (asset)
    {
    case DecoratorManagerClass::FlowerTreasure:
    {
        auto* flower = static_cast<FlowerTreasureClass*>(gone);
        auto& flowers = manager->_flowerTreasureList;
        flowers.erase(std::remove_if(flowers.begin(), flowers.end(),
                                     [flower](const engine::Ref<FlowerTreasureClass>& f) { return f.get() == flower; }),
                      flowers.end());
        // The item comes off before the flower returns to its pool, or it would turn up again at
        // the flower's next place.
        if (flower->HasItem())
            flower->RemoveItem();
        break;
    }
    case DecoratorManagerClass::HidingPlant:
        DecoratorManagerClass::RemoveFrom(manager->_hidingPlants, gone);
        break;
    case DecoratorManagerClass::StingingPlant:
        DecoratorManagerClass::RemoveFrom(manager->_stingingPlants, gone);
        break;
    case DecoratorManagerClass::Flower1:
        break;
    default:
        DecoratorManagerClass::RemoveFrom(manager->_rockList, gone);
        break;
    }
    gone->gameObject()->SetActive(false);
    // Released last, once the object is out of the lists and hidden, because from here the pool
    // may hand it out again.
    manager->ReleaseDecoration(gone, asset);
}

// ---- DecoratorGridClass

uint32_t DecoratorGridClass::Seed(int32_t inGridX, int32_t inGridY, int32_t inFid)
{
    // The coordinates keep 8 bits each and the id 16, so layouts repeat every 256 cells. Cell (2,
    // -1) with id 5 packs to 0x502FF, and adding 0xC0000 gives 0x1102FF.
    const uint32_t gx = static_cast<uint32_t>(inGridX) & 0xFFu;
    const uint32_t gy = static_cast<uint32_t>(inGridY) & 0xFFu;
    const uint32_t fid = static_cast<uint32_t>(inFid) & 0xFFFFu;
    return (gy | (gx << 8) | (fid << 16)) + 0xC0000u;
}

void DecoratorGridClass::Initialise(int32_t inGridX, int32_t inGridY)
{
    DecoratorManagerClass* manager = DecoratorManagerClass::Obj;
    _gridX = inGridX;
    _gridY = inGridY;

    const int32_t fid = Pond() ? Pond()->PlayerFishId().value_or(1) : 1;
    _random.SetSeed(Seed(inGridX, inGridY, fid));
    // One number is drawn and dropped. The layout depends on the exact count and order of draws,
    // so adding, removing or swapping one changes every place after it.
    _random.GetInteger();

    // A cell is centred on its coordinate times GRID_SIZE: cell 0 runs from minus half a cell to
    // plus half a cell, which agrees with the rounding in CellOf.
    const float left = (static_cast<float>(inGridX) - 0.5f) * static_cast<float>(GRID_SIZE);
    const float bottom = (static_cast<float>(inGridY) - 0.5f) * static_cast<float>(GRID_SIZE);

    // The symbols near enough to push places away, shown or not, in pool order.
    std::array<engine::Vector2, DecoratorManagerClass::MAX_SYMBOLS> nearby{};
    std::size_t nearbyCount = 0;
    if (manager)
    {
        for (DecorationPondSymbolClass* symbol : manager->SymbolPool())
        {
            if (!symbol)
                continue;
            const float sx = symbol->x();
            const float sy = symbol->y();
            // The margin of SLOP takes in symbols just outside the cell, which can still be too
            // close to places inside it.
            if (sx > left - SLOP && sx < left + GRID_SIZE + SLOP && sy > bottom - SLOP &&
                sy < bottom + GRID_SIZE + SLOP)
                nearby[nearbyCount++] = {sx, sy};
        }
    }

    for (DecoratorPlacementClass& place : Placements)
    {
        place.rotationDegrees = _random.GetFloat() * 360.0f;
        const int32_t draw = _random.GetIntegerRange(0, (manager ? manager->AssetTotalChance : 95) - 1);
        const int32_t kind = manager ? manager->AssetFromDraw(draw) : DecoratorManagerClass::Rock5;
        // The old decoration goes back before the asset changes, since dispose finds its list and
        // pool by the old asset.
        place.dispose();
        place.asset = kind;
        place.x = left + _random.GetFloatRange(0.0f, static_cast<float>(GRID_SIZE));
        place.y = bottom + _random.GetFloatRange(0.0f, static_cast<float>(GRID_SIZE));
        for (std::size_t i = 0; i < nearbyCount; ++i)
        {
            const float ox = place.x - nearby[i].x;
            const float oy = place.y - nearby[i].y;
            // A place inside the square around a symbol moves by SLOP on both axes, away from it:
            // offsets of 10 and -5 become 10 + SLOP and -5 - SLOP, both outside the square. The
            // next symbol is tested against the moved position, and the place may end up beyond
            // the cell's edge.
            if (std::fabs(ox) < SLOP && std::fabs(oy) < SLOP)
            {
                place.x += ox >= 0.0f ? SLOP : -SLOP;
                place.y += oy >= 0.0f ? SLOP : -SLOP;
            }
        }
        // No stinging plant next to the centre, where the koi starts.
        if (place.asset == DecoratorManagerClass::StingingPlant && place.x > -300.0f && place.x < 300.0f &&
            place.y > -300.0f && place.y < 300.0f)
            place.asset = DecoratorManagerClass::HidingPlant;
    }
    // Each place was emptied in the loop, so the count starts again from the full number.
    _nullDecorationCount = DECORATIONS_PER_GRID;
}

void DecoratorGridClass::CreateAllDecorations()
{
    if (_nullDecorationCount == 0)
        return;
    for (DecoratorPlacementClass& place : Placements)
    {
        if (!place.decoration)
            place.CreateDecoration();
    }
    // With the count at 0 the search for empty places passes over this cell until Initialise or
    // dispose raises it again.
    _nullDecorationCount = 0;
}

void DecoratorGridClass::FindNearestNullDecorationInsidePondRadius(const lib::utils::Vec2& inFishPosition,
                                                                   DecoratorManagerClass::BestPlacementClass& result,
                                                                   float inPondRadiusSquared)
{
    if (_nullDecorationCount == 0)
        return;
    for (DecoratorPlacementClass& place : Placements)
    {
        if (place.decoration)
            continue;
        // The distance is the larger of the two axis offsets, so (30, -80) counts as 80. The pond
        // radius, in contrast, is a true circle around the origin.
        const float d = std::max(std::fabs(place.x - inFishPosition.x), std::fabs(place.y - inFishPosition.y));
        if (d < result.bestDistance && place.x * place.x + place.y * place.y < inPondRadiusSquared)
        {
            // The result is shared by the calls for all cells, so a later cell replaces it only
            // with a nearer place.
            result.bestDistance = d;
            result.bestPlacement = &place;
            result.bestGrid = this;
        }
    }
}

void DecoratorGridClass::CreateDecoration(DecoratorPlacementClass& inPlacement)
{
    inPlacement.CreateDecoration();
    // The count drops only if something was made; otherwise the place remains a candidate for a
    // later frame.
    if (inPlacement.decoration)
        --_nullDecorationCount;
}

void DecoratorGridClass::dispose()
{
    for (DecoratorPlacementClass& place : Placements)
        place.dispose();
    _nullDecorationCount = DECORATIONS_PER_GRID;
}

// ---- DecoratorManagerClass

DecoratorManagerClass::DecoratorManagerClass()
{
    // Placements and cells reach the manager through this pointer, so it must be set before any of
    // them is used.
    Obj = this;
    // Room for the whole block and then some, so that filling places does not allocate.
    for (Decorations* list : {&_decorationList, &_hidingPlants, &_stingingPlants, &_rockList})
        list->reserve(MOST_DECORATIONS);
    _flowerTreasureList.reserve(MOST_DECORATIONS);
    _symbols.reserve(MAX_SYMBOLS);
}

DecoratorManagerClass::~DecoratorManagerClass()
{
    // The check keeps an old manager from clearing the pointer of one made after it.
    if (Obj == this)
        Obj = nullptr;
}

int32_t DecoratorManagerClass::AssetFromDraw(int32_t inDraw) const
{
    // Only the first eight weights count; every draw beyond them is the last rock.
    int32_t sum = 0;
    for (int32_t k = 0; k <= Rock4; ++k)
    {
        // With weights 8, 6 and 10 the running sums are 8, 14 and 24: draws 0 to 7 give the first
        // kind, and 8 to 13 the second. A kind of weight 0 is never chosen, because its sum equals
        // the one before.
        sum += AssetChance[static_cast<std::size_t>(k)];
        if (inDraw < sum)
            return k;
    }
    return Rock5;
}

int32_t DecoratorManagerClass::CellOf(float inPosition)
{
    // Rounds to the nearest cell centre: 0.4 of a cell gives 0, 0.6 gives 1 and -0.6 gives -1.
    const float cell = std::floor(inPosition / static_cast<float>(DecoratorGridClass::GRID_SIZE) + 0.5f);
    // Far outside any pond; keeps the conversion defined.
    if (!(cell > -1.0e9f))
        return -1000000000;
    if (cell > 1.0e9f)
        return 1000000000;
    return static_cast<int32_t>(cell);
}

const lib::utils::Pool<DecorationClass>* DecoratorManagerClass::DecorationPool(int32_t inType) const
{
    if (!_decorationPools)
        return nullptr;
    auto found = _decorationPools->find(inType);
    return found == _decorationPools->end() ? nullptr : &found->second;
}

void DecoratorManagerClass::InitialisePools()
{
    // GetDecoration creates an empty map when there is none, after which this call does nothing;
    // to have the stock ready, it must come first.
    if (_decorationPools)
        return;
    _decorationPools = std::make_unique<std::map<int32_t, lib::utils::Pool<DecorationClass>>>();
    for (int32_t kind = Rock5; kind >= Flower1; --kind)
    {
        // Ten of each kind are made ahead, so that the first places can be filled without building
        // objects.
        lib::utils::Pool<DecorationClass>& pool = (*_decorationPools)[kind];
        for (int i = 0; i < 10; ++i)
            MakeDecoration(kind, pool, false);
    }
}

DecorationClass* DecoratorManagerClass::MakeDecoration(int32_t inType, lib::utils::Pool<DecorationClass>& inPool,
                                                       bool inIsActive)
{
    engine::SceneObject* object = MakeFromFactory(inType);
    if (!object)
        return nullptr;
    DecorationClass* decoration = object->GetComponent<DecorationClass>();
    if (!decoration)
        return nullptr;
    decoration->Initialise();
    object->SetActive(false);
    // The flag tells the pool whether the new object is free or already taken; GetDecoration
    // passes true because it hands the object straight out.
    inPool.Add(decoration, inIsActive);
    return decoration;
}

DecorationClass* DecoratorManagerClass::GetDecoration(int32_t inAssetType)
{
    if (!_decorationPools)
        _decorationPools = std::make_unique<std::map<int32_t, lib::utils::Pool<DecorationClass>>>();
    lib::utils::Pool<DecorationClass>& pool = (*_decorationPools)[inAssetType];
    // The pool grows on demand: a new object is made when none is free. The result is null if the
    // factory cannot supply this kind.
    if (DecorationClass* free = pool.Get())
        return free;
    return MakeDecoration(inAssetType, pool, true);
}

void DecoratorManagerClass::ReleaseDecoration(DecorationClass* inDecoration, int32_t inType)
{
    if (!_decorationPools)
        return;
    auto found = _decorationPools->find(inType);
    if (found != _decorationPools->end())
        found->second.Release(inDecoration);
}

void DecoratorManagerClass::RemoveFrom(Decorations& inList, const DecorationClass* inDecoration)
{
    // Compares by object and removes the first match; an object that is not in the list changes
    // nothing.
    auto found =
        std::find_if(inList.begin(), inList.end(),
                     [inDecoration](const engine::Ref<DecorationClass>& d) { return d.get() == inDecoration; });
    if (found != inList.end())
        inList.erase(found);
}

void DecoratorManagerClass::PondStart()
{
    const std::optional<engine::Vector2> fish = Pond() ? Pond()->PlayerFishPosition() : std::nullopt;
    // Starting from the koi's position keeps the first PondUpdate from seeing a large movement.
    _lastFishPosition = fish ? lib::utils::Vec2(fish->x, fish->y) : lib::utils::Vec2(0.0f, 0.0f);

    AssetChance = kAssetChance;
    // The total must be ready before the cells are laid out, since each place draws its kind from
    // it.
    AssetTotalChance = 0;
    for (int32_t weight : AssetChance)
        AssetTotalChance += weight;

    // The old cells give back their decorations here, before they are replaced further down;
    // afterwards nothing would know which places held them.
    dispose();

    // The symbols get their positions before the cells are laid out, because places are pushed
    // away from them.
    CreateOrResetPondSymbols();
    const int32_t sizeIndex = Pond() ? Pond()->PondSizeIndex() : 0;
    // Shows symbols 0 up to the size index, so a size index of 2 shows three. The loop ends
    // because each call adds one entry, even for a missing symbol.
    for (int round = 0; round < 10 && static_cast<int32_t>(_symbols.size()) <= sizeIndex &&
                        _symbols.size() < static_cast<std::size_t>(MAX_SYMBOLS);
         ++round)
        ShowPondSymbol(static_cast<int32_t>(_symbols.size()));

    for (auto& grid : _placesGrid)
        grid = std::make_unique<DecoratorGridClass>();
    ResetDecorationGrid(0, 0);
    // The whole block is filled at once, without the pond radius test that PondUpdate applies.
    for (auto& grid : _placesGrid)
        grid->CreateAllDecorations();

    _bubbleManagerClass = std::make_unique<BubblesManagerClass>();
    _bubbleManagerClass->Initialise();
}

void DecoratorManagerClass::CreateOrResetPondSymbols()
{
    if (!_symbolRandom)
        _symbolRandom = std::make_unique<lib::utils::RandomClass>();
    const std::optional<int32_t> fishId = Pond() ? Pond()->PlayerFishId() : std::nullopt;
    const int32_t fid = fishId.value_or(-1);

    uint32_t seed = 1;
    for (int32_t i = 0; i < MAX_SYMBOLS; ++i)
    {
        auto& slot = _symbolPool[static_cast<std::size_t>(i)];
        if (!slot && TemplateInstantiator::Obj)
        {
            if (engine::SceneObject* object = TemplateInstantiator::Obj->MakeDecorationPondSymbol())
                slot = object->GetComponent<DecorationPondSymbolClass>();
        }
        // Fish 7 and symbol 3 give seed 73, so a fish finds its symbols at the same angles each
        // time. Without an id the seed remains 1 for all of them.
        if (fid >= 0)
            seed = static_cast<uint32_t>(fid) * 10u + static_cast<uint32_t>(i);
        _symbolRandom->SetSeed(seed);
        _symbolRandom->GetInteger();
        float angle = _symbolRandom->GetFloatRange(0.0f, kTwoPi);
        engine::Vector3 position = DecorationPondSymbolClass::GetPortalPosition(i, angle);
        if (i > 0)
        {
            // Only the previous symbol counts.
            const DecorationPondSymbolClass* previous = _symbolPool[static_cast<std::size_t>(i - 1)];
            const engine::Vector3 before = previous ? previous->transform()->localPosition() : engine::Vector3{};
            // Draws new angles until the symbol is at least three SLOP from the one before, whose
            // position was set in the previous round of the outer loop. If the limit is reached,
            // the last position drawn is used.
            for (int redraw = 0;
                 redraw < kMaxSymbolRedraws && previous && Distance(position, before) < 3.0f * DecoratorGridClass::SLOP;
                 ++redraw)
            {
                angle = _symbolRandom->GetFloatRange(0.0f, kTwoPi);
                position = DecorationPondSymbolClass::GetPortalPosition(i, angle);
            }
        }
        // Symbols start unlit and hidden; ShowPondSymbol reveals and lights them.
        if (slot)
            slot->Initialise(i, false, position);
    }
}

DecorationPondSymbolClass* DecoratorManagerClass::ShowPondSymbol(int32_t inSymbolIndex)
{
    if (inSymbolIndex < 0 || inSymbolIndex >= MAX_SYMBOLS)
        return nullptr;
    DecorationPondSymbolClass* symbol = _symbolPool[static_cast<std::size_t>(inSymbolIndex)];
    if (symbol)
    {
        symbol->ShowSymbol();
        // At size index 2, symbols 0 and 1 are lit, while symbol 2 is shown unlit.
        if (Pond() && inSymbolIndex < Pond()->PondSizeIndex())
            symbol->Activate();
    }
    // A null symbol is added as well, because the list's length serves as the index of the next
    // symbol to show.
    _symbols.push_back(symbol);
    return symbol;
}

void DecoratorManagerClass::ResetDecorationGrid(int32_t inGridX, int32_t inGridY)
{
    for (int i = 0; i < 9; ++i)
    {
        // Columns run fastest: i = 5 is column 2, row 1, which is cell (inGridX + 1, inGridY).
        if (_placesGrid[static_cast<std::size_t>(i)])
            _placesGrid[static_cast<std::size_t>(i)]->Initialise(inGridX - 1 + i % 3, inGridY - 1 + i / 3);
    }
}

void DecoratorManagerClass::ShiftColumns(int32_t inDx, int32_t inNewX, int32_t inRowsCentre)
{
    for (int r = 0; r < 3; ++r)
    {
        // Moving right turns a row a, b, c into b, c, a, and moving left into c, a, b. The two
        // columns still in range keep their decorations; the cell that wrapped round is laid out
        // again on the new edge. This holds for steps of one cell only.
        auto* row = &_placesGrid[static_cast<std::size_t>(GridIndex(r, 0))];
        if (inDx > 0)
            std::rotate(row, row + 1, row + 3);
        else
            std::rotate(row, row + 2, row + 3);
        DecoratorGridClass* moved = (inDx > 0 ? row[2] : row[0]).get();
        if (moved)
            moved->Initialise(inNewX + inDx, inRowsCentre - 1 + r);
    }
}

void DecoratorManagerClass::ShiftRows(int32_t inDy, int32_t inColumnsCentre, int32_t inNewY)
{
    for (int c = 0; c < 3; ++c)
    {
        auto& g0 = _placesGrid[static_cast<std::size_t>(GridIndex(0, c))];
        auto& g1 = _placesGrid[static_cast<std::size_t>(GridIndex(1, c))];
        auto& g2 = _placesGrid[static_cast<std::size_t>(GridIndex(2, c))];
        if (inDy > 0)
        {
            std::swap(g0, g1);  // g0 = old row 1, g1 = old row 0
            std::swap(g1, g2);  // g1 = old row 2, g2 = old row 0
        }
        else
        {
            std::swap(g2, g1);  // g2 = old row 1, g1 = old row 2
            std::swap(g1, g0);  // g1 = old row 0, g0 = old row 2
        }
        // The row that fell out of range now sits on the leading edge. When the centre goes from y
        // = 0 to y = 1, the old row -1 becomes row 2.
        DecoratorGridClass* moved = (inDy > 0 ? g2 : g0).get();
        if (moved)
            moved->Initialise(inColumnsCentre - 1 + c, inNewY + inDy);
    }
}

void DecoratorManagerClass::PondUpdate(float inElapsedSeconds, int32_t inCurrentTick,
                                       const lib::utils::Vec2& inFishPosition)
{
    for (std::size_t i = _decorationList.size(); i-- > 0;)
    {
        DecorationClass* decoration = _decorationList[i].get();
        // The list must hold live objects: an entry whose object is gone stops the update with an
        // exception.
        if (!decoration)
            throw DecorationError("null decoration");
        if (!decoration->gameObject()->activeSelf())
            decoration->gameObject()->SetActive(true);
        const float a = decoration->alpha();
        // A quarter per second, so a decoration that starts clear is opaque after four seconds.
        if (a < 1.0f)
            decoration->alpha(a + inElapsedSeconds * kFadeInPerSecond);
        if (auto* flower = dynamic_cast<FlowerTreasureClass*>(decoration))
        {
            const float reach = static_cast<float>(FlowerTreasureClass::DISTANCE_TO_OPEN);
            // The reach is a square around the flower, and Open is called on each frame the koi is
            // inside it.
            if (std::fabs(flower->x() - inFishPosition.x) < reach && std::fabs(flower->y() - inFishPosition.y) < reach)
                flower->Open();
        }
        else if (auto* plant = dynamic_cast<DecorationThreeLayerPlantClass*>(decoration))
        {
            plant->FrameUpdate(inElapsedSeconds, inCurrentTick);
        }
    }

    // The bubbles get the koi's movement since the last update, so this must run before
    // _lastFishPosition is overwritten at the end.
    if (_bubbleManagerClass)
        _bubbleManagerClass->FrameUpdate(inFishPosition.x, inFishPosition.y, inFishPosition.x - _lastFishPosition.x,
                                         inFishPosition.y - _lastFishPosition.y);

    const int32_t cellX = CellOf(inFishPosition.x);
    const int32_t cellY = CellOf(inFishPosition.y);
    const int32_t lastX = CellOf(_lastFishPosition.x);
    const int32_t lastY = CellOf(_lastFishPosition.y);
    const int32_t dx = cellX - lastX;
    const int32_t dy = cellY - lastY;

    bool symbolShown = false;
    const int32_t sizeIndex = Pond() ? Pond()->PondSizeIndex() : 0;
    // After the pond has grown, one further symbol appears per frame until the list has caught up
    // with the size index.
    if (static_cast<int32_t>(_symbols.size()) <= sizeIndex && _symbols.size() < static_cast<std::size_t>(MAX_SYMBOLS))
    {
        ShowPondSymbol(static_cast<int32_t>(_symbols.size()));
        symbolShown = true;
    }

    // A jump of more than one cell leaves no simple row or column to reuse, so all nine cells are
    // laid out again. Their places are empty and fill one per frame.
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1)
    {
        ResetDecorationGrid(cellX, cellY);
    }
    else
    {
        // A corner crossing moves the rows first, over the columns the block still holds, then the
        // columns over the new rows: every cell of the new block is laid out once.
        if (dy != 0)
            ShiftRows(dy, lastX, cellY);
        // From (0, 0) to (1, 1), the rows have by now brought in y = 2 for columns -1 to 1, and
        // this brings in x = 2 for rows 0 to 2.
        if (dx != 0)
            ShiftColumns(dx, cellX, cellY);
    }

    // No decoration is made in a frame that showed a symbol, and none before PondStart has made
    // the cells.
    if (!symbolShown && _placesGrid[0])
    {
        // During an expansion the next ring's radius applies, so the new water fills while the
        // pond grows: size index 1 uses entry 2, and the last entry is the limit.
        int32_t radius = Pond() ? Pond()->WorldMoveLimit() : PondFloorContext::WORLD_RADII[0];
        if (Pond() && Pond()->IsExpanding())
            radius = PondFloorContext::WORLD_RADII[static_cast<std::size_t>(
                std::clamp<int32_t>(sizeIndex + 1, 0, static_cast<int32_t>(PondFloorContext::WORLD_RADII.size()) - 1))];
        const float r = static_cast<float>(radius);
        BestPlacementClass best;
        for (auto& grid : _placesGrid)
            grid->FindNearestNullDecorationInsidePondRadius(inFishPosition, best, r * r);
        // Filling just the nearest empty place spreads the cost of a new row or column over many
        // frames.
        if (best.bestPlacement)
            best.bestGrid->CreateDecoration(*best.bestPlacement);
    }

    // Updated last, since the bubbles and the cell steps above compare against the old position.
    _lastFishPosition.x = inFishPosition.x;
    _lastFishPosition.y = inFishPosition.y;
}

void DecoratorManagerClass::ScreenResized()
{
    if (_bubbleManagerClass)
        _bubbleManagerClass->UpdateMaxDistanceFromGenerator();
}

void DecoratorManagerClass::dispose()
{
    // The cells go first, so that each decoration is hidden and returned to its pool; clearing the
    // lists alone would leave the objects marked as taken.
    for (auto& grid : _placesGrid)
    {
        if (grid)
            grid->dispose();
    }
    _decorationList.clear();
    _hidingPlants.clear();
    _stingingPlants.clear();
    _flowerTreasureList.clear();
    _rockList.clear();
    for (DecorationPondSymbolClass* symbol : _symbols)
    {
        // The symbols are only hidden. They remain in _symbolPool, where CreateOrResetPondSymbols
        // uses them again.
        if (symbol)
            symbol->gameObject()->SetActive(false);
    }
    _symbols.clear();
}
