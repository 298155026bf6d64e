#pragma once
// What the koi and dragon pattern cells share: the labels of a collection half, its completion, its
// reward icons and its red dot.

#include "engine/SceneObject.h"
#include "state/RecordText.h"

#include <cstdint>

namespace engine
{
class Text;
}  // namespace engine
class ListItemDataPatternClass;
class RewardsPanelClass;

struct PatternCellViews
{
    static constexpr uint32_t COMMON_HALF_BITS = 0x0F0F0F0Fu;
    static constexpr uint32_t RARE_HALF_BITS = 0xF0F0F0F0u;

    // Set in the scene.
    engine::Text* _completionLabel = nullptr;
    engine::Text* _rarityLabel = nullptr;
    engine::Text* _nameLabel = nullptr;
    engine::SceneObject* _completionTick = nullptr;
    engine::SceneObject* _goToImage = nullptr;
    engine::SceneObject* _redDot = nullptr;
    RewardsPanelClass* _rewardsPanel = nullptr;

    // The pairs collected in the half, and the pairs the half holds (16).
    static int32_t CollectedInHalf(uint32_t inMask, bool inRare);
    static int32_t TotalInHalf(bool inRare);
    // The half's reward entry in the pond data's rewards: its own, the half's default, then "patternDefault".
    static const JSONNode* RewardsFor(const JSONNode* inRewards, int32_t inPatternIndex, bool inRare, bool inDragon);

    // Fills every view from the record; inDragon picks the dragon's reward keys and label.
    void Show(const ListItemDataPatternClass& inData, bool inDragon);
};
