/*
 * Keeps one client that signs the player in, reads the profile and collects the friends.
 * Initialise starts the SDK, and a login that is already there goes straight on to Connect,
 * GetPlayerData and ProcessPlayerData, which ends in the connected event. A failed profile query
 * ends in Disconnect instead. Friends are a separate read, possible only once connected, that
 * follows the answer's pages and ends in FinishFriendProfiles. SDK callbacks capture no pointer to
 * the client but look up _obj when they run, since Reset may have removed it meanwhile.
 */
#include "services/FacebookClass.h"

#include "engine/Time.h"
#include "foundation/Common.h"
#include "platform/Services.h"
#include "platform/sdk/DesktopSdks.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/locale/Loc.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

using lib::utils::Common;

namespace
{
using Json = nlohmann::json;

void Log(const std::string& inText)
{
    Common::OutputAppendText(inText, Common::LOG_SOCIAL);
}

// The parsed object of a raw graph answer, or none when it is not a JSON object.
std::optional<Json> ParseObject(const std::string& inRaw)
{
    // Parsing without exceptions turns broken text into a discarded value. Valid JSON of another
    // kind, such as an array, is refused too, because the callers look up fields by name.
    Json parsed = Json::parse(inRaw, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// Gives "" for a missing field and for any type but text and number, so callers need no type
// checks. A number becomes its JSON text: an id sent as 42 reads as "42".
std::string TextOf(const Json& inObject, const char* inKey)
{
    const auto it = inObject.find(inKey);
    if (it == inObject.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number())
        return it->dump();
    return {};
}

// "picture"/"data"/"url", or "" when a level is missing.
std::string PictureOf(const Json& inObject)
{
    const auto picture = inObject.find("picture");
    if (picture == inObject.end() || !picture->is_object())
        return {};
    const auto data = picture->find("data");
    if (data == picture->end() || !data->is_object())
        return {};
    return TextOf(*data, "url");
}

// For a size of 50 this gives "picture.width(50).height(50)", the field text that both the player
// and the friends queries use.
std::string PictureFields(int inSize)
{
    const std::string size = std::to_string(inSize);
    return "picture.width(" + size + ").height(" + size + ")";
}
}  // namespace

// Creates the client on first use, so after Reset the next call returns a new one that needs
// Initialise again.
FacebookClass* FacebookClass::Obj()
{
    if (!_obj)
    {
        _obj = std::make_unique<FacebookClass>();
        _obj->_uidPrefix = "f";
    }
    return _obj.get();
}

void FacebookClass::Reset()
{
    _obj.reset();
}

platform::SocialNetwork& FacebookClass::Sdk()
{
    return platform::Services::Social();
}

// Without a handler, as before Initialise, the message is dropped.
void FacebookClass::ReportSilent(const std::string& inMessage) const
{
    if (HandleErrorFunction)
        HandleErrorFunction(inMessage, true);
}

// Reports carry only the token's length, which tells an absent token from a present one without
// giving the token away.
std::string FacebookClass::TokenLengthText() const
{
    const auto token = Sdk().CurrentAccessToken();
    return token ? std::to_string(token->tokenString.size()) : std::string("No Access Token");
}

// Only the first call counts; a later one changes neither the handler nor the picture size. The
// second callback given to the SDK stops the game's clock while the game is hidden and sets it
// back to 1 when it is shown.
void FacebookClass::Initialise(lib::utils::HandleErrorDelegate inHandleError)
{
    if (_initialised)
        return;
    HandleErrorFunction = std::move(inHandleError);
    // Set before the SDK answers, so a second call during its start does not start it again.
    _initialised = true;
    // Without device details the height counts as 0, which selects the small picture size of 50.
    const int height = DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->Height() : 0;
    _pictureSize = height <= SMALL_SCREEN_HEIGHT ? 50 : 68;
    platform::SocialNetwork& sdk = Sdk();
    // The SDK belongs to the platform services and can already be running when a client created
    // after Reset gets here.
    if (sdk.IsInitialised())
    {
        HandleInitSuccess();
        return;
    }
    // The client lives for the run; a reset one is gone, so the callbacks look it up again.
    sdk.Initialise(
        []()
        {
            if (_obj)
                _obj->InitCallback();
        },
        [](bool inIsGameShown) { engine::Time::timeScale(inIsGameShown ? 1.0f : 0.0f); });
}

void FacebookClass::InitCallback()
{
    if (Sdk().IsInitialised())
        HandleInitSuccess();
    else
        Log("Failed to Initialize the Facebook SDK");
}

// Reached from both the immediate and the delayed start. A login the SDK still holds connects at
// once without asking the player; otherwise the client waits for a call to Connect.
void FacebookClass::HandleInitSuccess()
{
    Sdk().ActivateApp();
    if (Sdk().IsLoggedIn())
        Connect();
}

// With a login present only the player's data is fetched. Otherwise the SDK asks for the two
// permissions, and its answer either continues to GetPlayerData or returns the state to
// NOT_CONNECTED.
void FacebookClass::Connect()
{
    _connectionState = ConnectionState::CONNECTING;
    platform::SocialNetwork& sdk = Sdk();
    if (sdk.IsLoggedIn())
    {
        GetPlayerData();
        return;
    }
    sdk.LogInWithReadPermissions({"public_profile", "user_friends"},
                                 [](const platform::SocialNetwork::LoginResult& inResult)
                                 {
                                     if (!_obj)
                                         return;
                                     FacebookClass& self = *_obj;
                                     // All three conditions are needed: an answer with neither
                                     // error nor cancellation still fails unless the SDK really
                                     // holds a login.
                                     if (inResult.error.empty() && !inResult.cancelled && Sdk().IsLoggedIn())
                                     {
                                         const auto token = Sdk().CurrentAccessToken();
                                         Log("FacebookClass::AuthCallback: FB user id:" +
                                             (token ? token->userId : std::string()));
                                         std::string permissions = "FacebookClass::AuthCallback: Permissions:";
                                         if (token)
                                             for (const std::string& permission : token->permissions)
                                                 permissions += " " + permission;
                                         Log(permissions);
                                         self.GetPlayerData();
                                         return;
                                     }
                                     // Set before either event, so listeners do not find the
                                     // client still connecting. A cancellation has its own event,
                                     // and it wins if an error text came along with it.
                                     self._connectionState = ConnectionState::NOT_CONNECTED;
                                     if (inResult.cancelled)
                                     {
                                         Log("FacebookClass::AuthCallback: User cancelled login");
                                         self.FacebookConnectionCancelled.Invoke(&self);
                                     }
                                     else
                                     {
                                         self.FacebookConnectionFailedGeneric.Invoke(&self);
                                     }
                                 });
}

void FacebookClass::GetPlayerData()
{
    Log("FacebookClass::GetPlayerData()");
    // Kept in the member until the answer has been handled, because a failure report quotes it.
    _playerDataQuery = "/me?fields=name," + PictureFields(_pictureSize) + ",permissions,currency,locale";
    Sdk().GraphGet(*_playerDataQuery,
                   [](const platform::SocialNetwork::GraphResult& inResult)
                   {
                       if (_obj)
                           _obj->GetPlayerDataComplete(inResult.error, inResult.rawResult);
                   });
}

// The report must be built before Disconnect, since logging out could remove the token whose
// length it gives, and before the query is cleared. Listeners get two events for one failure:
// first the generic failure, then the disconnection.
void FacebookClass::QueryFailed(const std::string& inWhat)
{
    FacebookConnectionFailedGeneric.Invoke(this);
    ReportSilent("FacebookClass::GetPlayerDataComplete encountered error, queryString: " +
                 _playerDataQuery.value_or("") + ", accessTokenLength: " + TokenLengthText() + ", error: " + inWhat);
    _playerDataQuery.reset();
    Disconnect();
}

void FacebookClass::GetPlayerDataComplete(const std::string& inError, const std::string& inRawResult)
{
    if (!inError.empty())
    {
        QueryFailed(inError);
        return;
    }
    // An answer without the player's id would leave the client connected as nobody.
    const std::optional<Json> player = inRawResult.empty() ? std::nullopt : ParseObject(inRawResult);
    if (!player || TextOf(*player, "id").empty())
    {
        QueryFailed(inRawResult.empty() ? "empty answer" : "no player id");
        return;
    }
    Log("FacebookClass::GetPlayerDataComplete Result: " + inRawResult);
    _playerDataQuery.reset();
    ProcessPlayerData(inRawResult);
}

// Expects text that GetPlayerDataComplete has already found to be a JSON object with an id; the
// parse result is dereferenced here without a test.
void FacebookClass::ProcessPlayerData(const std::string& inRawResult)
{
    const Json player = *ParseObject(inRawResult);
    _socialPlatformUid = TextOf(player, "id");
    _myName = TextOf(player, "name");

    const auto permissions = player.find("permissions");
    const Json* data = nullptr;
    if (permissions != player.end() && permissions->is_object())
        if (const auto found = permissions->find("data"); found != permissions->end())
            data = &*found;
    if (!data)
    {
        // An answer without permission data leaves an empty map, which differs from no map at all
        // only in that an answer was received; HasPermission is false for both.
        _permissions.emplace();
    }
    else if (data->is_array())
    {
        // Entries are merged into an existing map: a permission named again is overwritten and one
        // not named keeps its value.
        if (!_permissions)
            _permissions.emplace();
        // Only the status "granted" stores true, so a permission listed as "declined" is present
        // but false.
        for (const Json& entry : *data)
            if (entry.is_object() && entry.contains("status"))
                (*_permissions)[TextOf(entry, "permission")] = TextOf(entry, "status") == "granted";
    }

    _myPictureURL = PictureOf(player);
    // Each currency field is taken only when present, and the two numbers only when they are
    // numeric; otherwise the earlier value stays.
    if (const auto currency = player.find("currency"); currency != player.end() && currency->is_object())
    {
        if (currency->contains("user_currency"))
            _currencyCode = TextOf(*currency, "user_currency");
        if (const auto rate = currency->find("usd_exchange_inverse"); rate != currency->end() && rate->is_number())
            _currencyRate = rate->get<float>();
        if (const auto offset = currency->find("currency_offset"); offset != currency->end() && offset->is_number())
            _currencyOffset = offset->get<float>();
    }
    if (player.contains("locale"))
        _locale = TextOf(player, "locale");
    Log("\t_myName = " + _myName);
    Log("\t_myPictureURL = " + _myPictureURL);
    Log("\t_currencyCode = " + _currencyCode.value_or(""));
    Log("\t_currencyRate = " + std::to_string(_currencyRate));
    Log("\t_currencyOffset = " + std::to_string(_currencyOffset));
    Log("\t_locale = " + _locale.value_or(""));

    // Set after all the fields and before the event, so a listener finds a complete player and may
    // ask for friends at once.
    _connectionState = ConnectionState::CONNECTED;
    FacebookConnectedHandler.Invoke(this);
}

// False for a permission that was refused, not listed, or not yet asked about.
bool FacebookClass::HasPermission(const std::string& inPermission) const
{
    if (!_permissions)
        return false;
    const auto it = _permissions->find(inPermission);
    return it != _permissions->end() && it->second;
}

// Starts the friends list afresh. The lists are emptied and the request number raised even when
// not connected, so an older read still under way cannot add to them. In that case no event
// follows.
void FacebookClass::GetFriendProfiles()
{
    _friends.clear();
    _friendsPlatformUids.clear();
    ++_friendsRequest;
    if (!Connected())
        return;
    Log("FacebookClass::GetFriendProfiles()");
    _friendsProfileQuery = _socialPlatformUid + "/friends?fields=name," + PictureFields(_pictureSize) + "&limit=5000";
    _friendPagesRead = 0;
    RequestFriendsPage();
}

void FacebookClass::RequestFriendsPage()
{
    // The number travels with the request. If read 1 is waiting when a new call raises the count
    // to 2, the answer carrying 1 is ignored instead of mixing its friends into the new list.
    const int request = _friendsRequest;
    Sdk().GraphGet(*_friendsProfileQuery,
                   [request](const platform::SocialNetwork::GraphResult& inResult)
                   {
                       if (_obj && _obj->_friendsRequest == request)
                           _obj->GetFriendProfilesComplete(inResult.error, inResult.rawResult);
                   });
}

// Handles one page: adds its friends, then either asks for the next page or finishes. An answer
// that is not a JSON object ends the read with a report and without FriendProfilesReceived.
void FacebookClass::GetFriendProfilesComplete(const std::string& inError, const std::string& inRawResult)
{
    const std::optional<Json> page = inRawResult.empty() ? std::nullopt : ParseObject(inRawResult);
    if (!page)
    {
        ReportSilent("FacebookClass::GetFriendProfilesComplete inResponse = null, queryString: " +
                     _friendsProfileQuery.value_or("") + ", accessTokenLength: " + TokenLengthText() +
                     ", inFailure: " + (inError.empty() ? std::string("not a JSON object") : inError));
        _friendsProfileQuery.reset();
        return;
    }
    Log("FacebookClass::GetFriendProfilesComplete OK " + page->dump());
    ++_friendPagesRead;
    if (const auto data = page->find("data"); data != page->end() && data->is_array())
        for (const Json& entry : *data)
        {
            if (!entry.is_object())
                continue;
            auto profile = std::make_shared<UserProfileClass>();
            profile->_name = TextOf(entry, "name");
            profile->_pictureUrl = PictureOf(entry);
            profile->_platformId = TextOf(entry, "id");
            // The prefix marks the network: with "f", the id "123" becomes the uid "f123".
            profile->_uid = _uidPrefix + *profile->_platformId;
            _friends.push_back(std::move(profile));
        }

    std::string next;
    if (const auto paging = page->find("paging"); paging != page->end() && paging->is_object())
        next = TextOf(*paging, "next");
    if (!next.empty())
    {
        // A next page is only read from the network's own graph, once, and within a bound: a reply that
        // names itself or another address again would read for ever.
        const std::string graph = platform::DesktopSocialNetwork::kGraphAddress;
        const bool onGraph = next.starts_with(graph);
        // Compares only with the query just answered; a longer circle of pages is ended by
        // MAX_FRIEND_PAGES.
        const bool repeated = _friendsProfileQuery && next == *_friendsProfileQuery;
        if (onGraph && !repeated && _friendPagesRead < MAX_FRIEND_PAGES)
        {
            _friendsProfileQuery = next;
            RequestFriendsPage();
            return;
        }
        // Stopping early is reported but is not a failure: the friends read so far are still
        // sorted and delivered below. A foreign address is replaced by "elsewhere" in the report.
        ReportSilent("FacebookClass::GetFriendProfilesComplete stopped paging after " +
                     std::to_string(_friendPagesRead) + " pages, next: " + (onGraph ? next : std::string("elsewhere")));
    }
    FinishFriendProfiles();
}

// Sorts only after the last page, as names from different pages interleave; friends of equal name
// keep the order they arrived in. The id list is rebuilt afterwards, so the same index means the
// same friend in both lists.
void FacebookClass::FinishFriendProfiles()
{
    std::stable_sort(_friends.begin(), _friends.end(),
                     [](const auto& inA, const auto& inB) { return inA->_name < inB->_name; });
    _friendsPlatformUids.clear();
    for (const auto& profile : _friends)
        _friendsPlatformUids.push_back(profile->_platformId.value_or(""));
    _friendsProfileQuery.reset();
    FriendProfilesReceived.Invoke(this);
}

// The state changes before the logout and the event, so listeners see a client that is not
// connected. The last player's id, name and permissions are left in place.
void FacebookClass::Disconnect()
{
    _connectionState = ConnectionState::NOT_CONNECTED;
    Sdk().LogOut();
    FacebookDisconnected.Invoke(this);
    Log("FacebookClass::Disconnect: Disconnected");
}

void FacebookClass::ShowFriendInvite()
{
    platform::SocialNetwork::AppRequest request;
    request.message =
        lib::locale::Loc::T("I'm playing 'QUILLO'. Would you like to join me?", "IDS_FRIEND_INVITE_MESSAGE");
    // Limits the dialog to friends who do not use the app yet.
    request.filters = {"app_non_users"};
    request.title = lib::locale::Loc::T("Invite your friends", "IDS_FRIEND_INVITE_TITLE");
    try
    {
        Sdk().ShowAppRequest(request);
    }
    catch (const std::exception& e)
    {
        // An exception from the dialog ends here as a silent report, so the caller of the
        // invitation does not have to handle one.
        ReportSilent(std::string("FacebookClass::ShowFriendInvite(): Error ") + e.what());
    }
}
