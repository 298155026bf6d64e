#pragma once
// Gifting a koi: the koi, the player's friends each with a Gift button (topped up with add-a-friend
// rows), the request to the server and the answer to each of its results.

#include "engine/Routine.h"
#include "services/FriendDataEventArgs.h"
#include "shell/ui/ScreenPanelBaseClass.h"

#include <memory>
#include <optional>
#include <string>

namespace engine
{
class Text;
}
class FishAnimationClass;
class GeneticsClass;
class ListCollectionGiftFriendsClass;
class ListItemDataFriendClass;
class ServerInterfaceClass;
struct ServerResponseEventArgs;

class ScreenGiftingKoiClass : public ScreenPanelBaseClass
{
public:
    static constexpr float UPDATE_FRIENDS_DELAY = 0.4f;
    static constexpr float KOI_MAX_SIZE = 0.8f;
    // A "wait for the server" answer leaves the waiting alert this long, then lets the player try again.
    static constexpr float WAIT_FOR_SERVER_SECONDS = 30.0f;

    // Set in the scene.
    FishAnimationClass* _fish = nullptr;
    ListCollectionGiftFriendsClass* _listCollection = nullptr;
    engine::Text* _chooseFriendLabelText = nullptr;
    engine::Text* _giftNameLabelText = nullptr;

    void SetActive(bool inActive) override;
    void OnDestroy() override;

    void FriendDataUpdatedHandler(const FriendDataEventArgs& e);
    void FriendActionButtonClickedHandler(const ListItemDataFriendClass& inData);
    void GiftToFriend(const std::string& inFriendsFbid);
    void SendGiftRequest_CompleteHandler(ServerInterfaceClass* sender, const ServerResponseEventArgs& e);
    void GiftingCompleteTriggeredHandler();

    const std::shared_ptr<GeneticsClass>& Koi() const { return _context; }

protected:
    void Initialise() override;

private:
    void OnActive();
    engine::Routine UpdateFriendsListAfter(float inSeconds);
    engine::Routine EndWaitForServerAfter(float inSeconds);
    void UnsubscribeFriendEvents();
    void UnsubscribeGiftReply();

    std::shared_ptr<GeneticsClass> _context;
    std::optional<FriendDataEvent::Id> _updatedId;
    std::optional<FriendDataEvent::Id> _removedId;
    std::optional<uint64_t> _giftReplyId;
};
