#pragma once
// One row of the friends ranking: a ranked entry, or the row inviting the player to add a friend.

#include "popups/lists/ListItemDataBaseClass.h"

#include <string>
#include <utility>

class ListItemDataRankingClass : public ListItemDataBaseClass
{
public:
    ListItemDataRankingClass(int inId, std::string inUid, std::string inThumbnailUrl, std::string inLabel, int inScore,
                             bool inIsPlayer, bool inHasAddButton)
        : Id(inId)
        , Uid(std::move(inUid))
        , ThumbnailUrl(std::move(inThumbnailUrl))
        , Label(std::move(inLabel))
        , Score(inScore)
        , IsPlayer(inIsPlayer)
        , HasAddButton(inHasAddButton)
    {
    }

    // The rank shown, from 1.
    int Id;
    std::string Uid;
    std::string ThumbnailUrl;
    std::string Label;
    int Score;
    bool IsPlayer;
    bool HasAddButton;
};
