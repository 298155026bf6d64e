// The pond controller's side of breeding: the partner koi, the mating wheel, the egg view, hatching
// and the baby koi. Until those live in the pond these steps have nothing to move.

#include "pond/PondClass.h"

void PondClass::RemovePartnerFish()
{
    _fishPartner.reset();
}

void PondClass::FrameUpdate_UpdateTheIntroParents(float, int32_t)
{
}

void PondClass::FrameUpdate_UpdateTheMatingWheel(float, int32_t)
{
}

void PondClass::FrameUpdate_UpdateThePartner(float, int32_t)
{
}

void PondClass::FrameUpdate_UpdateTheEggAndBabies(float, int32_t)
{
}

void PondClass::UpdateAllNonPlayerFishTick()
{
}

const lib::utils::Vec2& PondClass::MatingWheelCentre()
{
    _cameraTargetScratch.Set(0.0f, 0.0f);
    return _cameraTargetScratch;
}

void PondClass::MakeIntroParents(const std::shared_ptr<GeneticsClass>&)
{
}

void PondClass::RemoveBabiesNoLongerOwned()
{
}

void PondClass::ClearBabiesAndMatingWheel()
{
    _matingWheel.reset();
}

void PondClass::PlayHatchEggSequence(const std::shared_ptr<EggDataClass>&)
{
}

void PondClass::ShowNewEgg(const std::shared_ptr<EggDataClass>&)
{
}
