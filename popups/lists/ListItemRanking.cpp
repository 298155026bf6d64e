/*
 * Fills one ranking row from its record, switching between a friend's rank and score and the add
 * row's button.
 */
#include "popups/lists/ListItemRanking.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/AddFriendsLink.h"
#include "popups/lists/ProfilePicture.h"
#include "shell/locale/Loc.h"

#include <string>

using lib::locale::Loc;

const ListItemDataRankingClass* ListItemRanking::RankingData() const
{
    return dynamic_cast<const ListItemDataRankingClass*>(Data().get());
}

void ListItemRanking::RunTimeReset()
{
    const ListItemDataRankingClass* data = RankingData();
    if (!data)
        return;
    if (_rankText)
    {
        _rankText->text(std::to_string(data->Id));
        // Set in both directions, because a reused row may have been the other kind before.
        _rankText->gameObject()->SetActive(!data->HasAddButton);
    }
    if (_nameLabel)
        _nameLabel->text(data->Label);
    if (_scoreText)
    {
        _scoreText->text(std::to_string(data->Score));
        _scoreText->gameObject()->SetActive(!data->HasAddButton);
    }
    // The default goes in before the thumbnail's address is passed on, so a reused row does not
    // keep the previous friend's picture meanwhile.
    profile_picture::Show(_friendImage, nullptr);
    SetImage(data->ThumbnailUrl, nullptr);
    if (data->HasAddButton && _actionButtonText)
        _actionButtonText->text(Loc::T("Add", "IDS_ADD"));
    if (_actionButton)
        _actionButton->gameObject()->SetActive(data->HasAddButton);
}

void ListItemRanking::ActionButtonHandler()
{
    add_friends::TryToShow();
}
