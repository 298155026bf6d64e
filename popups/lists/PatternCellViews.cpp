/*
 * Turns a pattern record into the state of a cell for one half, common or rare, of the pattern's
 * colour pairs. Show counts the collected pairs against the half's total, and that comparison
 * drives the tick, the go-to image and the strength of the reward icons. A half that was just
 * completed then overrides part of this.
 */
#include "popups/lists/PatternCellViews.h"

#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RewardsObjectClass.h"
#include "state/FishNamesClass.h"
#include "state/GeneticsClass.h"

#include <string>

using lib::locale::Loc;
using lib::utils::Common;

int32_t PatternCellViews::CollectedInHalf(uint32_t inMask, bool inRare)
{
    // The masks split each byte into a common low and a rare high four bits: 0x13 gives 2 common
    // pairs and 1 rare.
    return Common::NumberOfSetBits(inMask & (inRare ? RARE_HALF_BITS : COMMON_HALF_BITS));
}

int32_t PatternCellViews::TotalInHalf(bool inRare)
{
    // The rare spots are those left over after the common ones, so the two halves together cover
    // each pair once.
    const int32_t spots =
        inRare ? static_cast<int32_t>(GeneticsClass::SPOT_COLOURS.size()) - GeneticsClass::NUMBER_COMMON_SPOT_COLOURS
               : GeneticsClass::NUMBER_COMMON_SPOT_COLOURS;
    return static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size()) * spots;
}

const JSONNode* PatternCellViews::RewardsFor(const JSONNode* inRewards, int32_t inPatternIndex, bool inRare,
                                             bool inDragon)
{
    // For a rare dragon of pattern 7 the keys tried are "dragonRare07", "dragonRareDefault" and
    // last "patternDefault".
    const std::string kind = std::string(inDragon ? "dragon" : "pattern") + (inRare ? "Rare" : "Common");
    if (const JSONNode* own = RecordText::Child(inRewards, kind + Common::ZeroPad(inPatternIndex, 2)))
        return own;
    if (const JSONNode* half = RecordText::Child(inRewards, kind + "Default"))
        return half;
    return RecordText::Child(inRewards, "patternDefault");
}

void PatternCellViews::Show(const ListItemDataPatternClass& inData, bool inDragon)
{
    if (_nameLabel)
        _nameLabel->text(FishNamesClass::PatternName(inData.Index));
    if (_rarityLabel)
    {
        const std::string rarity = inData.Rare ? Loc::T("rare", "IDS_RARE") : Loc::T("common", "IDS_COMMON");
        _rarityLabel->text(inDragon ? rarity : rarity + " ");
    }
    const int32_t collected = CollectedInHalf(inData.PatternMask, inData.Rare);
    const int32_t total = TotalInHalf(inData.Rare);
    const bool complete = collected == total;
    if (_completionLabel)
        _completionLabel->text(std::to_string(collected) + "/" + std::to_string(total));
    if (_goToImage)
        _goToImage->SetActive(!complete);
    if (_completionTick)
        _completionTick->SetActive(complete);

    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    // Without a reward entry the panel keeps its icons and alpha.
    if (const JSONNode* rewards = RewardsFor(RecordText::Child(pond, "rewards"), inData.Index, inData.Rare, inDragon);
        rewards && _rewardsPanel)
    {
        _rewardsPanel->UpdateRewardIcons(rewards);
        _rewardsPanel->SetAlpha(complete ? 1.0f : 0.3f);
    }

    // Has to follow the lines above, as it takes back what they set for a complete half: the tick
    // is hidden and the go-to image shown again, with the red dot as the sign of news.
    if (inData.JustCompleted)
    {
        if (_completionTick)
            _completionTick->SetActive(false);
        if (_goToImage)
            _goToImage->SetActive(true);
        if (_redDot)
            _redDot->SetActive(true);
    }
    else if (_redDot && _redDot->activeSelf())
    {
        _redDot->SetActive(false);
    }
}
