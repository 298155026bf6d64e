// The pond controller's side of the pond's size, the portal, the expansion, the cutscenes and the
// ascension, the orbs and the treasure.

#include "pond/PondBoundaryClass.h"
#include "pond/PondClass.h"
#include "shell/GameClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>

void PondClass::PondSizeIndex(int32_t inIndex)
{
    if (inIndex == _pondSizeIndex)
        return;
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(WORLD_RADII.size()))
    {
        GameClass::HandleError("Out of bounds. Setting PondSizeIndex to out of range value: " + std::to_string(inIndex),
                               true);
        inIndex = std::clamp(inIndex, 0, static_cast<int32_t>(WORLD_RADII.size()) - 1);
    }
    _pondSizeIndex = inIndex;
    if (PondBoundaryClass* boundary = _pondBoundary.get())
        boundary->RunTimeReset(inIndex, {WorldMoveLimit() + 10, 534});
}

int32_t PondClass::WorldMoveLimit() const
{
    // Before the first size is set the pond has its smallest size.
    return WORLD_RADII[static_cast<std::size_t>(std::max(_pondSizeIndex, 0))];
}

bool PondClass::IsExpanding() const
{
    return false;
}

bool PondClass::IsAscending() const
{
    return false;
}

void PondClass::FrameUpdate_UpdateTheOrbs()
{
}

void PondClass::FrameUpdate_UpdateTheCutscene(float, int32_t)
{
}

bool PondClass::CutsceneBlocksFishUpdate() const
{
    return false;
}

void PondClass::FrameUpdate_CheckPortalProximity()
{
}

void PondClass::FrameUpdate_UpdateTheTreasure(float, int32_t)
{
}

void PondClass::PondSizeFromGemProgress()
{
    const FishControlClass* fish = _fish1.get();
    const GeneticsClass* genetics = fish ? fish->Genetics() : nullptr;
    const GemProgressDataClass* gems = genetics ? genetics->Gems() : nullptr;
    if (!gems)
    {
        PondSizeIndex(0);
        return;
    }
    PondSizeIndex(gems->PortalOpened() ? gems->PortalLevel() : gems->PortalLevel() - 1);
}

void PondClass::GemPortalStateOnRefresh()
{
    const FishControlClass* fish = _fish1.get();
    const GeneticsClass* genetics = fish ? fish->Genetics() : nullptr;
    const GemProgressDataClass* gems = genetics ? genetics->Gems() : nullptr;
    _gemPortalProximityCheckStarted = gems && gems->PortalCrafted() && !gems->PortalOpened();
}

void PondClass::SetStartingTreasure()
{
}

void PondClass::CompleteExpansionAndAscensionOnDeactivate()
{
}

void PondClass::ResumeAscensionOnActivate()
{
    _shouldResumeAscension = false;
}
