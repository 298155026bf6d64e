#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// The device's local-notifications service: one channel per kind, a permission to post, notifications
// scheduled for a time, all cancelled at once.
class LocalNotifications
{
public:
    enum class Importance
    {
        Low,
        Default,
        High,
    };
    struct Channel
    {
        std::string id;
        std::string name;
        std::string description;
        Importance importance = Importance::Default;
        bool showBadge = false;
        bool vibrate = false;
        bool operator==(const Channel&) const = default;
    };
    enum class PermissionStatus
    {
        NotRequested,
        Allowed,
        Denied,
        DeniedDontAskAgain,
        RequestPending,
    };
    using TimePoint = std::chrono::system_clock::time_point;
    struct Notification
    {
        std::string title;
        std::string text;
        std::string smallIcon;
        TimePoint fireTime;
        bool operator==(const Notification&) const = default;
    };

    virtual ~LocalNotifications() = default;

    virtual void Initialize() = 0;
    virtual std::optional<Channel> GetChannel(std::string_view inId) const = 0;
    virtual void RegisterChannel(const Channel& inChannel) = 0;
    // Starts the request; PermissionStatus() is RequestPending until the answer has come.
    virtual void RequestPermission() = 0;
    virtual PermissionStatus Permission() const = 0;
    // Schedules one notification on the channel and gives its id.
    virtual int Schedule(const Notification& inNotification, std::string_view inChannelId) = 0;
    // Cancels every notification of the app, scheduled and shown.
    virtual void CancelAll() = 0;
};

}  // namespace platform
