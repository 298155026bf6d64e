// The game-server commands: each builds its form and hands it to the common request.
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/Base64.h"
#include "foundation/Common.h"
#include "foundation/MD5.h"
#include "foundation/VersionClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <charconv>
#include <ctime>

using lib::utils::Common;

namespace
{
// The shortest decimal text that reads back as the same number.
template <typename T>
std::string shortestText(T inValue)
{
    // Without a precision argument std::to_chars picks the shortest text that round-trips, so 0.1f
    // gives "0.1" and not its longer double expansion. The text has no terminating zero, so the
    // string is built from the range up to end; a failed conversion falls back to "0".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), inValue);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Local time minus universal time, in seconds.
double localOffsetFromUtcSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is positive east of Greenwich and includes daylight saving, so a clock two hours
    // ahead of UTC gives 7200.
    return static_cast<double>(local.tm_gmtoff);
}

// Passed to CutUtf16 as the limit for the error text alone; the version prefix is added afterwards
// and does not count towards it.
constexpr int MAX_ERROR_TEXT_UNITS = 4000;
constexpr int MAX_MESSAGE_TEXT_UNITS = 10240;
}  // namespace

void ServerInterfaceClass::GetGameStartData()
{
    // Made from the game time on the first call and then kept, so a repeated call goes on with the
    // same hash. It is set before CommonFields runs, so the form is built with the hash already in
    // place.
    if (_hash.empty())
        _hash = lib::utils::MD5::encrypt(shortestText(static_cast<float>(engine::Time::time())));
    URLVariables vars = CommonFields();
    // Either link may be unset, so each is tested before it is called. With neither set, var4
    // becomes " ^ en".
    const std::string device = _links.DeviceString ? _links.DeviceString() : std::string();
    const std::string language = _links.Language ? _links.Language() : std::string("en");
    vars.AddField("var4", device + " ^ " + language);
    vars.AddField("clientVersion", ClientVersionText());
    // A whole number of seconds is sent without a decimal point: one hour ahead of UTC goes out as
    // "3600", five hours behind as "-18000".
    vars.AddField("var5", shortestText(localOffsetFromUtcSeconds()));
    CommonServerRequest(vars, "GetGameStartData", "GetGameStartData", DeliveryType::Normal, std::nullopt);
}

// The delivery type is the caller's choice here, while the other commands in this group fix their
// own.
void ServerInterfaceClass::CommunicationsTick(const std::string& inTickData, DeliveryType inDeliveryType, bool inDebug,
                                              int32_t sessionOneStartTime)
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", inTickData);
    vars.AddField("var5", "live");
    vars.AddField("clientVersion", ClientVersionText());
    // Both parts are at least 0 and the first below 2^16, so the difference cannot overflow.
    const int32_t check = Common::Abs(Common::GetServerHash(_playerPlatformUid)) - Common::Abs(sessionOneStartTime);
    // The signs of both inputs are dropped before the subtraction: a hash of 500 and a start time
    // of -200 send "300". A start time larger than the hash makes the value negative, and it is
    // sent with its minus sign.
    vars.AddField("ctc", std::to_string(check));
    // Xdebug, the PHP debugger, starts a debugging session for a request that carries this
    // parameter, so it is added only on demand.
    if (inDebug)
        vars.AddField("XDEBUG_SESSION_START", "");
    CommonServerRequest(vars, "CommunicationsTick", "CommunicationsTick", inDeliveryType, std::nullopt);
}

// Adding and removing share one server command, and var6 tells them apart. An added friend is
// named by Facebook id in var5, a removed one by uid in var4; the field not used is still sent,
// but empty.
void ServerInterfaceClass::UpdateServerFriendsDataAdd(const std::string& inFriendsFacebookId)
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", "");
    vars.AddField("var5", inFriendsFacebookId);
    vars.AddField("var6", "add");
    vars.AddField("clientVersion", ClientVersionText());
    CommonServerRequest(vars, "UpdateServerFriendsData", "UpdateServerFriendsData", DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::UpdateServerFriendsDataRemove(const std::string& inFriendsUid)
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", inFriendsUid);
    vars.AddField("var5", "");
    vars.AddField("var6", "remove");
    vars.AddField("clientVersion", ClientVersionText());
    CommonServerRequest(vars, "UpdateServerFriendsData", "UpdateServerFriendsData", DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::SendGiftRequest(const std::string& inFriendsFbid, uint32_t inFid)
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", inFriendsFbid);
    // The id is formatted as unsigned, so 3000000000 is sent as such and does not turn negative.
    vars.AddField("var5", std::to_string(inFid));
    vars.AddField("clientVersion", ClientVersionText());
    CommonServerRequest(vars, "SendGiftRequest", "SendGiftRequest", DeliveryType::Guaranteed, std::nullopt);
}

void ServerInterfaceClass::GetServerFriendsData()
{
    URLVariables vars = CommonFields();
    vars.AddField("clientVersion", ClientVersionText());
    CommonServerRequest(vars, "GetServerFriendsData", "GetServerFriendsData", DeliveryType::Normal, std::nullopt);
}

// The parameters do not follow the field order: the story id goes to var5 and the post id, though
// first in the call, to var6. No third name is given to the common request, unlike in most
// commands here.
void ServerInterfaceClass::RegisterFeedsIveSent(const std::string& inPostId, const std::string& inStoryId)
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", "register");
    vars.AddField("var5", inStoryId);
    vars.AddField("var6", inPostId);
    CommonServerRequest(vars, "RegisterFeeds", std::nullopt, DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::UpdateUserPermissions(bool inGranted)
{
    URLVariables vars = CommonFields();
    // The flag travels as the text "1" or "0", not as "true" or "false".
    vars.AddField("var4", inGranted ? "1" : "0");
    CommonServerRequest(vars, "UpdateUserPermissions", std::nullopt, DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::RestoreGameOverExistingID(const std::string& inUid)
{
    // The request is handed over before the log line is written, and the log text is put together
    // by hand from two chosen fields rather than from the whole form.
    URLVariables vars = CommonFields();
    vars.AddField("var4", inUid);
    CommonServerRequest(vars, "RestoreGameOverExistingID", "RestoreGameOverExistingID", DeliveryType::Normal,
                        std::nullopt);
    // The device id and the session hash identify the player: they stay out of the log.
    engine::Log::Info("RestoreGameOverExistingID: var2=" + _playerPlatform + "&var4=" + inUid);
}

void ServerInterfaceClass::GetGamesMatchingSocialIDs()
{
    // This command has no fields of its own, so the common ones are passed on directly.
    CommonServerRequest(CommonFields(), "GetGamesMatchingSocialIDs", "GetGamesMatchingSocialIDs",
                        DeliveryType::Guaranteed, std::nullopt);
}

void ServerInterfaceClass::SendSupportMessage(const std::string& inEmail, const std::string& inMessage)
{
    URLVariables vars = CommonFields();
    // Both texts are typed freely by the user; Base64 turns them into plain ASCII whatever
    // characters they hold, so the receiver has to decode var4 and var5.
    vars.AddField("var4", lib::utils::Base64::encode(inEmail, true));
    vars.AddField("var5", lib::utils::Base64::encode(inMessage, true));
    vars.AddField("clientVersion", ClientVersionText());
    CommonServerRequest(vars, "SendSupportMessage", "SendSupportMessage", DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::GetSupportHistory()
{
    CommonServerRequest(CommonFields(), "GetSupportHistory", "GetSupportHistory", DeliveryType::Normal, std::nullopt);
}

// Sends an error together with the last two messages in each direction, so that the exchange
// leading up to it can be followed. The received pair is split: the latest is in var8 and the one
// before it in var11, after the trace level.
void ServerInterfaceClass::ReportErrorRequest(const std::string& inName, const std::string& inErrorText,
                                              const std::string& inLastScreenshotName, int32_t inTraceLevel)
{
    const std::string version = ClientVersionText();
    URLVariables vars = CommonFields();
    vars.AddField("var4", inName);
    vars.AddField("var5", "v=" + version + ", " + CutUtf16(inErrorText, MAX_ERROR_TEXT_UNITS));
    // Each of the four messages is cut on its own, so a long one does not shorten the others.
    vars.AddField("var6", CutUtf16(_lastMessageSent, MAX_MESSAGE_TEXT_UNITS));
    vars.AddField("var7", CutUtf16(_previousMessageSent, MAX_MESSAGE_TEXT_UNITS));
    vars.AddField("var8", CutUtf16(_lastMessageReceived, MAX_MESSAGE_TEXT_UNITS));
    vars.AddField("var9", inLastScreenshotName);
    vars.AddField("var10", TraceLevelText(inTraceLevel));
    vars.AddField("var11", CutUtf16(_previousMessageReceived, MAX_MESSAGE_TEXT_UNITS));
    CommonServerRequest(vars, "ReportError", std::nullopt, DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::ResetAccount()
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", "###");
    CommonServerRequest(vars, "ResetAccount", "ResetAccount", DeliveryType::Normal, std::nullopt);
}

void ServerInterfaceClass::SetPreferenceLanguage(const std::string& inLanguage)
{
    URLVariables vars = CommonFields();
    vars.AddField("var4", inLanguage);
    CommonServerRequest(vars, "SetPreferenceLanguage", "SetPreferenceLanguage", DeliveryType::Normal, std::nullopt);
}

// The link takes precedence over the built-in constant. Commands that report a version go through
// here, so replacing the link changes it for all of them at once.
std::string ServerInterfaceClass::ClientVersionText() const
{
    return _links.ClientVersion ? _links.ClientVersion() : std::string(VersionClass::Version);
}
