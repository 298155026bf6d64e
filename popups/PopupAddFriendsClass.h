#pragma once
// The add-friends popup, registered as "AddFriends": the player's social friends who play and are not
// game friends yet, with a search by name; "Add" asks the server to add one. Opening it first makes sure
// the social client is connected and may read the friends list.

#include "foundation/Event.h"
#include "shell/ui/PopupBaseClass.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
class InputField;
class Text;
}  // namespace engine
class ListCollectionFriendsClass;
class UserProfileClass;

class PopupAddFriendsClass : public PopupBaseClass
{
public:
    static constexpr const char* POPUP_NAME = "AddFriends";
    static constexpr const char* FRIENDS_PERMISSION = "user_friends";

    ~PopupAddFriendsClass() override;

    // Shows the popup when the social client is connected with the friends permission; else says why,
    // offering to connect.
    void TryToShowAddFriendsPopup();
    // A friend's "Add": nothing for a row without a social id.
    void FriendActionButtonClickedHandler(const std::string& inFriendSocialId);
    void SearchFriendTextChangeHandler(const std::string& inText);

    // Shows the popup and builds its list of friends anew.
    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;

    // The social friends the list offers now: those who play, not game friends, whose name holds the
    // search text whatever the case; in the client's order.
    std::vector<std::shared_ptr<UserProfileClass>> OfferedFriends() const;
    const std::string& SearchText() const { return _searchText; }

    // Set in the scene.
    engine::InputField* _searchField = nullptr;
    engine::Text* _searchPlaceholder = nullptr;
    engine::Text* _descriptionText = nullptr;
    ListCollectionFriendsClass* _friendSelectorList = nullptr;

protected:
    void Initialise() override;
    void OnDestroy() override;

private:
    // The list reads the social client's friends, less the game's friends, through a search by name.
    void InitialiseFriendSelectorList();
    void FacebookConnectYesHandler();
    void FriendsReceivedHandler();
    void StopWaitingForFriends();

    std::string _searchText;
    // Waiting for the friends of a connect the player asked for: one wait, however often asked.
    std::optional<lib::utils::Event<void>::Id> _friendsReceivedId;
    const void* _facebookOwner = nullptr;
    // The social client whose friends the list reads: a client made anew since needs the list set again.
    const void* _listedClient = nullptr;
};
