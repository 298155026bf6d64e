#pragma once

#include "platform/DesktopDevice.h"
#include "platform/Device.h"
#include "platform/HttpTransport.h"
#include "platform/SettingsStore.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/ConsentModule.h"
#include "platform/sdk/GamesService.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/ShareSheet.h"
#include "platform/sdk/SocialNetwork.h"

#include <memory>

namespace platform
{

// The process's platform services. Each is made on first use (the real one for this machine) unless a
// test or the start-up code has put its own in place. Main thread only.
class Services
{
public:
    // The settings store of the persistent data folder.
    static SettingsStore& Settings();
    // The libcurl transport.
    static HttpTransport& Http();
    // The desktop device.
    static Device& DeviceInfo();

    // The vendor services' answers, run on the main thread by PumpAnswers() once a frame, beside the
    // HTTP pump.
    static AnswerQueue& Answers();
    static void PumpAnswers();
    static SocialNetwork& Social();
    static GamesService& Games();
    static ConsentModule& Consent();
    static MobileAds& Ads();
    static Analytics& AnalyticsService();
    static LocalNotifications& Notifications();
    static ShareSheet& Share();

    static void UseSettings(std::shared_ptr<SettingsStore> inSettings);
    static void UseHttp(std::shared_ptr<HttpTransport> inHttp);
    static void UseDevice(std::shared_ptr<Device> inDevice);
    // A test's fakes, made on Answers().
    static void UseSocial(std::shared_ptr<SocialNetwork> inSocial);
    static void UseGames(std::shared_ptr<GamesService> inGames);
    static void UseConsent(std::shared_ptr<ConsentModule> inConsent);
    static void UseAds(std::shared_ptr<MobileAds> inAds);
    static void UseAnalytics(std::shared_ptr<Analytics> inAnalytics);
    static void UseNotifications(std::shared_ptr<LocalNotifications> inNotifications);
    static void UseShare(std::shared_ptr<ShareSheet> inShare);
    // Forgets every service; the next use makes the real ones again.
    static void Reset();
};

}  // namespace platform
