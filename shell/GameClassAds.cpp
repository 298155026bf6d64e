// The ads start-up step, the child-safe setting and the interstitial schedule of the game root.
#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/Settings.h"
#include "platform/Services.h"
#include "popups/PopupVideoAdWatchedClass.h"
#include "services/AdsManager.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/PlatformInterfaceClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/GameDataClass.h"
#include "state/server/ServerInterfaceClass.h"

using lib::utils::Common;

namespace
{
// The run's facade: made once, kept across refreshes, forgotten with the run.
std::unique_ptr<AdsManager>& Facade()
{
    // A function-local static is built at the first call, so no order among static objects
    // matters. The returned reference lets InitAdsManager fill the pointer and DisposeAds empty
    // it.
    static std::unique_ptr<AdsManager> facade;
    return facade;
}

// Live and Test map to their namesakes and every other number falls to Dev, so an unknown server
// version does not pick the live ad units.
GoogleMobileAdsManager::Deployment DeploymentOf(int32_t inServerVersion)
{
    using Deployment = GoogleMobileAdsManager::Deployment;
    if (inServerVersion == GameClass::eVersionLive)
        return Deployment::Live;
    return inServerVersion == GameClass::eVersionTest ? Deployment::Test : Deployment::Dev;
}

// A flag shared by a callback and the coroutine that polls it. Both hold it through a shared_ptr,
// so a callback that answers after the wait has timed out still writes to a living object.
struct Waiter
{
    bool done = false;
};
}  // namespace

void GameClass::DisposeAds()
{
    Facade().reset();
    AdsManager::Dispose();
}

// A coroutine started by the start gate after step 6. It asks for consent, makes the facade, waits
// for a first video and, for players who have not paid, for a banner or interstitial. A failed or
// slow ad costs waiting time but does not stop the start: the routine still goes on to step 7.
engine::Routine GameClass::InitAdsManager()
{
    // Cleared first, so a refresh that finds the manager already made leaves HookRewardVideoPopup
    // with nothing to do.
    _justInitAdsManager = false;
    if (!AdsManager::Obj())
    {
        // Consent first; a module that never answers its update means no ads this run.
        auto& consent = platform::Services::Consent();
        auto update = std::make_shared<Waiter>();
        auto updateFailed = std::make_shared<bool>(false);
        consent.UpdateConsentInfo(
            [update, updateFailed](const std::string& inError)
            {
                *updateFailed = !inError.empty();
                update->done = true;
            });
        const float consentStart = engine::Time::realtimeSinceStartup();
        // Giving up the frame lets the callback run; the loop ends on an answer or once the limit
        // has passed.
        while (!update->done && engine::Time::realtimeSinceStartup() - consentStart <= ADS_WAIT_SECONDS)
            co_await engine::NextFrame{};
        // Read once after the wait, so an answer that arrives later does not change the decisions
        // below.
        bool consentAnswered = update->done;
        if (consentAnswered && !*updateFailed)
        {
            // A form on screen waits for the player.
            auto form = std::make_shared<Waiter>();
            // The form's error text is ignored: closed or failed, the wait ends and CanRequestAds
            // decides.
            consent.LoadAndShowFormIfRequired([form](const std::string&) { form->done = true; });
            while (!form->done)
                co_await engine::NextFrame{};
        }
        // A failed update that was at least answered still gets asked here, while a module that
        // timed out is not.
        if (consentAnswered && consent.CanRequestAds())
        {
            _justInitAdsManager = true;
            AdsParameters parameters;
            const JSONNode* interval = RecordText::Child(ItemData(), "rewardedVideoInterval");
            // Item data without an interval gives 180.
            parameters["rewardedVideoInterval"] = interval ? RecordText::AsFloat(interval) : 180.0f;
            parameters["AdMobAppId"] = GoogleMobileAdsManager::AppId();
            // Without a server client the live ad units are chosen.
            const auto deployment = DeploymentOf(_serverPhp ? _serverPhp->ServerVersion() : eVersionLive);
            parameters["AdMobRewardVideoUnitIdAndroid"] = GoogleMobileAdsManager::RewardVideoUnitId(true, deployment);
            parameters["AdMobRewardVideoUnitIdiOS"] = GoogleMobileAdsManager::RewardVideoUnitId(false, deployment);
            // Ads are muted only when sound and music are both off; one of them being on is enough
            // to leave ads audible. The start gate has set both before this routine runs.
            parameters["AppMuted"] = !AudioClass::SoundOn() && !AudioClass::MusicOn();
            parameters["ForChild"] = ChildSafeAds();
            // A missing rating leaves the key out of the parameters altogether.
            if (const JSONNode* rating = RecordText::Child(ItemData(), "MaxAdContentRating"))
                parameters["MaxAdContentRating"] = RecordText::AsText(rating);

            Facade() = std::make_unique<AdsManager>();
            // A plain reference into the facade, used after each of the waits below, so the facade
            // must not be reset while this routine is suspended.
            AdsManager& ads = *Facade();
            auto ready = std::make_shared<Waiter>();
            ads.Initialize(PlatformInterfaceClass::Uid() + "|freePearls", parameters, [ready] { ready->done = true; });
            float start = engine::Time::realtimeSinceStartup();
            while (!ready->done && engine::Time::realtimeSinceStartup() - start <= ADS_WAIT_SECONDS)
                co_await engine::NextFrame{};

            LoadingScreenEvent.Invoke(nullptr, {LoadingPhase::LOADING_ADS, 0.5f});
            // The same flag now waits for the first rewarded video; loaded and failed both end the
            // wait.
            ready->done = false;
            const auto loaded = ads.OnVideoLoaded.Add([ready](AdsManager*) { ready->done = true; });
            const auto failed =
                ads.OnVideoFailedToLoad.Add([ready](AdsManager*, const AdRequestError&) { ready->done = true; });
            start = engine::Time::realtimeSinceStartup();
            while (!ready->done && engine::Time::realtimeSinceStartup() - start <= ADS_WAIT_SECONDS)
                co_await engine::NextFrame{};
            LoadingScreenEvent.Invoke(nullptr, {LoadingPhase::LOADING_ADS, 0.7f});
            // Taken off after a time-out as well, so these handlers do not stay behind in the
            // manager's events.
            ads.OnVideoLoaded.Remove(loaded);
            ads.OnVideoFailedToLoad.Remove(failed);

            // Paying players skip banners and interstitials but have already been given the
            // rewarded video above.
            if (!FlagPayingPlayer())
            {
                auto banner = std::make_shared<Waiter>();
                auto interstitial = std::make_shared<Waiter>();
                const auto bannerLoaded = ads.OnBannerLoaded.Add([banner](AdsManager*) { banner->done = true; });
                const auto bannerFailed = ads.OnBannerFailedToLoaded.Add(
                    [banner](AdsManager*, const platform::MobileAds::AdError&) { banner->done = true; });
                const auto interstitialLoaded =
                    ads.OnInterstitialLoaded.Add([interstitial](AdsManager*) { interstitial->done = true; });
                const auto interstitialFailed = ads.OnInterstitialFailedToLoad.Add(
                    [interstitial](AdsManager*, const platform::MobileAds::AdError&) { interstitial->done = true; });
                // Called once all four handlers are in place, so a quick answer is not missed.
                ads.LoadBannerAndInterstitial();
                start = engine::Time::realtimeSinceStartup();
                // The first answer of either kind ends the wait: a banner that fails after one
                // second lets the start go on while the interstitial is still loading.
                while (!banner->done && !interstitial->done &&
                       engine::Time::realtimeSinceStartup() - start <= BANNER_AND_INTERSTITIAL_WAIT_SECONDS)
                    co_await engine::NextFrame{};
                ads.OnBannerLoaded.Remove(bannerLoaded);
                ads.OnBannerFailedToLoaded.Remove(bannerFailed);
                ads.OnInterstitialLoaded.Remove(interstitialLoaded);
                ads.OnInterstitialFailedToLoad.Remove(interstitialFailed);
            }
        }
    }
    // Outside the branch, so a refresh or a refused consent also completes this loading phase.
    LoadingScreenEvent.Invoke(nullptr, {LoadingPhase::LOADING_ADS, 1.0f});
    CurrentCStep(7);
}

// Called at the end of StartGame. It acts once for a newly made manager, so a refresh does not
// make the popup listen twice.
void GameClass::HookRewardVideoPopup()
{
    if (!_justInitAdsManager)
        return;
    _justInitAdsManager = false;
    auto* popup = PopupManagerClass::GetPopup<PopupVideoAdWatchedClass>();
    if (AdsManager* ads = AdsManager::Obj(); ads && popup)
        popup->ListenTo(*ads);
}

// The device setting outranks the item data: true in the item data with a stored 0 gives false.
// With neither present the answer is false, and an item value that is not a boolean is ignored.
bool GameClass::ChildSafeAds() const
{
    bool value = false;
    if (const JSONNode* fromItems = RecordText::Child(ItemData(), CHILD_SAFE_ADS_KEY);
        fromItems && fromItems->is_boolean())
        value = fromItems->get<bool>();
    auto& settings = platform::Services::Settings();
    if (settings.HasKey(CHILD_SAFE_ADS_KEY))
        value = settings.GetInt(CHILD_SAFE_ADS_KEY) != 0;
    return value;
}

void GameClass::ChildSafeAds(bool inValue)
{
    auto& settings = platform::Services::Settings();
    const int stored = inValue ? 1 : 0;
    // The key's presence matters as well as its value. A first false must be written, because only
    // a stored key overrides the item data; an unchanged value skips the write and the save.
    if (settings.HasKey(CHILD_SAFE_ADS_KEY) && settings.GetInt(CHILD_SAFE_ADS_KEY) == stored)
        return;
    settings.SetInt(CHILD_SAFE_ADS_KEY, stored);
    settings.Save();
}

int32_t GameClass::SecondsSinceRootMade() const
{
    // The timer difference is divided as integers, so 2999 gives 2.
    return (Common::getTimer() - _gameStartTime) / 1000;
}

// Only answers whether an interstitial is due; TryIncrementInterstitialIntervalIndex moves the
// schedule on. The comparison is strict: last shown at 100 with an interval of 60, second 160 is
// too early and 161 is due.
bool GameClass::TimeToShowInterstitial()
{
    if (!_interstitialTimeIntervals)
    {
        const JSONNode* intervals = RecordText::Child(ItemData(), "InterstitialTimeIntervals");
        // An empty schedule counts as none: there is no last entry to hold to.
        if (!intervals || !intervals->is_array() || intervals->empty())
            return false;
        // Kept from the first usable read, so later calls do not go back to the item data while it
        // is set.
        _interstitialTimeIntervals = *intervals;
    }
    const auto last = static_cast<int32_t>(_interstitialTimeIntervals->size()) - 1;
    // An index beyond the schedule is held at its last entry.
    if (_currentInterstitialIntervalIndex > last)
        _currentInterstitialIntervalIndex = last;
    const int32_t interval = RecordText::AsInt(&(*_interstitialTimeIntervals)[_currentInterstitialIntervalIndex]);
    return _timeInSecondsLastInterstitialShown + interval < SecondsSinceRootMade();
}

// Repeats the test of TimeToShowInterstitial and does nothing until that method has stored a
// schedule. With intervals 60 and 120, starting from time 0 and index 0, a call at 61 records 61
// and moves to index 1; the next step then needs at least second 182.
void GameClass::TryIncrementInterstitialIntervalIndex()
{
    if (!_interstitialTimeIntervals)
        return;
    const auto last = static_cast<int32_t>(_interstitialTimeIntervals->size()) - 1;
    if (_currentInterstitialIntervalIndex > last)
        _currentInterstitialIntervalIndex = last;
    const int32_t interval = RecordText::AsInt(&(*_interstitialTimeIntervals)[_currentInterstitialIntervalIndex]);
    const int32_t now = SecondsSinceRootMade();
    if (_timeInSecondsLastInterstitialShown + interval < now)
    {
        _timeInSecondsLastInterstitialShown = now;
        // The last entry repeats for the rest of the run, while the shown time above keeps moving.
        if (_currentInterstitialIntervalIndex < last)
            ++_currentInterstitialIntervalIndex;
    }
}
