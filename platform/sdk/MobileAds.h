#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform
{

// The mobile-ads service: start-up, request configuration, mute, one kind of banner view and full-screen
// interstitials and rewarded videos. Every answer and event comes through the answer queue.
class MobileAds
{
public:
    enum class Tag
    {
        Unspecified,
        True,
        False,
    };
    struct RequestConfiguration
    {
        Tag childDirected = Tag::Unspecified;
        Tag underAgeOfConsent = Tag::Unspecified;
        std::optional<std::string> maxAdContentRating;  // "G", "PG", "T", "MA"; none: unspecified
        bool operator==(const RequestConfiguration&) const = default;
    };
    struct AdError
    {
        int code = 0;  // 0 internal, 1 invalid request, 2 network, 3 no fill
        std::string message;
    };
    struct Reward
    {
        std::string type;
        double amount = 0.0;
    };
    enum class BannerPosition
    {
        Top,
        Bottom,
    };
    // A banner view's events; any may be empty.
    struct BannerEvents
    {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failed;
        std::function<void()> opened;
        std::function<void()> closed;
    };
    class BannerView
    {
    public:
        virtual ~BannerView() = default;
        virtual void Load(const std::string& inKeyword = {}) = 0;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Destroy() = 0;
    };
    // A loaded interstitial or rewarded video.
    class FullScreenAd
    {
    public:
        virtual ~FullScreenAd() = default;
        virtual bool CanShow() const = 0;
        // inOnReward (rewarded videos only) runs before the closed event.
        virtual void Show(std::function<void(const Reward&)> inOnReward = {}) = 0;
        virtual void Destroy() = 0;
        std::function<void()> onOpened;
        std::function<void()> onClosed;
    };
    using LoadAnswer = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

    virtual ~MobileAds() = default;

    virtual void Initialize(std::function<void()> inOnComplete) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& inConfiguration) = 0;
    virtual void SetAppMuted(bool inMuted) = 0;
    // The height in pixels of an anchored adaptive banner of that width.
    virtual int AnchoredAdaptiveBannerHeight(int inWidth) const = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& inUnitId, int inWidth,
                                                     BannerPosition inPosition, BannerEvents inEvents) = 0;
    virtual void LoadInterstitial(const std::string& inUnitId, const std::string& inKeyword, LoadAnswer inAnswer) = 0;
    virtual void LoadRewarded(const std::string& inUnitId, const std::string& inKeyword, LoadAnswer inAnswer) = 0;
};

}  // namespace platform
