#include "pond/TreasureManagerClass.h"

#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"

void TreasureManagerClass::UnclaimedTreasure(const std::string& inTreasure)
{
    const auto parts = RecordText::Split(inTreasure, '|');
    if (parts.size() < 3)
        throw RecordParseError("TreasureManagerClass: malformed treasure " + inTreasure);
    const int32_t fid = RecordText::ParseInt32(parts[0]);
    const int32_t seed = RecordText::ParseInt32(parts[1]);
    if (_treasureData || _unclaimedTreasure || (_lastTreasureSeed && *_lastTreasureSeed == seed))
        return;
    if (!PondClass::Obj || !PondClass::Obj->Fish() || !PondClass::Obj->Fish()->Genetics() ||
        PondClass::Obj->Fish()->Genetics()->Fid() != fid)
        return;
    _unclaimedTreasure = inTreasure;
    _lastTreasureSeed = seed;
}
