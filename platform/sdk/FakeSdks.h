#pragma once
// Fakes of the vendor services for tests. Each records every call in its script's call list, answers as
// the script says (success, failure, cancel, a throw, an answer after N pumps, none) through the answer
// queue, and keeps what the game handed it in public fields.

#include "platform/sdk/Analytics.h"
#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/ConsentModule.h"
#include "platform/sdk/GamesService.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/Script.h"
#include "platform/sdk/ShareSheet.h"
#include "platform/sdk/SocialNetwork.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

// Operations: "CheckAndFixDependencies" (success: available; failure: failureStatus).
class FakeAnalytics : public Analytics
{
public:
    struct Event
    {
        std::string name;
        std::vector<Parameter> parameters;
    };
    explicit FakeAnalytics(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    DependencyStatus failureStatus = DependencyStatus::UnavailableMissing;
    bool collectionEnabled = false;
    std::string userId;
    std::vector<Event> events;

    // The events of that name, oldest first.
    std::vector<Event> Named(std::string_view inName) const;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> inAnswer) override;
    void SetCollectionEnabled(bool inEnabled) override;
    void SetUserId(std::string_view inUserId) override;
    void LogEvent(std::string_view inName) override;
    void LogEvent(std::string_view inName, std::string_view inParameter, std::string_view inValue) override;
    void LogEvent(std::string_view inName, std::string_view inParameter, double inValue) override;
    void LogEvent(std::string_view inName, std::span<const Parameter> inParameters) override;

private:
    AnswerQueue& _queue;
};

// Operations: "RequestPermission" (success: allowed; failure: denied; cancel: denied without asking
// again; none: stays pending).
class FakeLocalNotifications : public LocalNotifications
{
public:
    struct Scheduled
    {
        int id;
        Notification notification;
        std::string channelId;
    };
    explicit FakeLocalNotifications(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    bool initialized = false;
    std::map<std::string, Channel, std::less<>> channels;
    PermissionStatus permission = PermissionStatus::NotRequested;
    std::vector<Scheduled> scheduled;  // what is scheduled now
    int cancelAllCount = 0;

    void Initialize() override;
    std::optional<Channel> GetChannel(std::string_view inId) const override;
    void RegisterChannel(const Channel& inChannel) override;
    void RequestPermission() override;
    PermissionStatus Permission() const override { return permission; }
    int Schedule(const Notification& inNotification, std::string_view inChannelId) override;
    void CancelAll() override;

private:
    AnswerQueue& _queue;
    int _nextId = 1;
};

// Operations: "Share" (success: shared; failure: failed; cancel: cancelled).
class FakeShareSheet : public ShareSheet
{
public:
    struct Shared
    {
        std::filesystem::path picture;
        std::vector<std::uint8_t> pictureBytes;  // the file as it was when handed over
        std::string text;
    };
    explicit FakeShareSheet(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    std::vector<Shared> shares;

    void Share(const std::filesystem::path& inPicture, const std::string& inText,
               std::function<void(Result)> inAnswer) override;

private:
    AnswerQueue& _queue;
};

// Operations: "Initialise" (success: initialised; failure: the answer comes uninitialised), "LogIn"
// (success: signed in as userId with the asked permissions), "GraphGet" (success: the first graph reply
// whose prefix the query starts with, else an error; failure: the text as error), "ShowAppRequest",
// "LogOut", "ActivateApp".
class FakeSocialNetwork : public SocialNetwork
{
public:
    explicit FakeSocialNetwork(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    bool initialised = false;
    bool loggedIn = false;
    std::string userId = "10001";
    std::string tokenString = "fake-token";
    std::vector<std::string> grantedPermissions;
    // Query prefix to raw JSON result.
    std::vector<std::pair<std::string, std::string>> graph;
    std::vector<AppRequest> appRequests;

    void Initialise(std::function<void()> inOnInitComplete, std::function<void(bool)> inOnHideGame) override;
    bool IsInitialised() const override { return initialised; }
    void ActivateApp() override;
    bool IsLoggedIn() const override { return loggedIn; }
    void LogInWithReadPermissions(const std::vector<std::string>& inPermissions,
                                  std::function<void(const LoginResult&)> inAnswer) override;
    void LogOut() override;
    void GraphGet(const std::string& inQuery, std::function<void(const GraphResult&)> inAnswer) override;
    std::optional<AccessToken> CurrentAccessToken() const override;
    void ShowAppRequest(const AppRequest& inRequest) override;

    // The hide/show handler the game gave (to play the service's own screens).
    std::function<void(bool)> onHideGame;

private:
    AnswerQueue& _queue;
};

// Operations: "SignIn" (success: signed in as playerIdOnSignIn; failure: internal error; cancel:
// canceled), "ReportAchievement" and "ReportScore" (success: true; failure: false), "Activate",
// "ShowAchievements", "ShowLeaderboards".
class FakeGamesService : public GamesService
{
public:
    struct Report
    {
        std::string id;
        double value;  // percent or score
        bool score;
    };
    explicit FakeGamesService(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    bool signedIn = false;
    std::string playerId;
    std::string playerIdOnSignIn = "g-fake-player";
    std::vector<Report> reports;

    void Activate(bool inDebugLogging) override;
    bool IsSignedIn() const override { return signedIn; }
    std::string PlayerId() const override { return playerId; }
    void SignIn(bool inSilent, std::function<void(SignInStatus)> inAnswer) override;
    void ReportAchievement(const std::string& inId, double inPercent, std::function<void(bool)> inAnswer) override;
    void ReportScore(const std::string& inLeaderboardId, std::int64_t inScore,
                     std::function<void(bool)> inAnswer) override;
    void ShowAchievements() override;
    void ShowLeaderboards() override;

private:
    AnswerQueue& _queue;
};

// Operations: "UpdateConsentInfo", "LoadAndShowFormIfRequired", "ShowPrivacyOptionsForm" (success: no
// error; failure: the text as error).
class FakeConsentModule : public ConsentModule
{
public:
    explicit FakeConsentModule(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    bool canRequestAds = true;
    bool privacyOptionsRequired = false;

    void UpdateConsentInfo(Answer inAnswer) override;
    void LoadAndShowFormIfRequired(Answer inAnswer) override;
    bool CanRequestAds() const override { return canRequestAds; }
    bool PrivacyOptionsRequired() const override { return privacyOptionsRequired; }
    void ShowPrivacyOptionsForm(Answer inAnswer) override;

private:
    void Answer(std::string_view inOperation, ConsentModule::Answer inAnswer);
    AnswerQueue& _queue;
};

// Operations: "Initialize", "LoadInterstitial", "LoadRewarded" (failure: an error of failureCode with
// the text), "BannerLoad" (failure: the banner's failed event), "Show" (of any full-screen ad: success
// opens, rewards a rewarded video, and closes over the pumps; none: stays open), "BannerShow",
// "BannerHide", "BannerDestroy", "Destroy", "SetRequestConfiguration", "SetAppMuted", "CreateBanner".
class FakeMobileAds : public MobileAds
{
public:
    explicit FakeMobileAds(AnswerQueue& inQueue) : _queue(inQueue) {}

    Script script;
    int failureCode = 3;
    Reward reward{"coins", 1.0};
    std::optional<RequestConfiguration> configuration;
    bool muted = false;
    bool bannerShown = false;
    int bannerHeight = 50;

    void Initialize(std::function<void()> inOnComplete) override;
    void SetRequestConfiguration(const RequestConfiguration& inConfiguration) override;
    void SetAppMuted(bool inMuted) override;
    int AnchoredAdaptiveBannerHeight(int) const override { return bannerHeight; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& inUnitId, int inWidth, BannerPosition inPosition,
                                             BannerEvents inEvents) override;
    void LoadInterstitial(const std::string& inUnitId, const std::string& inKeyword, LoadAnswer inAnswer) override;
    void LoadRewarded(const std::string& inUnitId, const std::string& inKeyword, LoadAnswer inAnswer) override;

private:
    class Banner;
    class Ad;
    void Load(std::string_view inOperation, const std::string& inUnitId, bool inRewarded, LoadAnswer inAnswer);
    AnswerQueue& _queue;
};

}  // namespace platform
