#pragma once
// The pond controller. The player's state and the game root reach it through PondClass::Obj.

#include "pond/EggClass.h"
#include "pond/MatingWheelClass.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"

#include <cstdint>
#include <memory>
#include <string>

class EggDataClass;

class PondClass
{
public:
    static inline PondClass* Obj = nullptr;

    PondClass() { Obj = this; }
    ~PondClass()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    PondClass(const PondClass&) = delete;
    PondClass& operator=(const PondClass&) = delete;

    bool Paused() const { return _paused; }
    void Paused(bool inPaused) { _paused = inPaused; }

    // Whether the pond's object is active (its screen shows it).
    bool PondActive() const { return _pondActive; }
    void SetPondActive(bool inActive) { _pondActive = inActive; }
    void FrameUpdate() { ++_frameUpdates; }
    int FrameUpdates() const { return _frameUpdates; }

    // The player koi, the partner, the mating wheel and the egg view; each may be none.
    PlayerFishClass* Fish() const { return _fish1.get(); }
    void Fish(std::unique_ptr<PlayerFishClass> inFish) { _fish1 = std::move(inFish); }
    PartnerFishClass* FishPartner() const { return _fishPartner.get(); }
    void RemovePartnerFish() { _fishPartner.reset(); }
    MatingWheelClass* MatingWheel() const { return _matingWheel.get(); }
    void MatingWheel(std::unique_ptr<MatingWheelClass> inWheel) { _matingWheel = std::move(inWheel); }
    EggClass* Egg() const { return _egg.get(); }
    void Egg(std::unique_ptr<EggClass> inEgg) { _egg = std::move(inEgg); }

    bool Fid0NeverSpurnedOrMated() const { return _fid0NeverSpurnedOrMated; }
    void Fid0NeverSpurnedOrMated(bool inValue) { _fid0NeverSpurnedOrMated = inValue; }
    bool Fid0NeverHadPartner() const { return _fid0NeverHadPartner; }
    void Fid0NeverHadPartner(bool inValue) { _fid0NeverHadPartner = inValue; }

    // ---- from the communications tick's reply
    // A partner koi from its koi text for the koi inTriggerFid; false when it cannot come now.
    bool TryAddPartnerFish(const std::string& inPartnerFishData, int32_t inTriggerFid);
    void DoNotAddPartnerFishBecauseEggSlotsAreFull();
    // Whether the running mating takes the egg.
    bool SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData);
    void GemDataReinitialised();

private:
    bool _paused = false;
    bool _pondActive = true;
    int _frameUpdates = 0;
    std::unique_ptr<PlayerFishClass> _fish1;
    std::unique_ptr<PartnerFishClass> _fishPartner;
    std::unique_ptr<MatingWheelClass> _matingWheel;
    std::unique_ptr<EggClass> _egg;
    bool _fid0NeverSpurnedOrMated = false;
    bool _fid0NeverHadPartner = false;
    bool _eggSlotsFullMessageDisplayed = false;
};
