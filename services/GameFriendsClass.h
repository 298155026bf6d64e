#pragma once
// Adding and removing friends on the server, with the alerts that answer the player.

#include "foundation/Delegates.h"
#include "services/FriendDataEventArgs.h"

#include <memory>
#include <optional>
#include <string>

class UserProfileClass;

class GameFriendsClass
{
public:
    // What the success alert's OK runs; the friends ranking sets it while it is shown.
    static inline lib::utils::BasicCallback FriendAddedCallback;

    static void AddFriend(const std::string& inFriendSocialId);
    static void RemoveFriend(const std::shared_ptr<UserProfileClass>& inFriendProfile);
    static void RemoveFriendYesHandler();
    static void FriendAddedHandler(const FriendDataEventArgs& e);
    static void FriendNotPlayerHandler(const FriendDataEventArgs& e);
    static std::string GetFriendNameFromSocialId(const std::string& inFriendSocialId);
    static bool IsValidFriendProperty(const std::optional<std::string>& inProperty);

    static const std::string& FriendUidToRemove() { return _friendUidToRemove; }
    // Takes the waiting handlers off and forgets the run's state (a new run, or a test).
    static void Reset();

private:
    static void Unsubscribe();

    static inline std::string _friendUidToRemove;
    // The social id of the add in flight; an answer about another friend is not this add's.
    static inline std::string _pendingSocialId;
    static inline std::optional<FriendDataEvent::Id> _addedId;
    static inline std::optional<FriendDataEvent::Id> _notPlayerId;
};
