#pragma once
// What a friend event carries: the friend's social id and profile (none when the friend has no game).

#include "foundation/Event.h"

#include <memory>
#include <string>

class UserProfileClass;

class FriendDataEventArgs
{
public:
    FriendDataEventArgs(std::string inFacebookId, std::shared_ptr<UserProfileClass> inUserProfile)
        : _facebookId(std::move(inFacebookId))
        , _userProfile(std::move(inUserProfile))
    {
    }
    const std::string& FacebookId() const { return _facebookId; }
    const std::shared_ptr<UserProfileClass>& UserProfile() const { return _userProfile; }

private:
    std::string _facebookId;
    std::shared_ptr<UserProfileClass> _userProfile;
};

using FriendDataEvent = lib::utils::Event<void, FriendDataEventArgs>;
