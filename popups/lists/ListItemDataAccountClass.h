#pragma once
// One game the server found for the player's social ids: "uid^dragonPoints^pearls^secondsSincePlayed".

#include "popups/lists/ListItemDataBaseClass.h"

#include <cstdint>
#include <string>

class ListItemDataAccountClass : public ListItemDataBaseClass
{
public:
    // A record of other than four fields leaves every field at its default; a fourth field that is
    // not a whole number gives 1 second.
    explicit ListItemDataAccountClass(const std::string& inRecord);

    std::string Uid;
    std::string DragonPoints;
    std::string PremiumCurrency;
    int32_t LastPlayedFromNowInSeconds = 0;
};
