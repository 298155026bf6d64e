#include "platform/sdk/FakeSdks.h"

#include "platform/Folders.h"

#include <utility>

namespace platform
{
namespace
{

using Kind = Outcome::Kind;

// Posts the answer unless the outcome is to stay silent.
void Deliver(AnswerQueue& inQueue, const Outcome& inOutcome, std::function<void()> inAnswer)
{
    // With None the callback is dropped for good, which leaves the caller waiting. The other
    // kinds, failures included, are posted with the scripted delay in pumps.
    if (inOutcome.kind != Kind::None)
        inQueue.Post(std::move(inAnswer), inOutcome.afterPumps);
}

// Turns a list into one detail text for the script: "a" and "b" become "a,b", an empty list an
// empty text.
std::string Join(const std::vector<std::string>& inParts)
{
    std::string out;
    for (const auto& part : inParts)
        out += (out.empty() ? "" : ",") + part;
    return out;
}

}  // namespace

// --- Analytics

std::vector<FakeAnalytics::Event> FakeAnalytics::Named(std::string_view inName) const
{
    // Returns copies in the order of logging, so the result stays valid when more events are
    // added.
    std::vector<Event> out;
    for (const auto& event : events)
        if (event.name == inName)
            out.push_back(event);
    return out;
}

void FakeAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> inAnswer)
{
    const Outcome outcome = script.Take("CheckAndFixDependencies");
    // A kind other than Success reports failureStatus as it is at this moment; changing it before
    // delivery has no effect on this answer.
    const DependencyStatus status = outcome.kind == Kind::Success ? DependencyStatus::Available : failureStatus;
    Deliver(_queue, outcome, [inAnswer, status]() { inAnswer(status); });
}
void FakeAnalytics::SetCollectionEnabled(bool inEnabled)
{
    script.Take("SetCollectionEnabled", inEnabled ? "true" : "false");
    collectionEnabled = inEnabled;
}
void FakeAnalytics::SetUserId(std::string_view inUserId)
{
    script.Take("SetUserId", inUserId);
    userId = inUserId;
}
void FakeAnalytics::LogEvent(std::string_view inName)
{
    script.Take("LogEvent", inName);
    // Events are recorded even while collectionEnabled is false, unlike in the desktop service,
    // which drops them.
    events.push_back({std::string(inName), {}});
}
void FakeAnalytics::LogEvent(std::string_view inName, std::string_view inParameter, std::string_view inValue)
{
    script.Take("LogEvent", inName);
    // Name and value are copied into strings, because the views may end with the call.
    events.push_back({std::string(inName), {{std::string(inParameter), std::string(inValue)}}});
}
void FakeAnalytics::LogEvent(std::string_view inName, std::string_view inParameter, double inValue)
{
    script.Take("LogEvent", inName);
    events.push_back({std::string(inName), {{std::string(inParameter), inValue}}});
}
void FakeAnalytics::LogEvent(std::string_view inName, std::span<const Parameter> inParameters)
{
    script.Take("LogEvent", inName);
    // The span is copied for the same reason: the caller's array need not outlive the call.
    events.push_back({std::string(inName), {inParameters.begin(), inParameters.end()}});
}

// --- Local notifications

void FakeLocalNotifications::Initialize()
{
    script.Take("Initialize");
    initialized = true;
}
std::optional<LocalNotifications::Channel> FakeLocalNotifications::GetChannel(std::string_view inId) const
{
    auto found = channels.find(inId);
    return found == channels.end() ? std::nullopt : std::optional<Channel>(found->second);
}
void FakeLocalNotifications::RegisterChannel(const Channel& inChannel)
{
    script.Take("RegisterChannel", inChannel.id);
    channels[inChannel.id] = inChannel;
}
void FakeLocalNotifications::RequestPermission()
{
    const Outcome outcome = script.Take("RequestPermission");
    permission = PermissionStatus::RequestPending;
    // Success allows, Cancel denies for good, and other failures give a plain denial. With None
    // the state stays at RequestPending, since the queued step is what ends it.
    const PermissionStatus answer = outcome.kind == Kind::Success  ? PermissionStatus::Allowed
                                    : outcome.kind == Kind::Cancel ? PermissionStatus::DeniedDontAskAgain
                                                                   : PermissionStatus::Denied;
    Deliver(_queue, outcome, [this, answer]() { permission = answer; });
}
int FakeLocalNotifications::Schedule(const Notification& inNotification, std::string_view inChannelId)
{
    script.Take("Schedule", inNotification.text);
    // The entry is stored with the id that the next line returns; the increment comes after both.
    // The scripted outcome does not affect scheduling.
    scheduled.push_back({_nextId, inNotification, std::string(inChannelId)});
    return _nextId++;
}
void FakeLocalNotifications::CancelAll()
{
    script.Take("CancelAll");
    scheduled.clear();
    // Counts the calls, so a cancel on an already empty schedule can still be noticed.
    ++cancelAllCount;
}

// --- Share sheet

void FakeShareSheet::Share(const std::filesystem::path& inPicture, const std::string& inText,
                           std::function<void(Result)> inAnswer)
{
    const Outcome outcome = script.Take("Share", inText);
    // The picture's bytes are read during the call, so the record holds them even if the file is
    // deleted later. An unreadable picture is recorded with no bytes. This comes before the
    // callback test, so a share without a callback is recorded too.
    shares.push_back({inPicture, Files::ReadBytes(inPicture).value_or(Files::Bytes{}), inText});
    if (!inAnswer)
        return;
    const Result result = outcome.kind == Kind::Success  ? Result::Shared
                          : outcome.kind == Kind::Cancel ? Result::Cancelled
                                                         : Result::Failed;
    Deliver(_queue, outcome, [inAnswer, result]() { inAnswer(result); });
}

// --- Social network

void FakeSocialNetwork::Initialise(std::function<void()> inOnInitComplete, std::function<void(bool)> inOnHideGame)
{
    const Outcome outcome = script.Take("Initialise");
    // Kept so that the hide callback can be called from outside; nothing here calls it.
    onHideGame = std::move(inOnHideGame);
    Deliver(_queue, outcome,
            [this, inOnInitComplete, ok = outcome.kind == Kind::Success]()
            {
                // A failed outcome still calls the completion callback, but with initialised
                // false. With None neither happens.
                initialised = ok;
                if (inOnInitComplete)
                    inOnInitComplete();
            });
}
void FakeSocialNetwork::ActivateApp()
{
    script.Take("ActivateApp");
}
void FakeSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& inPermissions,
                                                 std::function<void(const LoginResult&)> inAnswer)
{
    const Outcome outcome = script.Take("LogIn", Join(inPermissions));
    Deliver(_queue, outcome,
            [this, inAnswer, inPermissions, outcome]()
            {
                // The login state changes on delivery, not at the call. Cancel and failure leave
                // loggedIn and the earlier permissions as they were.
                LoginResult result;
                if (outcome.kind == Kind::Success)
                {
                    loggedIn = true;
                    grantedPermissions = inPermissions;
                }
                else if (outcome.kind == Kind::Cancel)
                    result.cancelled = true;
                else
                    result.error = outcome.text;
                inAnswer(result);
            });
}
void FakeSocialNetwork::LogOut()
{
    script.Take("LogOut");
    // Immediate, so a login still in the queue will sign the user in again when it is delivered.
    loggedIn = false;
}
void FakeSocialNetwork::GraphGet(const std::string& inQuery, std::function<void(const GraphResult&)> inAnswer)
{
    const Outcome outcome = script.Take("GraphGet", inQuery);
    GraphResult result;
    if (outcome.kind != Kind::Success)
        result.error = outcome.text;
    else
    {
        // The error stands unless a prefix matches, so a query without a prepared reply fails with
        // its own text even under a Success outcome.
        result.error = "No graph reply for " + inQuery;
        for (const auto& [prefix, raw] : graph)
            if (inQuery.rfind(prefix, 0) == 0)
            {
                result = {{}, raw};
                break;
            }
    }
    Deliver(_queue, outcome, [inAnswer, result]() { inAnswer(result); });
}
std::optional<SocialNetwork::AccessToken> FakeSocialNetwork::CurrentAccessToken() const
{
    if (!loggedIn)
        return std::nullopt;
    // The token is put together from the current members, so changes to them show up in the next
    // call.
    return AccessToken{userId, grantedPermissions, tokenString};
}
void FakeSocialNetwork::ShowAppRequest(const AppRequest& inRequest)
{
    script.Take("ShowAppRequest", inRequest.message);
    appRequests.push_back(inRequest);
}

// --- Games service

void FakeGamesService::Activate(bool inDebugLogging)
{
    script.Take("Activate", inDebugLogging ? "debug" : "");
}
void FakeGamesService::SignIn(bool inSilent, std::function<void(SignInStatus)> inAnswer)
{
    // Silent and interactive sign-ins differ only in the detail given to the script; the outcome
    // alone decides the result.
    const Outcome outcome = script.Take("SignIn", inSilent ? "silent" : "interactive");
    Deliver(_queue, outcome,
            [this, inAnswer, kind = outcome.kind]()
            {
                if (kind == Kind::Success)
                {
                    // The state is set before the answer, so the callback can read playerId.
                    // Cancel and failure leave an earlier sign-in untouched.
                    signedIn = true;
                    playerId = playerIdOnSignIn;
                }
                inAnswer(kind == Kind::Success  ? SignInStatus::Success
                         : kind == Kind::Cancel ? SignInStatus::Canceled
                                                : SignInStatus::InternalError);
            });
}
void FakeGamesService::ReportAchievement(const std::string& inId, double inPercent, std::function<void(bool)> inAnswer)
{
    const Outcome outcome = script.Take("ReportAchievement", inId);
    // Recorded whatever the outcome and whether or not a player is signed in. The last field is
    // false for an achievement and true for a score.
    reports.push_back({inId, inPercent, false});
    if (inAnswer)
        Deliver(_queue, outcome, [inAnswer, ok = outcome.kind == Kind::Success]() { inAnswer(ok); });
}
void FakeGamesService::ReportScore(const std::string& inLeaderboardId, std::int64_t inScore,
                                   std::function<void(bool)> inAnswer)
{
    const Outcome outcome = script.Take("ReportScore", inLeaderboardId);
    // Scores share the double field of the reports, which holds whole numbers exactly up to 2 to
    // the power of 53.
    reports.push_back({inLeaderboardId, static_cast<double>(inScore), true});
    if (inAnswer)
        Deliver(_queue, outcome, [inAnswer, ok = outcome.kind == Kind::Success]() { inAnswer(ok); });
}
void FakeGamesService::ShowAchievements()
{
    script.Take("ShowAchievements");
}
void FakeGamesService::ShowLeaderboards()
{
    script.Take("ShowLeaderboards");
}

// --- Consent

void FakeConsentModule::Answer(std::string_view inOperation, ConsentModule::Answer inAnswer)
{
    // Shared path of the three consent calls. An empty error text means success; other kinds pass
    // on the outcome's text. The type is written ConsentModule::Answer because this method's name
    // hides it.
    const Outcome outcome = script.Take(inOperation);
    const std::string error = outcome.kind == Kind::Success ? std::string() : outcome.text;
    Deliver(_queue, outcome, [inAnswer, error]() { inAnswer(error); });
}
void FakeConsentModule::UpdateConsentInfo(ConsentModule::Answer inAnswer)
{
    Answer("UpdateConsentInfo", std::move(inAnswer));
}
void FakeConsentModule::LoadAndShowFormIfRequired(ConsentModule::Answer inAnswer)
{
    Answer("LoadAndShowFormIfRequired", std::move(inAnswer));
}
void FakeConsentModule::ShowPrivacyOptionsForm(ConsentModule::Answer inAnswer)
{
    Answer("ShowPrivacyOptionsForm", std::move(inAnswer));
}

// --- Mobile ads

class FakeMobileAds::Banner : public BannerView
{
public:
    // The banner refers to its fake for the script, the queue and the shown flag, so it must not
    // outlive it.
    Banner(FakeMobileAds& inAds, BannerEvents inEvents) : _ads(inAds), _events(std::move(inEvents)) {}
    void Load(const std::string& inKeyword) override
    {
        const Outcome outcome = _ads.script.Take("BannerLoad", inKeyword);
        // The events and the failure code are copied into the step, so the answer arrives even if
        // the banner is gone by then. The code is the one set at the time of the call.
        Deliver(_ads._queue, outcome,
                [events = _events, outcome, code = _ads.failureCode]()
                {
                    if (outcome.kind == Kind::Success)
                    {
                        if (events.loaded)
                            events.loaded();
                    }
                    else if (events.failed)
                        events.failed({code, outcome.text});
                });
    }
    void Show() override
    {
        _ads.script.Take("BannerShow");
        // The flag belongs to the fake, not to the banner. With several banners the latest Show,
        // Hide or Destroy decides it.
        _ads.bannerShown = true;
    }
    void Hide() override
    {
        _ads.script.Take("BannerHide");
        _ads.bannerShown = false;
    }
    void Destroy() override
    {
        _ads.script.Take("BannerDestroy");
        _ads.bannerShown = false;
    }

private:
    FakeMobileAds& _ads;
    BannerEvents _events;
};

// A single-use full-screen ad. It must be owned by a shared_ptr, as Load creates it, because Show
// calls shared_from_this.
class FakeMobileAds::Ad : public FullScreenAd, public std::enable_shared_from_this<Ad>
{
public:
    Ad(FakeMobileAds& inAds, bool inRewarded) : _ads(inAds), _rewarded(inRewarded) {}
    bool CanShow() const override { return !_shown && !_destroyed; }
    void Show(std::function<void(const Reward&)> inOnReward) override
    {
        const Outcome outcome = _ads.script.Take("Show", _rewarded ? "rewarded" : "interstitial");
        // Set at the call, so CanShow turns false before the opening event is delivered.
        _shown = true;
        // The queued steps hold the ad alive even if the caller lets go of it. They look up
        // onOpened and onClosed on delivery, so handlers set after Show still count.
        auto self = shared_from_this();
        _ads._queue.Post(
            [self]()
            {
                if (self->onOpened)
                    self->onOpened();
            });
        // With None the ad opens but neither gives a reward nor closes.
        if (outcome.kind == Kind::None)
            return;
        // Reward and close are due one pump later than scripted: a delay of 2 becomes 3. The
        // opening is posted without a delay of its own.
        const int after = outcome.afterPumps + 1;
        // Only a rewarded ad with a Success outcome pays out; Cancel or a failure opens and closes
        // it without a reward. The reward is posted ahead of the close with the same delay.
        if (_rewarded && outcome.kind == Kind::Success && inOnReward)
            _ads._queue.Post([inOnReward, reward = _ads.reward]() { inOnReward(reward); }, after);
        _ads._queue.Post(
            [self]()
            {
                if (self->onClosed)
                    self->onClosed();
            },
            after);
    }
    void Destroy() override
    {
        _ads.script.Take("Destroy");
        // Stops CanShow from returning true, but events already queued by Show are still
        // delivered.
        _destroyed = true;
    }

private:
    FakeMobileAds& _ads;
    bool _rewarded;
    bool _shown = false;
    bool _destroyed = false;
};

void FakeMobileAds::Initialize(std::function<void()> inOnComplete)
{
    const Outcome outcome = script.Take("Initialize");
    // Completion is called for failures as well; only None holds it back.
    Deliver(_queue, outcome,
            [inOnComplete]()
            {
                if (inOnComplete)
                    inOnComplete();
            });
}
void FakeMobileAds::SetRequestConfiguration(const RequestConfiguration& inConfiguration)
{
    script.Take("SetRequestConfiguration");
    configuration = inConfiguration;
}
void FakeMobileAds::SetAppMuted(bool inMuted)
{
    script.Take("SetAppMuted", inMuted ? "true" : "false");
    muted = inMuted;
}
std::shared_ptr<MobileAds::BannerView> FakeMobileAds::CreateBanner(const std::string& inUnitId, int, BannerPosition,
                                                                   BannerEvents inEvents)
{
    script.Take("CreateBanner", inUnitId);
    // Width and position are not used. The scripted outcome is ignored too, as loading has its own
    // "BannerLoad" step.
    return std::make_shared<Banner>(*this, std::move(inEvents));
}
void FakeMobileAds::Load(std::string_view inOperation, const std::string& inUnitId, bool inRewarded,
                         LoadAnswer inAnswer)
{
    const Outcome outcome = script.Take(inOperation, inUnitId);
    Deliver(_queue, outcome,
            [this, inAnswer, inRewarded, outcome]()
            {
                // The ad is created on delivery, so a failed load makes none. The answer gets
                // either an ad or an error. Here failureCode is read on delivery, unlike in a
                // banner's load, which copies it at the call.
                if (outcome.kind == Kind::Success)
                    inAnswer(std::make_shared<Ad>(*this, inRewarded), std::nullopt);
                else
                    inAnswer(nullptr, AdError{failureCode, outcome.text});
            });
}
void FakeMobileAds::LoadInterstitial(const std::string& inUnitId, const std::string&, LoadAnswer inAnswer)
{
    // The unit id is the detail passed to the script; the keyword is not used.
    Load("LoadInterstitial", inUnitId, false, std::move(inAnswer));
}
void FakeMobileAds::LoadRewarded(const std::string& inUnitId, const std::string&, LoadAnswer inAnswer)
{
    Load("LoadRewarded", inUnitId, true, std::move(inAnswer));
}

}  // namespace platform
