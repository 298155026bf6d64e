// The pond's partner koi, the mating and the hatching of eggs in the pond.

#include "pond/FishAnimationClass.h"
#include "pond/PondClass.h"
#include "popups/infopanels/InfoPanelEggsListFullClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/TextRiser.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

bool PondClass::TryAddPartnerFish(const std::string& inPartnerFishData, int32_t inTriggerFid)
{
    if (_fishPartner)
        return false;
    auto genetics = std::make_shared<GeneticsClass>();
    genetics->InitialiseFromString(inPartnerFishData);
    if (!FishAnimationClass::DoesAssetBundleContainPattern(genetics->SkinPatternIndex()))
        return false;
    if (inTriggerFid == 0 && _fid0NeverHadPartner && GameClass::Obj && GameClass::Obj->GameData())
        GameClass::Obj->AnalyticsTrackFTUE(
            "fid0_firstMateAppears",
            static_cast<float>(GameClass::Obj->ServerTimeNow() - GameClass::Obj->GameData()->UserCreatedTime()));
    _fid0NeverHadPartner = false;
    _fishPartner = std::make_unique<PartnerFishClass>(std::move(genetics), inTriggerFid);
    return true;
}

void PondClass::DoNotAddPartnerFishBecauseEggSlotsAreFull()
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (data && data->DragonPoints() > 9 && _eggSlotsFullMessageDisplayed)
        return;
    if (ScreenPondClass::Obj)
        ScreenPondClass::Obj->InfoPanelController().InitialiseUniqueInfoPanel<InfoPanelEggsListFullClass>(3.0f);
    AudioClass::Play("Ondu_UI_EggsFull");
    TextRiser::Display(
        lib::locale::Loc::T("No mate will come if your eggs list is full.", "IDS_TEXT_RISER_EGGS_LIST_FULL"));
    _eggSlotsFullMessageDisplayed = true;
}

bool PondClass::SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData)
{
    return _matingWheel && _matingWheel->SpawnEggs(inEggData);
}
