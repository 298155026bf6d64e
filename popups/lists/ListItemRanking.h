#pragma once
// One row of the friends ranking: rank, picture, name and dragon points, or the add-a-friend row with
// its button.

#include "popups/lists/ListItemDataRankingClass.h"
#include "popups/lists/ListItemFriendBaseClass.h"

class ListItemRanking : public ListItemFriendBaseClass
{
public:
    // Set in the scene.
    engine::Text* _rankText = nullptr;
    engine::Text* _scoreText = nullptr;

    void RunTimeReset() override;
    // The add row's button opens the add-friends popup.
    void ActionButtonHandler() override;

    const ListItemDataRankingClass* RankingData() const;
};
