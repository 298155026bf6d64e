#pragma once
// Friend cells: a picture, a name and an action button. The add-friend cell adds an invite label and a
// delete button; it serves the add-friends popup and the gifting screen's list.

#include "popups/lists/ListItemBaseClass.h"
#include "popups/lists/ListItemDataFriendClass.h"

#include <string>

namespace engine
{
class Button;
class Image;
class Text;
}  // namespace engine

class ListItemFriendBaseClass : public ListItemBaseClass
{
public:
    // Set in the scene.
    engine::Image* _friendImage = nullptr;
    engine::Text* _nameLabel = nullptr;
    engine::Button* _actionButton = nullptr;
    engine::Text* _actionButtonText = nullptr;

    void Initialise() override;
    void OnCellDisabled() override;
    // Bound in the template to the action button; nothing here.
    virtual void ActionButtonHandler() {}
    virtual void UpdateNameAndImage();

    // Downloads the address when there is one and the network is reachable (the picture stays until the
    // download ends); otherwise shows the sprite, or the default picture.
    void SetImage(const std::string& inUrl, std::shared_ptr<engine::Sprite> inSprite);

    const ListItemDataFriendClass* FriendData() const;
};

class ListItemAddFriendClass : public ListItemFriendBaseClass
{
public:
    // Set in the scene.
    engine::Text* _inviteLabel = nullptr;
    engine::Button* _deleteButton = nullptr;

    void Initialise() override;
    void RunTimeReset() override;
    void ActionButtonHandler() override;
    void UpdateDeleteButtonVisiblity();
    void DeleteFriendHandler();
};
