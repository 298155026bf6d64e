#pragma once
// The vendor services on this desktop: a person reaches every feature on one machine. Answers go
// through the answer queue like a device's; what a device would keep (analytics, the notification
// schedule, shares) goes to files of the persistent data folder.

#include "platform/SettingsStore.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/ConsentModule.h"
#include "platform/sdk/GamesService.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/ShareSheet.h"
#include "platform/sdk/SocialNetwork.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

// A random id of inDigits lower-case hexadecimal digits.
std::string RandomHexId(int inDigits);

// Each event is one JSON object on a line of "analytics.log" (names, typed values); the file is started
// again beside "analytics.log.1" once it passes kMaxBytes.
class DesktopAnalytics : public Analytics
{
public:
    static constexpr std::uintmax_t kMaxBytes = 1 << 20;
    explicit DesktopAnalytics(AnswerQueue& inQueue) : _queue(inQueue) {}
    static std::filesystem::path LogFile();

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> inAnswer) override;
    void SetCollectionEnabled(bool inEnabled) override { _enabled = inEnabled; }
    void SetUserId(std::string_view inUserId) override { _userId = inUserId; }
    void LogEvent(std::string_view inName) override;
    void LogEvent(std::string_view inName, std::string_view inParameter, std::string_view inValue) override;
    void LogEvent(std::string_view inName, std::string_view inParameter, double inValue) override;
    void LogEvent(std::string_view inName, std::span<const Parameter> inParameters) override;

private:
    void Write(std::string_view inName, std::span<const Parameter> inParameters);
    AnswerQueue& _queue;
    bool _enabled = false;
    std::string _userId;
};

// The schedule lives in "notifications.json" (channels and the notifications due, with their times),
// rewritten whole at each change; the permission is granted on the next frame.
class DesktopLocalNotifications : public LocalNotifications
{
public:
    explicit DesktopLocalNotifications(AnswerQueue& inQueue);
    static std::filesystem::path ScheduleFile();

    struct Scheduled
    {
        int id;
        Notification notification;
        std::string channelId;
    };
    const std::vector<Scheduled>& List() const { return _scheduled; }

    void Initialize() override;
    std::optional<Channel> GetChannel(std::string_view inId) const override;
    void RegisterChannel(const Channel& inChannel) override;
    void RequestPermission() override;
    PermissionStatus Permission() const override { return _permission; }
    int Schedule(const Notification& inNotification, std::string_view inChannelId) override;
    void CancelAll() override;

private:
    void Load();
    void Save() const;
    AnswerQueue& _queue;
    std::map<std::string, Channel, std::less<>> _channels;
    std::vector<Scheduled> _scheduled;
    PermissionStatus _permission = PermissionStatus::NotRequested;
    int _nextId = 1;
};

// Copies the picture into the "shares" folder with the text beside it ("<picture>.txt"), keeping only
// the newest share, and reports success.
class DesktopShareSheet : public ShareSheet
{
public:
    explicit DesktopShareSheet(AnswerQueue& inQueue) : _queue(inQueue) {}
    static std::filesystem::path SharesFolder();
    void Share(const std::filesystem::path& inPicture, const std::string& inText,
               std::function<void(Result)> inAnswer) override;

private:
    AnswerQueue& _queue;
};

// A local test user: its id is made once per install, its friends come from a setting ("id:name" pairs
// joined by ","; none by default), and its signed-in state is remembered. The token text is made anew
// each run and kept only in memory. The graph answers "/me", "<id>/friends" in pages, and complete
// addresses only under its own graph address.
class DesktopSocialNetwork : public SocialNetwork
{
public:
    static constexpr const char* kUserIdKey = "platform.social.userId";
    static constexpr const char* kSignedInKey = "platform.social.signedIn";
    static constexpr const char* kFriendsKey = "platform.social.friends";
    static constexpr const char* kGraphAddress = "https://graph.social.invalid/";
    static constexpr int kPageSize = 25;

    DesktopSocialNetwork(AnswerQueue& inQueue, std::shared_ptr<SettingsStore> inSettings);

    void Initialise(std::function<void()> inOnInitComplete, std::function<void(bool)> inOnHideGame) override;
    bool IsInitialised() const override { return _initialised; }
    void ActivateApp() override {}
    bool IsLoggedIn() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& inPermissions,
                                  std::function<void(const LoginResult&)> inAnswer) override;
    void LogOut() override;
    void GraphGet(const std::string& inQuery, std::function<void(const GraphResult&)> inAnswer) override;
    std::optional<AccessToken> CurrentAccessToken() const override;
    void ShowAppRequest(const AppRequest& inRequest) override;

    // The answer the graph gives a query (exposed for the tests).
    GraphResult Answer(const std::string& inQuery) const;

private:
    std::string UserId() const;
    AnswerQueue& _queue;
    std::shared_ptr<SettingsStore> _settings;
    bool _initialised = false;
    std::string _token;
    std::vector<std::string> _permissions{"public_profile", "user_friends"};
};

// A local player, signed in when asked and silently on later runs; reports are kept in memory.
class DesktopGamesService : public GamesService
{
public:
    static constexpr const char* kPlayerIdKey = "platform.games.playerId";
    static constexpr const char* kSignedInKey = "platform.games.signedIn";

    DesktopGamesService(AnswerQueue& inQueue, std::shared_ptr<SettingsStore> inSettings);

    void Activate(bool) override {}
    bool IsSignedIn() const override { return _signedIn; }
    std::string PlayerId() const override;
    void SignIn(bool inSilent, std::function<void(SignInStatus)> inAnswer) override;
    void ReportAchievement(const std::string& inId, double inPercent, std::function<void(bool)> inAnswer) override;
    void ReportScore(const std::string& inLeaderboardId, std::int64_t inScore,
                     std::function<void(bool)> inAnswer) override;
    void ShowAchievements() override {}
    void ShowLeaderboards() override {}

    const std::map<std::string, double>& Achievements() const { return _achievements; }
    const std::map<std::string, std::int64_t>& Scores() const { return _scores; }

private:
    AnswerQueue& _queue;
    std::shared_ptr<SettingsStore> _settings;
    bool _signedIn = false;
    std::map<std::string, double> _achievements;
    std::map<std::string, std::int64_t> _scores;
};

// Consent is not required on the desktop: no form, ads may be requested.
class DesktopConsentModule : public ConsentModule
{
public:
    explicit DesktopConsentModule(AnswerQueue& inQueue) : _queue(inQueue) {}
    void UpdateConsentInfo(Answer inAnswer) override;
    void LoadAndShowFormIfRequired(Answer inAnswer) override;
    bool CanRequestAds() const override { return true; }
    bool PrivacyOptionsRequired() const override { return false; }
    void ShowPrivacyOptionsForm(Answer inAnswer) override;

private:
    AnswerQueue& _queue;
};

// Placeholder ads: every load fills after kFillPumps frames. The window draws a shown banner as a strip
// at the bottom and a shown full-screen ad as a "test ad" page, which a click or kFullScreenSeconds end;
// without a window a full-screen ad ends by itself after kHeadlessPumps frames. A rewarded video's
// reward comes before its close.
class DesktopMobileAds : public MobileAds
{
public:
    static constexpr int kFillPumps = 3;
    static constexpr int kHeadlessPumps = 5;
    static constexpr double kFullScreenSeconds = 3.0;

    explicit DesktopMobileAds(AnswerQueue& inQueue) : _queue(inQueue) {}

    void Initialize(std::function<void()> inOnComplete) override;
    void SetRequestConfiguration(const RequestConfiguration& inConfiguration) override
    {
        _configuration = inConfiguration;
    }
    void SetAppMuted(bool inMuted) override { _muted = inMuted; }
    int AnchoredAdaptiveBannerHeight(int inWidth) const override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& inUnitId, int inWidth, BannerPosition inPosition,
                                             BannerEvents inEvents) override;
    void LoadInterstitial(const std::string& inUnitId, const std::string& inKeyword, LoadAnswer inAnswer) override;
    void LoadRewarded(const std::string& inUnitId, const std::string& inKeyword, LoadAnswer inAnswer) override;

    // What the window draws.
    struct Banner
    {
        bool shown = false;
        int height = 0;
        BannerPosition position = BannerPosition::Bottom;
    };
    const Banner& BannerState() const { return _banner; }
    // Whether a full-screen ad is showing, and whether it is a rewarded video.
    bool FullScreenShowing() const { return _showing != nullptr; }
    bool FullScreenRewarded() const;
    // The window takes over the ending of full-screen ads (a click or the seconds); without it they end
    // after a few frames.
    void SetDrawnByWindow(bool inDrawn) { _drawnByWindow = inDrawn; }
    // Ends the showing full-screen ad (the window's click or time); the reward and the close follow.
    void EndFullScreen();

private:
    class DesktopBanner;
    class DesktopAd;
    friend class DesktopAd;
    friend class DesktopBanner;
    AnswerQueue& _queue;
    RequestConfiguration _configuration;
    bool _muted = false;
    bool _drawnByWindow = false;
    Banner _banner;
    std::shared_ptr<DesktopAd> _showing;
};

}  // namespace platform
