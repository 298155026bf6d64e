// The desktop consent module and placeholder ads.
#include "platform/sdk/DesktopSdks.h"

#include <algorithm>

namespace platform
{

// --- Consent

void DesktopConsentModule::UpdateConsentInfo(Answer inAnswer)
{
    // Reports success with an empty error text in the next pump. The answer is called without a
    // check, so it must hold a function.
    _queue.Post([inAnswer]() { inAnswer({}); });
}
void DesktopConsentModule::LoadAndShowFormIfRequired(Answer inAnswer)
{
    // There is no form to wait for, so the answer comes in the next pump.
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
        // The answer copies the callbacks instead of capturing the banner, so it can still run
        // after the banner is gone.
        _ads._queue.Post(
            [events = _events]()
            {
                if (events.loaded)
                    events.loaded();
            },
            kFillPumps);
    }
    // Banners share the one state in the ads object, so the last call on whichever banner wins.
    // Hide() keeps the height and position, while Destroy() resets them too.
    void Show() override { _ads._banner = {true, _height, _position}; }
    void Hide() override { _ads._banner.shown = false; }
    void Destroy() override { _ads._banner = {}; }

private:
    DesktopMobileAds& _ads;
    int _height;
    BannerPosition _position;
    BannerEvents _events;
};

// An ad that can be shown once. Show() takes the ads object's single showing slot, End() frees it,
// and the callbacks go through the answer queue, whose entries hold the ad by shared pointer.
class DesktopMobileAds::DesktopAd : public FullScreenAd, public std::enable_shared_from_this<DesktopAd>
{
public:
    DesktopAd(DesktopMobileAds& inAds, bool inRewarded) : rewarded(inRewarded), _ads(inAds) {}
    bool CanShow() const override { return !_used && !_ads._showing; }
    void Show(std::function<void(const Reward&)> inOnReward) override
    {
        // A refused call does nothing: no callback is posted and inOnReward is dropped.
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
        // With no window to draw the ad and call EndFullScreen(), the ad has to end itself after a
        // number of pumps.
        if (!_ads._drawnByWindow)
            _ads._queue.Post([self]() { self->End(); }, kHeadlessPumps);
    }
    // Only prevents a later Show(); an ad already on screen stays there until End().
    void Destroy() override { _used = true; }
    void End()
    {
        // Ignores an end for an ad that is no longer showing, so the closing answers are posted
        // once per showing.
        if (_ads._showing.get() != this)
            return;
        _ads._showing.reset();
        auto self = shared_from_this();
        // The reward before the close, as the game expects of a watched video.
        if (rewarded && _onReward)
            _ads._queue.Post([self]() { self->_onReward({"pearls", 1.0}); });
        // A rewarded ad gets its reward in the next pump and its close in the one after; an
        // interstitial closes in the next pump.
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

// A width of 320 gives 40, raised to 50; 600 gives 75; 1024 gives 128, cut to 90. The limits take
// over below 400 and above 720.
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
    // The ad is created when the answer runs, through a bare this, so this object must still exist
    // then or the queue must have been cleared. The empty optional means no error.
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

// Ends whatever ad is showing, and does nothing when there is none.
void DesktopMobileAds::EndFullScreen()
{
    if (_showing)
        _showing->End();
}

}  // namespace platform
