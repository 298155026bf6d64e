#pragma once
// One cell of the pearl shop, read from one entry of the item data's pearls groups.

#include "popups/lists/ListItemDataBaseClass.h"
#include "state/RecordText.h"

#include <cstdint>
#include <optional>
#include <string>

class ListItemDataPearlsClass : public ListItemDataBaseClass
{
public:
    // The type of the free entry, paid by a rewarded video.
    static constexpr const char* INCENTIVISED_ADS = "incentivisedAds";

    // Fills the fields from an entry; keys that are absent keep their defaults.
    void Fill(const JSONNode& inEntry);

    int32_t Index = -1;
    std::optional<std::string> Type;
    std::optional<std::string> IconName;
    int32_t PearlAmount = 0;
    int32_t UserFlag = 0;
    // The last valid server second; -1 when the entry has no validity.
    int32_t LatestValidServerTime = -1;
    std::optional<std::string> Banner;
    std::optional<std::string> BannerId;
    std::optional<std::string> PercentageExtra;
};
