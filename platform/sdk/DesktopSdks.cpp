#include "platform/sdk/DesktopSdks.h"

#include "platform/Folders.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

namespace platform
{
namespace fs = std::filesystem;
using nlohmann::json;

std::string RandomHexId(int inDigits)
{
    static const char* digits = "0123456789abcdef";
    std::random_device source;
    std::string id;
    for (int i = 0; i < inDigits; ++i)
        id += digits[source() % 16];
    return id;
}

const char* ToString(Analytics::DependencyStatus inStatus)
{
    using S = Analytics::DependencyStatus;
    switch (inStatus)
    {
    case S::Available:
        return "Available";
    case S::UnavailableDisabled:
        return "UnavailableDisabled";
    case S::UnavailableInvalid:
        return "UnavailableInvalid";
    case S::UnavailableMissing:
        return "UnavailableMissing";
    case S::UnavailablePermission:
        return "UnavailablePermission";
    case S::UnavailableUpdating:
        return "UnavailableUpdating";
    case S::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case S::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

// --- Analytics

fs::path DesktopAnalytics::LogFile()
{
    return Folders::PersistentDataPath() / "analytics.log";
}

void DesktopAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> inAnswer)
{
    _queue.Post([inAnswer]() { inAnswer(DependencyStatus::Available); });
}
void DesktopAnalytics::LogEvent(std::string_view inName)
{
    Write(inName, {});
}
void DesktopAnalytics::LogEvent(std::string_view inName, std::string_view inParameter, std::string_view inValue)
{
    const Parameter parameter{std::string(inParameter), std::string(inValue)};
    Write(inName, {&parameter, 1});
}
void DesktopAnalytics::LogEvent(std::string_view inName, std::string_view inParameter, double inValue)
{
    const Parameter parameter{std::string(inParameter), inValue};
    Write(inName, {&parameter, 1});
}
void DesktopAnalytics::LogEvent(std::string_view inName, std::span<const Parameter> inParameters)
{
    Write(inName, inParameters);
}

void DesktopAnalytics::Write(std::string_view inName, std::span<const Parameter> inParameters)
{
    if (!_enabled)
        return;
    json line;
    line["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    line["user"] = _userId;
    line["event"] = std::string(inName);
    json parameters = json::object();
    for (const auto& parameter : inParameters)
        std::visit([&](const auto& value) { parameters[parameter.name] = value; }, parameter.value);
    line["parameters"] = std::move(parameters);

    const fs::path file = LogFile();
    std::error_code ec;
    if (fs::file_size(file, ec) > kMaxBytes && !ec)
        fs::rename(file, fs::path(file).concat(".1"), ec);
    std::ofstream out(file, std::ios::app);
    // Texts from outside (server values, error messages) are escaped, so a line is always one object.
    out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

// --- Local notifications

namespace
{
std::int64_t ToSeconds(LocalNotifications::TimePoint inTime)
{
    return std::chrono::duration_cast<std::chrono::seconds>(inTime.time_since_epoch()).count();
}
}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(AnswerQueue& inQueue) : _queue(inQueue)
{
    Load();
}

fs::path DesktopLocalNotifications::ScheduleFile()
{
    return Folders::PersistentDataPath() / "notifications.json";
}

void DesktopLocalNotifications::Load()
{
    const auto text = Files::ReadText(ScheduleFile());
    if (!text)
        return;
    const json root = json::parse(*text, nullptr, false);
    if (!root.is_object())
        return;
    if (const auto channels = root.find("channels"); channels != root.end() && channels->is_array())
        for (const auto& c : *channels)
            if (c.is_object())
            {
                Channel channel{c.value("id", ""),           c.value("name", ""),
                                c.value("description", ""),  static_cast<Importance>(c.value("importance", 1)),
                                c.value("showBadge", false), c.value("vibrate", false)};
                _channels[channel.id] = channel;
            }
    if (const auto list = root.find("scheduled"); list != root.end() && list->is_array())
        for (const auto& n : *list)
            if (n.is_object())
            {
                Notification notification{n.value("title", ""), n.value("text", ""), n.value("smallIcon", ""),
                                          TimePoint(std::chrono::seconds(n.value("fireTime", std::int64_t{0})))};
                const int id = n.value("id", 0);
                _scheduled.push_back({id, notification, n.value("channel", "")});
                _nextId = std::max(_nextId, id + 1);
            }
}

void DesktopLocalNotifications::Save() const
{
    json root;
    root["channels"] = json::array();
    for (const auto& [id, c] : _channels)
        root["channels"].push_back({{"id", c.id},
                                    {"name", c.name},
                                    {"description", c.description},
                                    {"importance", static_cast<int>(c.importance)},
                                    {"showBadge", c.showBadge},
                                    {"vibrate", c.vibrate}});
    root["scheduled"] = json::array();
    for (const auto& s : _scheduled)
        root["scheduled"].push_back({{"id", s.id},
                                     {"channel", s.channelId},
                                     {"title", s.notification.title},
                                     {"text", s.notification.text},
                                     {"smallIcon", s.notification.smallIcon},
                                     {"fireTime", ToSeconds(s.notification.fireTime)}});
    Files::CreateFolder(ScheduleFile().parent_path());
    Files::WriteAtomic(ScheduleFile(), root.dump(2, ' ', false, json::error_handler_t::replace));
}

void DesktopLocalNotifications::Initialize()
{
}

std::optional<LocalNotifications::Channel> DesktopLocalNotifications::GetChannel(std::string_view inId) const
{
    auto found = _channels.find(inId);
    return found == _channels.end() ? std::nullopt : std::optional<Channel>(found->second);
}

void DesktopLocalNotifications::RegisterChannel(const Channel& inChannel)
{
    // Kept with the next schedule change: registering alone writes nothing.
    _channels[inChannel.id] = inChannel;
}

void DesktopLocalNotifications::RequestPermission()
{
    _permission = PermissionStatus::RequestPending;
    _queue.Post([this]() { _permission = PermissionStatus::Allowed; });
}

int DesktopLocalNotifications::Schedule(const Notification& inNotification, std::string_view inChannelId)
{
    const int id = _nextId++;
    _scheduled.push_back({id, inNotification, std::string(inChannelId)});
    Save();
    return id;
}

void DesktopLocalNotifications::CancelAll()
{
    _scheduled.clear();
    Save();
}

// --- Share sheet

fs::path DesktopShareSheet::SharesFolder()
{
    return Folders::PersistentDataPath() / "shares";
}

void DesktopShareSheet::Share(const fs::path& inPicture, const std::string& inText,
                              std::function<void(Result)> inAnswer)
{
    const fs::path folder = SharesFolder();
    const auto bytes = Files::ReadBytes(inPicture);
    bool ok = bytes.has_value();
    if (ok)
    {
        Files::DeleteFolder(folder);
        const fs::path copy = folder / inPicture.filename();
        ok = Files::CreateFolder(folder) && Files::WriteAtomic(copy, *bytes) &&
             Files::WriteAtomic(fs::path(copy).concat(".txt"), inText);
    }
    if (inAnswer)
        _queue.Post([inAnswer, ok]() { inAnswer(ok ? Result::Shared : Result::Failed); });
}

// --- Social network

DesktopSocialNetwork::DesktopSocialNetwork(AnswerQueue& inQueue, std::shared_ptr<SettingsStore> inSettings)
    : _queue(inQueue)
    , _settings(std::move(inSettings))
{
}

std::string DesktopSocialNetwork::UserId() const
{
    std::string id = _settings->GetString(kUserIdKey);
    if (id.empty())
    {
        // Digits only, as the network's ids are.
        std::random_device source;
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
            if (IsLoggedIn() && _token.empty())
                _token = RandomHexId(40);
            if (inOnInitComplete)
                inOnInitComplete();
        });
}

bool DesktopSocialNetwork::IsLoggedIn() const
{
    return _settings->GetInt(kSignedInKey) != 0;
}

void DesktopSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& inPermissions,
                                                    std::function<void(const LoginResult&)> inAnswer)
{
    _queue.Post(
        [this, inPermissions, inAnswer]()
        {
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
    _settings->SetInt(kSignedInKey, 0);
    _settings->Save();
    _token.clear();
}

std::optional<SocialNetwork::AccessToken> DesktopSocialNetwork::CurrentAccessToken() const
{
    if (!IsLoggedIn())
        return std::nullopt;
    return AccessToken{UserId(), _permissions, _token};
}

void DesktopSocialNetwork::ShowAppRequest(const AppRequest&)
{
}

void DesktopSocialNetwork::GraphGet(const std::string& inQuery, std::function<void(const GraphResult&)> inAnswer)
{
    GraphResult result = Answer(inQuery);
    _queue.Post([inAnswer, result]() { inAnswer(result); });
}

namespace
{
// The query's parameter value ("" when absent).
std::string QueryValue(const std::string& inQuery, const std::string& inName)
{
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
        if (pair.rfind(inName + "=", 0) == 0)
            return pair.substr(inName.size() + 1);
        at = end + 1;
    }
    return {};
}
}  // namespace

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
    const std::string node = path.substr(0, path.find_first_of("/?"));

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
            const std::string entry = setting.substr(at, end - at);
            const auto colon = entry.find(':');
            if (colon != std::string::npos && colon > 0)
                friends.emplace_back(entry.substr(0, colon), entry.substr(colon + 1));
            at = end + 1;
        }
        std::size_t after = 0;
        const std::string afterText = QueryValue(path, "after");
        if (!afterText.empty() && afterText.find_first_not_of("0123456789") == std::string::npos &&
            afterText.size() < 9)
            after = std::stoul(afterText);
        json data = json::array();
        for (std::size_t i = after; i < friends.size() && i < after + kPageSize; ++i)
            data.push_back({{"id", friends[i].first}, {"name", friends[i].second}});
        json page{{"data", data}};
        if (after + kPageSize < friends.size())
        {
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
            if (_settings->GetString(kPlayerIdKey).empty())
                _settings->SetString(kPlayerIdKey, "g" + RandomHexId(20));
            _settings->SetInt(kSignedInKey, 1);
            _settings->Save();
            _signedIn = true;
            inAnswer(SignInStatus::Success);
        });
}

void DesktopGamesService::ReportAchievement(const std::string& inId, double inPercent,
                                            std::function<void(bool)> inAnswer)
{
    const bool ok = _signedIn;
    if (ok)
        _achievements[inId] = std::max(_achievements[inId], inPercent);
    if (inAnswer)
        _queue.Post([inAnswer, ok]() { inAnswer(ok); });
}

void DesktopGamesService::ReportScore(const std::string& inLeaderboardId, std::int64_t inScore,
                                      std::function<void(bool)> inAnswer)
{
    const bool ok = _signedIn;
    if (ok)
        _scores[inLeaderboardId] = std::max(_scores[inLeaderboardId], inScore);
    if (inAnswer)
        _queue.Post([inAnswer, ok]() { inAnswer(ok); });
}

// --- Consent

void DesktopConsentModule::UpdateConsentInfo(Answer inAnswer)
{
    _queue.Post([inAnswer]() { inAnswer({}); });
}
void DesktopConsentModule::LoadAndShowFormIfRequired(Answer inAnswer)
{
    _queue.Post([inAnswer]() { inAnswer({}); });
}
void DesktopConsentModule::ShowPrivacyOptionsForm(Answer inAnswer)
{
    _queue.Post([inAnswer]() { inAnswer({}); });
}

// --- Mobile ads

class DesktopMobileAds::DesktopBanner : public BannerView
{
public:
    DesktopBanner(DesktopMobileAds& inAds, int inHeight, BannerPosition inPosition, BannerEvents inEvents)
        : _ads(inAds)
        , _height(inHeight)
        , _position(inPosition)
        , _events(std::move(inEvents))
    {
    }
    void Load(const std::string&) override
    {
        _ads._queue.Post(
            [events = _events]()
            {
                if (events.loaded)
                    events.loaded();
            },
            kFillPumps);
    }
    void Show() override { _ads._banner = {true, _height, _position}; }
    void Hide() override { _ads._banner.shown = false; }
    void Destroy() override { _ads._banner = {}; }

private:
    DesktopMobileAds& _ads;
    int _height;
    BannerPosition _position;
    BannerEvents _events;
};

class DesktopMobileAds::DesktopAd : public FullScreenAd, public std::enable_shared_from_this<DesktopAd>
{
public:
    DesktopAd(DesktopMobileAds& inAds, bool inRewarded) : rewarded(inRewarded), _ads(inAds) {}
    bool CanShow() const override { return !_used && !_ads._showing; }
    void Show(std::function<void(const Reward&)> inOnReward) override
    {
        if (!CanShow())
            return;
        _used = true;
        _onReward = std::move(inOnReward);
        _ads._showing = shared_from_this();
        auto self = shared_from_this();
        _ads._queue.Post(
            [self]()
            {
                if (self->onOpened)
                    self->onOpened();
            });
        if (!_ads._drawnByWindow)
            _ads._queue.Post([self]() { self->End(); }, kHeadlessPumps);
    }
    void Destroy() override { _used = true; }
    void End()
    {
        if (_ads._showing.get() != this)
            return;
        _ads._showing.reset();
        auto self = shared_from_this();
        // The reward before the close, as the game expects of a watched video.
        if (rewarded && _onReward)
            _ads._queue.Post([self]() { self->_onReward({"pearls", 1.0}); });
        _ads._queue.Post(
            [self]()
            {
                if (self->onClosed)
                    self->onClosed();
            },
            rewarded ? 2 : 1);
    }
    const bool rewarded;

private:
    DesktopMobileAds& _ads;
    bool _used = false;
    std::function<void(const Reward&)> _onReward;
};

void DesktopMobileAds::Initialize(std::function<void()> inOnComplete)
{
    _queue.Post(
        [inOnComplete]()
        {
            if (inOnComplete)
                inOnComplete();
        });
}

int DesktopMobileAds::AnchoredAdaptiveBannerHeight(int inWidth) const
{
    // Phones get 50 points, tablets 90, about a tenth of the width in between.
    return std::clamp(inWidth / 8, 50, 90);
}

std::shared_ptr<MobileAds::BannerView> DesktopMobileAds::CreateBanner(const std::string&, int inWidth,
                                                                      BannerPosition inPosition, BannerEvents inEvents)
{
    return std::make_shared<DesktopBanner>(*this, AnchoredAdaptiveBannerHeight(inWidth), inPosition,
                                           std::move(inEvents));
}

void DesktopMobileAds::LoadInterstitial(const std::string&, const std::string&, LoadAnswer inAnswer)
{
    _queue.Post([this, inAnswer]() { inAnswer(std::make_shared<DesktopAd>(*this, false), std::nullopt); }, kFillPumps);
}

void DesktopMobileAds::LoadRewarded(const std::string&, const std::string&, LoadAnswer inAnswer)
{
    _queue.Post([this, inAnswer]() { inAnswer(std::make_shared<DesktopAd>(*this, true), std::nullopt); }, kFillPumps);
}

bool DesktopMobileAds::FullScreenRewarded() const
{
    return _showing && _showing->rewarded;
}

void DesktopMobileAds::EndFullScreen()
{
    if (_showing)
        _showing->End();
}

}  // namespace platform
