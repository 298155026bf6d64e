/*
 * Passes notification work to the platform's service on Android, while the dummy provider does
 * next to nothing. Initialize registers the channel that SendNotification schedules on, so it
 * belongs before the first send.
 */
#include "services/NotificationProviders.h"

#include "platform/Services.h"
#include "shell/locale/Loc.h"

using lib::locale::Loc;
using platform::LocalNotifications;

// The name, description, importance, badge and vibration are written on each call, so the texts
// follow the language in use at that time.
void AndroidNotificationProvider::Initialize()
{
    auto& service = platform::Services::Notifications();
    service.Initialize();
    // Start from the channel as the device keeps it, so settings not made here keep their values.
    LocalNotifications::Channel channel = service.GetChannel(CHANNEL_ID).value_or(LocalNotifications::Channel{});
    channel.id = CHANNEL_ID;
    channel.name = Loc::T("Default", "IDS_DEFAULT");
    channel.description = Loc::T("Notifications", "IDS_NOTIFICATIONS");
    channel.importance = LocalNotifications::Importance::Default;
    channel.showBadge = true;
    channel.vibrate = true;
    service.RegisterChannel(channel);
}

// Checks once a frame until the request is no longer pending, then answers once. Any final status
// other than Allowed is reported as false.
engine::Routine AndroidNotificationProvider::RequestPermission(std::function<void(bool)> inOnPermissionResult)
{
    auto& service = platform::Services::Notifications();
    service.RequestPermission();
    while (service.Permission() == LocalNotifications::PermissionStatus::RequestPending)
        co_await engine::NextFrame{};
    if (inOnPermissionResult)
        inOnPermissionResult(service.Permission() == LocalNotifications::PermissionStatus::Allowed);
}

std::string AndroidNotificationProvider::SendNotification(const std::string& inTitle, const std::string& inMessage,
                                                          const std::string& inSmallIconName,
                                                          std::chrono::system_clock::time_point inDateTime)
{
    return std::to_string(
        platform::Services::Notifications().Schedule({inTitle, inMessage, inSmallIconName, inDateTime}, CHANNEL_ID));
}

void AndroidNotificationProvider::CancelAllNotifications()
{
    platform::Services::Notifications().CancelAll();
}

// The callback is dropped, so a caller must not wait for an answer from it.
engine::Routine DummyNotificationProvider::RequestPermission(std::function<void(bool)>)
{
    // The co_await also makes this function a coroutine.
    co_await engine::WaitForEndOfFrame{};
}
