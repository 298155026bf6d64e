/*
 * Builds one record per achievement and draws it in the cell of the same index. A pass over the
 * list must begin at index 0, which reads the entries and the unlock mask that the later indexes
 * share, and goes up by one until the answer is false. The cell consumes the record's fresh-unlock
 * mark when it draws the red dot, and hides the dot again when it is disabled.
 */
#include "popups/lists/ListItemAchievementsClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/content/AssetBundleManager.h"

using lib::locale::Loc;

namespace
{
constexpr const char* kAssets = "qxassets";
}

// Returns a reference so that Initialise can fill the shared slot; while it is empty, each cell
// being initialised tries the load again.
std::shared_ptr<engine::Sprite>& ListItemAchievementsClass::LockedSprite()
{
    static std::shared_ptr<engine::Sprite> sprite;
    return sprite;
}

void ListItemAchievementsClass::Initialise()
{
    ListItemBaseClass::Initialise();
    if (_redDotImage)
        _redDotImage->gameObject()->SetActive(false);
    if (!LockedSprite())
        LockedSprite() = AssetBundles::AssetBundleManager::LoadSprite(kAssets, LOCKED_ICON, true);
}

const ListItemDataAchievementClass* ListItemAchievementsClass::AchievementData() const
{
    return dynamic_cast<const ListItemDataAchievementClass*>(Data().get());
}

void ListItemAchievementsClass::RunTimeReset()
{
    // Cast here without const, unlike AchievementData, because the unlock mark is cleared on the
    // record itself.
    auto* data = dynamic_cast<ListItemDataAchievementClass*>(Data().get());
    if (!data)
        return;
    if (_nameText)
        _nameText->text(data->Name);
    if (_descText)
        _descText->text(data->Description);
    // Only a progress of exactly 1 counts as earned: 0.99 still shows the locked icon, no tick and
    // the rewards at 0.3 alpha.
    const bool earned = data->Progress == 1.0f;
    if (_rewardsPanel)
    {
        _rewardsPanel->UpdateRewardIcons(data->Rewards);
        _rewardsPanel->SetAlpha(earned ? 1.0f : 0.3f);
    }
    if (_tickImage)
        _tickImage->enabled(earned);
    // The dot is only ever switched on here, so it stays through later refills until
    // OnCellDisabled hides it.
    if (data->JustUnlocked)
    {
        if (_redDotImage)
            _redDotImage->gameObject()->SetActive(true);
        data->JustUnlocked = false;
    }
    if (!_achievementImage)
        return;
    if (earned)
    {
        // Loaded at the first earned showing and then kept for later records as well. This relies
        // on the list giving a cell records of one achievement index only.
        if (!_achievementSprite)
            _achievementSprite = AssetBundles::AssetBundleManager::LoadSprite(kAssets, data->Icon, true);
        _achievementImage->sprite = _achievementSprite;
    }
    else
    {
        _achievementImage->sprite = LockedSprite();
    }
}

void ListItemAchievementsClass::OnCellDisabled()
{
    if (_redDotImage && _redDotImage->gameObject()->activeSelf())
        _redDotImage->gameObject()->SetActive(false);
    ListItemBaseClass::OnCellDisabled();
}

std::shared_ptr<ListItemDataAchievementClass> ListCollectionAchievementsClass::GetNewData(int32_t inIndex)
{
    const JSONNode* entry = RecordText::At(_achievementsList, static_cast<size_t>(inIndex));
    const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    const std::string id = std::to_string(inIndex);
    // The bit of an entry past the mask would belong to another achievement: such an entry stays unearned.
    const bool inMask = inIndex >= 0 && inIndex < MASK_BITS;
    if (!inMask)
        GameClass::HandleError("ListCollectionAchievementsClass: achievement " + id + " lies past the 32-bit mask.",
                               true);
    // The range is tested first, since shifting a 32-bit value by 32 or more is undefined; the
    // unsigned type keeps bit 31 usable. A mask of 5, binary 101, marks achievements 0 and 2.
    const bool justUnlocked =
        inMask && (static_cast<uint32_t>(_achievementsRecentlyUnlocked) & (1u << static_cast<uint32_t>(inIndex))) != 0;
    // The index picks the text keys as well as the progress and the mask bit, so index 3 uses
    // IDS_ACHIEVEMENT_NAME_3. Reordering the entries would pair them with another achievement's
    // texts and state. The entry's rewards field is itself a key into the pond data's rewards.
    return std::make_shared<ListItemDataAchievementClass>(
        Loc::T(RecordText::TextAt(entry, "displayName"), "IDS_ACHIEVEMENT_NAME_" + id),
        Loc::T(RecordText::TextAt(entry, "description"), "IDS_ACHIEVEMENT_DESC_" + id),
        RecordText::TextAt(entry, "displayIcon"),
        RecordText::Child(RecordText::Child(pond, "rewards"), RecordText::TextAt(entry, "rewards")),
        inMask && data ? data->GetAchievementProgress(inIndex) : 0.0f, justUnlocked);
}

bool ListCollectionAchievementsClass::AddAchievementByDisplayIndex(int32_t inDisplayIndex)
{
    if (inDisplayIndex == 0)
    {
        const JSONNode* services = GameClass::Obj ? GameClass::Obj->GameServicesData() : nullptr;
        _achievementsList = RecordText::Child(services, "achievements");
        const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
        _achievementsRecentlyUnlocked = data ? data->GetAchievementsRecentlyUnlocked() : 0;
    }
    // With 12 achievements, index 11 gives true and index 12 ends the pass.
    if (inDisplayIndex < 0 || static_cast<size_t>(inDisplayIndex) >= RecordText::Count(_achievementsList))
        return false;
    // An index equal to Count() is the next cell to make; lower ones are refreshed. Skipping ahead
    // would reach the refresh branch without a cell to refresh.
    if (inDisplayIndex == Count())
    {
        engine::SceneObject* object =
            TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemAchievement() : nullptr;
        auto* cell = object ? object->GetComponent<ListItemAchievementsClass>() : nullptr;
        // The result says that the achievement exists, not that a cell was made, so the caller's
        // pass goes on.
        if (!cell)
            return true;
        object->transform()->SetParent(transform(), false);
        cell->Data(GetNewData(inDisplayIndex));
        AddItem(cell, false, true);
    }
    else
    {
        ReplaceData(inDisplayIndex, GetNewData(inDisplayIndex));
        ShowItem(inDisplayIndex, true);
    }
    return true;
}
