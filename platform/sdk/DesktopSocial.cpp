// The desktop social network and games service.
#include "platform/sdk/DesktopSdks.h"

#include <nlohmann/json.hpp>
#include <random>

namespace platform
{
using nlohmann::json;

// --- Social network

DesktopSocialNetwork::DesktopSocialNetwork(AnswerQueue& inQueue, std::shared_ptr<SettingsStore> inSettings)
    : _queue(inQueue)
    , _settings(std::move(inSettings))
{
}

// Returns the stored id or makes one on first use. Although const, it may write to the settings,
// which are reached through a pointer. It does not save them itself; the login does that.
std::string DesktopSocialNetwork::UserId() const
{
    std::string id = _settings->GetString(kUserIdKey);
    if (id.empty())
    {
        // Digits only, as the network's ids are.
        std::random_device source;
        // The fixed first digit rules out a leading zero. With the 15 random digits the id is 16
        // long.
        id = "1";
        for (int i = 0; i < 15; ++i)
            id += static_cast<char>('0' + source() % 10);
        _settings->SetString(kUserIdKey, id);
    }
    return id;
}

void DesktopSocialNetwork::Initialise(std::function<void()> inOnInitComplete, std::function<void(bool)>)
{
    _queue.Post(
        [this, inOnInitComplete]()
        {
            _initialised = true;
            // The token text is not stored, so a sign-in remembered from an earlier run needs a
            // new one here. A token that already exists is kept. This runs before the callback,
            // which can therefore read the finished token.
            if (IsLoggedIn() && _token.empty())
                _token = RandomHexId(40);
            if (inOnInitComplete)
                inOnInitComplete();
        });
}

bool DesktopSocialNetwork::IsLoggedIn() const
{
    // The stored setting is the single source of the signed-in state, so it outlasts the process.
    return _settings->GetInt(kSignedInKey) != 0;
}

void DesktopSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& inPermissions,
                                                    std::function<void(const LoginResult&)> inAnswer)
{
    _queue.Post(
        [this, inPermissions, inAnswer]()
        {
            // Called for its side effect: the id exists before Save below and is written together
            // with the signed-in flag.
            UserId();
            _settings->SetInt(kSignedInKey, 1);
            _settings->Save();
            _token = RandomHexId(40);
            _permissions = inPermissions;
            inAnswer({});
        });
}

void DesktopSocialNetwork::LogOut()
{
    // Takes effect at once, without the queue. The user id stays in the settings, so the next
    // login is the same user.
    _settings->SetInt(kSignedInKey, 0);
    _settings->Save();
    _token.clear();
}

std::optional<SocialNetwork::AccessToken> DesktopSocialNetwork::CurrentAccessToken() const
{
    if (!IsLoggedIn())
        return std::nullopt;
    // For a remembered sign-in the token text is empty until Initialise has run its queued step.
    // The permissions are not stored either, so after a restart they are the default pair until
    // the next login.
    return AccessToken{UserId(), _permissions, _token};
}

void DesktopSocialNetwork::ShowAppRequest(const AppRequest&)
{
}

void DesktopSocialNetwork::GraphGet(const std::string& inQuery, std::function<void(const GraphResult&)> inAnswer)
{
    // The answer is worked out now and only its delivery is queued, so a logout in between does
    // not change it.
    GraphResult result = Answer(inQuery);
    _queue.Post([inAnswer, result]() { inAnswer(result); });
}

namespace
{
// The query's parameter value ("" when absent).
std::string QueryValue(const std::string& inQuery, const std::string& inName)
{
    // In "me?fields=name&after=25" the name "after" gives "25". Values are returned as written,
    // without percent-decoding.
    const auto mark = inQuery.find('?');
    if (mark == std::string::npos)
        return {};
    std::size_t at = mark + 1;
    while (at < inQuery.size())
    {
        std::size_t end = inQuery.find('&', at);
        if (end == std::string::npos)
            end = inQuery.size();
        const std::string pair = inQuery.substr(at, end - at);
        // Comparing with the "=" included keeps a longer name that begins the same, such as
        // "afterwards=1", from matching "after".
        if (pair.rfind(inName + "=", 0) == 0)
            return pair.substr(inName.size() + 1);
        // Behind the last pair this passes the end of the query, which ends the loop.
        at = end + 1;
    }
    return {};
}
}  // namespace

// Reduces the query to a path without address or leading slash, then chooses the reply by its
// first component. The first field of the result is the error, the second the raw JSON.
SocialNetwork::GraphResult DesktopSocialNetwork::Answer(const std::string& inQuery) const
{
    if (!IsLoggedIn())
        return {"An active access token must be used to query information about the current user.", {}};
    std::string path = inQuery;
    if (path.find("://") != std::string::npos)
    {
        // A complete address leads only within this graph.
        if (path.rfind(kGraphAddress, 0) != 0)
            return {"Unsupported address: " + inQuery, {}};
        path = path.substr(std::string(kGraphAddress).size());
    }
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    const std::string id = UserId();
    // Cuts at the first slash or question mark, so "me?fields=id" gives "me". Without either, the
    // whole path is the node.
    const std::string node = path.substr(0, path.find_first_of("/?"));

    // The user's own id gives the profile only if the path does not ask for friends; otherwise the
    // next branch answers.
    if (node == "me" || (node == id && path.find("/friends") == std::string::npos))
    {
        json me{{"id", id}, {"name", "Test User"}};
        json granted = json::array();
        for (const auto& permission : _permissions)
            granted.push_back({{"permission", permission}, {"status", "granted"}});
        me["permissions"] = {{"data", granted}};
        return {{}, me.dump()};
    }
    if ((node == "me" || node == id) && path.find("/friends") != std::string::npos)
    {
        std::vector<std::pair<std::string, std::string>> friends;
        const std::string setting = _settings->GetString(kFriendsKey);
        for (std::size_t at = 0; at < setting.size();)
        {
            std::size_t end = setting.find(',', at);
            if (end == std::string::npos)
                end = setting.size();
            // The setting "7:A,8:B:C" gives 7 with name "A" and 8 with name "B:C", as only the
            // first colon splits. Entries without a colon or with an empty id are skipped.
            const std::string entry = setting.substr(at, end - at);
            const auto colon = entry.find(':');
            if (colon != std::string::npos && colon > 0)
                friends.emplace_back(entry.substr(0, colon), entry.substr(colon + 1));
            at = end + 1;
        }
        std::size_t after = 0;
        const std::string afterText = QueryValue(path, "after");
        // Digits only and at most eight of them, so stoul can neither throw nor overflow. Anything
        // else starts at the first friend.
        if (!afterText.empty() && afterText.find_first_not_of("0123456789") == std::string::npos &&
            afterText.size() < 9)
            after = std::stoul(afterText);
        json data = json::array();
        for (std::size_t i = after; i < friends.size() && i < after + kPageSize; ++i)
            data.push_back({{"id", friends[i].first}, {"name", friends[i].second}});
        // The doubled braces make an object with the key "data"; a single pair would make a
        // two-element array.
        json page{{"data", data}};
        // With 60 friends the pages start at 0, 25 and 50, and the last has no next since 75 is
        // not below 60. Exactly 25 friends fit on one page without a next.
        if (after + kPageSize < friends.size())
        {
            // A complete address under the graph's own prefix, so a caller can pass it to GraphGet
            // unchanged. The requested fields are carried along.
            std::string next = std::string(kGraphAddress) + id + "/friends?fields=" + QueryValue(path, "fields") +
                               "&limit=" + std::to_string(kPageSize) + "&after=" + std::to_string(after + kPageSize);
            page["paging"] = {{"next", next}};
        }
        return {{}, page.dump()};
    }
    return {"Unknown path components: /" + path, {}};
}

// --- Games service

DesktopGamesService::DesktopGamesService(AnswerQueue& inQueue, std::shared_ptr<SettingsStore> inSettings)
    : _queue(inQueue)
    , _settings(std::move(inSettings))
{
}

std::string DesktopGamesService::PlayerId() const
{
    // The flag starts false in each run, so even a stored id is withheld until SignIn has
    // succeeded.
    return _signedIn ? _settings->GetString(kPlayerIdKey) : std::string();
}

void DesktopGamesService::SignIn(bool inSilent, std::function<void(SignInStatus)> inAnswer)
{
    _queue.Post(
        [this, inSilent, inAnswer]()
        {
            // A silent sign-in succeeds only for a player who signed in before.
            if (inSilent && _settings->GetInt(kSignedInKey) == 0)
            {
                inAnswer(SignInStatus::Canceled);
                return;
            }
            // The id is made once and reused by later sign-ins: "g" and 20 hexadecimal digits.
            if (_settings->GetString(kPlayerIdKey).empty())
                _settings->SetString(kPlayerIdKey, "g" + RandomHexId(20));
            _settings->SetInt(kSignedInKey, 1);
            _settings->Save();
            // Set before the answer, so the callback already sees the player as signed in.
            _signedIn = true;
            inAnswer(SignInStatus::Success);
        });
}

void DesktopGamesService::ReportAchievement(const std::string& inId, double inPercent,
                                            std::function<void(bool)> inAnswer)
{
    const bool ok = _signedIn;
    // Keeps the best value: 50 followed by 30 stays 50. A new id is compared with 0. Without a
    // sign-in nothing is kept and the answer is false.
    if (ok)
        _achievements[inId] = std::max(_achievements[inId], inPercent);
    if (inAnswer)
        _queue.Post([inAnswer, ok]() { inAnswer(ok); });
}

void DesktopGamesService::ReportScore(const std::string& inLeaderboardId, std::int64_t inScore,
                                      std::function<void(bool)> inAnswer)
{
    const bool ok = _signedIn;
    // Same rule as for achievements: the highest score stays, compared with 0 at the first report.
    if (ok)
        _scores[inLeaderboardId] = std::max(_scores[inLeaderboardId], inScore);
    if (inAnswer)
        _queue.Post([inAnswer, ok]() { inAnswer(ok); });
}

}  // namespace platform
