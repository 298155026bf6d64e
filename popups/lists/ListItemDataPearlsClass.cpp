/*
 * Copies one shop entry into the cell's record, testing for each key before reading it.
 */
#include "popups/lists/ListItemDataPearlsClass.h"

#include "state/GameShopClass.h"

using namespace RecordText;

// Filling the same object twice keeps the earlier value of a key that the second entry lacks.
void ListItemDataPearlsClass::Fill(const JSONNode& inEntry)
{
    if (Has(&inEntry, "index"))
        Index = IntAt(&inEntry, "index");
    if (Has(&inEntry, "type"))
        Type = TextAt(&inEntry, "type");
    if (Has(&inEntry, "image"))
        IconName = TextAt(&inEntry, "image");
    if (Has(&inEntry, "quantity"))
        PearlAmount = IntAt(&inEntry, "quantity");
    if (Has(&inEntry, "userflag"))
        UserFlag = IntAt(&inEntry, "userflag");
    if (const JSONNode* validity = Child(&inEntry, "validity_either"))
        LatestValidServerTime = GameShopClass::GetLatestValidServerTime(*validity);
    // The banner id and the extra percentage belong to a banner: without one, neither is read.
    if (!Has(&inEntry, "banner"))
        return;
    Banner = TextAt(&inEntry, "banner");
    if (Has(&inEntry, "bannerId"))
        BannerId = TextAt(&inEntry, "bannerId");
    if (Has(&inEntry, "percentageExtra"))
        PercentageExtra = TextAt(&inEntry, "percentageExtra");
}
