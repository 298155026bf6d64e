/*
 * Fills the pattern cells of the koi shop from the record each cell holds. The base reset writes
 * the name, draws the koi and shows the colour count. The collector's reset runs that first, then
 * settles the lock, writes the result into the record and switches the cell's parts between the
 * open and the locked look.
 */
#include "popups/lists/ListItemRandomKoiClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"

using lib::locale::Loc;
using lib::utils::Common;

ListItemDataShopItemClass* ListItemRandomKoiBaseClass::ShopData() const
{
    // Null for a cell without a record and for a record of another type, so callers test the
    // result before use.
    return dynamic_cast<ListItemDataShopItemClass*>(Data().get());
}

void ListItemRandomKoiBaseClass::RefreshFishImage(int32_t inPatternIndex, bool inRare)
{
    if (inRare)
        CreateFishFromColourAndPatternIndex(inPatternIndex, 3, 7, 0, false, false);
    else
        CreateFishFromColourAndPatternIndex(inPatternIndex, 0, 3, 0, false, false);
}

void ListItemRandomKoiBaseClass::RunTimeReset()
{
    const ListItemDataShopItemClass* data = ShopData();
    if (!data)
        return;
    if (_nameLabel)
        _nameLabel->text(FishNamesClass::PatternName(data->PatternIndex) + " ");
    RefreshFishImage(data->PatternIndex, false);
    if (_subLabel)
    {
        // Each set bit of PatternData counts as one held pair of base and spot colour: 0x0103 has
        // three bits set and reads as 3 out of all pairs.
        const size_t colours = GeneticsClass::BASE_COLOURS.size() * GeneticsClass::SPOT_COLOURS.size();
        _subLabel->text(std::to_string(Common::NumberOfSetBits(data->PatternData)) + "/" + std::to_string(colours) +
                        " ");
    }
}

void ListItemRandomKoiCollectorsClass::RunTimeReset()
{
    // Must run first: it writes the colour count into _subLabel, which an open cell then
    // overwrites with its own text.
    ListItemRandomKoiBaseClass::RunTimeReset();
    ListItemDataShopItemClass* data = ShopData();
    if (!data)
        return;
    CheckIfUnlocked(data->PatternIndex);
    data->IsUnlocked = _isUnlocked;
    // Each state shows its own parts only, so a cell that opens while reused drops its lock.
    const auto show = [](engine::SceneObject* inObject, bool inShown)
    {
        if (inObject)
            inObject->SetActive(inShown);
    };
    show(_arrowImage, _isUnlocked);
    show(_subLabel ? _subLabel->gameObject() : nullptr, _isUnlocked);
    show(_requiredLabel ? _requiredLabel->gameObject() : nullptr, !_isUnlocked);
    show(_dragonPointLogo, !_isUnlocked);
    show(_lockImage, !_isUnlocked);
    if (_isUnlocked)
    {
        if (_subLabel)
            _subLabel->text(Loc::T("Unlocked!", "IDS_SHOP_COLLECTORS_UNLOCKED_LABEL"));
    }
    else if (_requiredLabel)
    {
        const std::string points = std::to_string(_requiredDragonPoints);
        _requiredLabel->text(Loc::T("required: " + points, "IDS_REQUIRED_DRAGON_POINTS_LABEL", points));
    }
}

void ListItemRandomKoiCollectorsClass::CheckIfUnlocked(int32_t inPatternIndex)
{
    using namespace RecordText;
    GameDataClass* game = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (!game)
        return;
    const GameDataClass::Collection_t* collection = game->FishCollection();
    // Both bounds are checked before the cast, since a negative index would turn into a huge one.
    // A held pattern opens the cell whatever the dragon points.
    if (collection && inPatternIndex >= 0 && static_cast<size_t>(inPatternIndex) < collection->size() &&
        (*collection)[static_cast<size_t>(inPatternIndex)] != 0)
    {
        _isUnlocked = true;
        return;
    }
    const JSONNode* entries = Child(GameClass::Obj->PondData(), "collectorsKoi");
    // The first entry for the pattern decides and ends the search. The limit is inclusive: with
    // 500 required, 500 points open the cell and 499 do not.
    for (size_t i = 0; i < Count(entries); ++i)
    {
        const JSONNode* entry = At(entries, i);
        if (IntAt(entry, "pattern") != inPatternIndex)
            continue;
        _requiredDragonPoints = IntAt(entry, "d_points");
        if (game->DragonPoints() >= _requiredDragonPoints)
            _isUnlocked = true;
        return;
    }
}
