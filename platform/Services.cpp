/*
 * Keeps one slot per platform service and hands out references to the objects in them. An accessor
 * that finds its slot empty fills it with the desktop implementation, and a Use function replaces
 * the slot's content. The vendor services are built on one shared answer queue, and the social,
 * games and device services also on the settings store, so that store is made before them. Reset()
 * empties the queue first and the slots second.
 */
#include "platform/Services.h"

#include "platform/CurlHttpTransport.h"
#include "platform/DesktopDevice.h"
#include "platform/sdk/DesktopSdks.h"

namespace platform
{
namespace
{

// A null slot means "not made yet". The slots are filled independently of one another, in whatever
// order the program first asks for the services.
struct Registry
{
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<HttpTransport> http;
    std::shared_ptr<Device> device;
    std::shared_ptr<SocialNetwork> social;
    std::shared_ptr<GamesService> games;
    std::shared_ptr<ConsentModule> consent;
    std::shared_ptr<MobileAds> ads;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<LocalNotifications> notifications;
    std::shared_ptr<ShareSheet> share;
};

// Outlives every service and every reset: a service's answers hold on to the queue they were posted to.
AnswerQueue& Queue()
{
    static AnswerQueue queue;
    return queue;
}

std::shared_ptr<SettingsStore> SharedSettings();

// Runs inMake only when the slot is empty. The reference does not keep the service alive: after a
// Use call or Reset() the object behind it may be gone, so callers should ask again rather than
// store it.
template <typename T, typename Make>
T& Get(std::shared_ptr<T>& ioSlot, Make inMake)
{
    if (!ioSlot)
        ioSlot = inMake();
    return *ioSlot;
}

Registry& Current()
{
    static Registry registry;
    return registry;
}

std::shared_ptr<SettingsStore> SharedSettings()
{
    // Called for its side effect of filling the slot, so the pointer returned below is not null.
    Services::Settings();
    return Current().settings;
}

}  // namespace

SettingsStore& Services::Settings()
{
    auto& settings = Current().settings;
    if (!settings)
        settings = std::make_shared<SettingsStore>(SettingsStore::DefaultFile());
    return *settings;
}

HttpTransport& Services::Http()
{
    auto& http = Current().http;
    if (!http)
        http = std::make_shared<CurlHttpTransport>();
    return *http;
}

Device& Services::DeviceInfo()
{
    auto& device = Current().device;
    if (!device)
    {
        // Fills the settings slot first; if the device were the first service asked for, it would
        // otherwise be given a null store.
        Settings();
        device = std::make_shared<DesktopDevice>(Current().settings);
    }
    return *device;
}

AnswerQueue& Services::Answers()
{
    return Queue();
}
void Services::PumpAnswers()
{
    Queue().Pump();
}
SocialNetwork& Services::Social()
{
    // The factory may fill the settings slot while Get() holds a reference to the social slot;
    // that works because the registry's members never move.
    return Get(Current().social, []() { return std::make_shared<DesktopSocialNetwork>(Queue(), SharedSettings()); });
}
GamesService& Services::Games()
{
    return Get(Current().games, []() { return std::make_shared<DesktopGamesService>(Queue(), SharedSettings()); });
}
ConsentModule& Services::Consent()
{
    return Get(Current().consent, []() { return std::make_shared<DesktopConsentModule>(Queue()); });
}
MobileAds& Services::Ads()
{
    return Get(Current().ads, []() { return std::make_shared<DesktopMobileAds>(Queue()); });
}
Analytics& Services::AnalyticsService()
{
    return Get(Current().analytics, []() { return std::make_shared<DesktopAnalytics>(Queue()); });
}
LocalNotifications& Services::Notifications()
{
    return Get(Current().notifications, []() { return std::make_shared<DesktopLocalNotifications>(Queue()); });
}
ShareSheet& Services::Share()
{
    return Get(Current().share, []() { return std::make_shared<DesktopShareSheet>(Queue()); });
}

// Installing null empties the slot, so the next Social() makes the desktop service again. The
// other Use functions work alike.
void Services::UseSocial(std::shared_ptr<SocialNetwork> inSocial)
{
    Current().social = std::move(inSocial);
}
void Services::UseGames(std::shared_ptr<GamesService> inGames)
{
    Current().games = std::move(inGames);
}
void Services::UseConsent(std::shared_ptr<ConsentModule> inConsent)
{
    Current().consent = std::move(inConsent);
}
void Services::UseAds(std::shared_ptr<MobileAds> inAds)
{
    Current().ads = std::move(inAds);
}
void Services::UseAnalytics(std::shared_ptr<Analytics> inAnalytics)
{
    Current().analytics = std::move(inAnalytics);
}
void Services::UseNotifications(std::shared_ptr<LocalNotifications> inNotifications)
{
    Current().notifications = std::move(inNotifications);
}
void Services::UseShare(std::shared_ptr<ShareSheet> inShare)
{
    Current().share = std::move(inShare);
}

// Services made earlier were given the earlier store, so install this one before the first use of
// DeviceInfo(), Social() or Games().
void Services::UseSettings(std::shared_ptr<SettingsStore> inSettings)
{
    Current().settings = std::move(inSettings);
}
void Services::UseHttp(std::shared_ptr<HttpTransport> inHttp)
{
    Current().http = std::move(inHttp);
}
void Services::UseDevice(std::shared_ptr<Device> inDevice)
{
    Current().device = std::move(inDevice);
}
void Services::Reset()
{
    // Answers still waiting belong to the services that go.
    Queue().Clear();
    // Must follow the clearing: the ad-loading answers capture a bare pointer to their service,
    // which may be destroyed here.
    Current() = Registry{};
}

}  // namespace platform
