#include "popups/PopupRewardsClass.h"

#include "pond/CutsceneAscensionClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "screens/ScreenPondHeaderClass.h"
#include "shell/GameClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/DataRewardClass.h"
#include "state/GameDataClass.h"

#include <memory>
#include <string>

void PopupRewardsClass::ShowPopupRewardsForCollectionCompletion(bool inDragon, int32_t inPatternIndex, bool inIsRare)
{
    if (!GameClass::Obj || !GameClass::Obj->GameData())
        return;
    DataRewardClass reward;
    const std::string index = std::to_string(inPatternIndex);
    reward.Type = std::string(inDragon ? "dragon" : "pattern") + (inIsRare ? "Rare" : "Common") +
                  (index.size() < 2 ? "0" + index : index);
    reward.PatternIndex = inPatternIndex;
    reward.IsRare = inIsRare;
    GameClass::Obj->GameData()->Context = std::make_shared<DataRewardClass>(reward);
    // The dragon collection's own popup is not part of this build; the pattern reward shows here.
    if (inDragon)
        return;
    if (auto* popup = PopupManagerClass::GetPopup<PopupRewardsClass>())
        popup->Show(0.401f);
}

void PopupRewardsClass::StartHide(float inFadeSeconds)
{
    PopupBaseClass::StartHide(inFadeSeconds);
    FinishAscension();
}

void PopupRewardsClass::FinishAscension()
{
    if (!GameClass::Obj || !GameClass::Obj->GameData())
        return;
    auto* context = std::any_cast<std::shared_ptr<DataRewardClass>>(&GameClass::Obj->GameData()->Context);
    if (!context || !*context || (*context)->Type != "ascension" || !(*context)->Cutscene)
        return;
    CutsceneAscensionClass* cutscene = (*context)->Cutscene;
    (*context)->Cutscene = nullptr;
    // The last portal hid the header; it comes back at once, with the info panels.
    if (ScreenPondHeaderClass* header = PondClass::Obj ? PondClass::Obj->Header() : nullptr)
        header->Show(true);
    if (PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr)
    {
        koi->alpha(1.0f);
        koi->StopSwimmingUpward();
    }
    cutscene->Dispose();
}
