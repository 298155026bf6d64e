#pragma once
// The social-network client: sign-in with read permissions, the player's id, name, picture and
// permissions, the friends with their names and pictures, and the invitation dialog. One object for the
// run, made on first use.

#include "foundation/Delegates.h"
#include "services/UserProfileClass.h"
#include "state/ModelEvent.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class SocialNetwork;
}

class FacebookClass
{
public:
    enum class ConnectionState
    {
        NOT_CONNECTED = 0,
        CONNECTING = 1,
        CONNECTED = 2,
    };
    // A friend reply names its next page; more than this many pages is taken as a loop.
    static constexpr int MAX_FRIEND_PAGES = 100;
    // Screens at most this high in pixels ask for the smaller pictures.
    static constexpr int SMALL_SCREEN_HEIGHT = 570;

    static FacebookClass* Obj();
    // Forgets the client (a new run, or a test).
    static void Reset();

    ModelEvent FacebookConnectedHandler;
    ModelEvent FacebookConnectionFailedGeneric;
    ModelEvent FacebookConnectionCancelled;
    ModelEvent FacebookDisconnected;
    ModelEvent FriendProfilesReceived;

    void Initialise(lib::utils::HandleErrorDelegate inHandleError);
    void Connect();
    void Disconnect();
    void GetFriendProfiles();
    void ShowFriendInvite();
    bool HasPermission(const std::string& inPermission) const;

    bool Connected() const { return _connectionState == ConnectionState::CONNECTED; }
    bool Connecting() const { return _connectionState == ConnectionState::CONNECTING; }
    bool Initialised() const { return _initialised; }
    int PictureSize() const { return _pictureSize; }
    const std::string& SocialPlatformUid() const { return _socialPlatformUid; }
    std::string Uid() const { return _uidPrefix + _socialPlatformUid; }
    const std::string& MyName() const { return _myName; }
    const std::string& MyPictureURL() const { return _myPictureURL; }
    const std::vector<std::string>& FriendsPlatformUids() const { return _friendsPlatformUids; }
    const std::vector<std::shared_ptr<UserProfileClass>>& FriendsSocialDataList() const { return _friends; }

private:
    void InitCallback();
    void HandleInitSuccess();
    void GetPlayerData();
    void GetPlayerDataComplete(const std::string& inError, const std::string& inRawResult);
    void ProcessPlayerData(const std::string& inRawResult);
    void QueryFailed(const std::string& inWhat);
    void RequestFriendsPage();
    void GetFriendProfilesComplete(const std::string& inError, const std::string& inRawResult);
    void FinishFriendProfiles();
    std::string TokenLengthText() const;
    void ReportSilent(const std::string& inMessage) const;
    static platform::SocialNetwork& Sdk();

    static inline std::unique_ptr<FacebookClass> _obj;
    lib::utils::HandleErrorDelegate HandleErrorFunction;
    bool _initialised = false;
    ConnectionState _connectionState = ConnectionState::NOT_CONNECTED;
    int _pictureSize = 50;
    std::string _uidPrefix;
    std::string _socialPlatformUid;
    std::string _myName;
    std::string _myPictureURL;
    std::optional<std::map<std::string, bool>> _permissions;
    std::vector<std::shared_ptr<UserProfileClass>> _friends;
    std::vector<std::string> _friendsPlatformUids;
    std::optional<std::string> _playerDataQuery;
    std::optional<std::string> _friendsProfileQuery;
    int _friendPagesRead = 0;
    // Each friend-list request gets a number; an answer to an older one is dropped.
    int _friendsRequest = 0;
    std::optional<std::string> _currencyCode;
    float _currencyRate = 0.0f;
    float _currencyOffset = 0.0f;
    std::optional<std::string> _locale;
};
