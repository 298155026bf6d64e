#pragma once
// Where the game's local notifications go: the device's notifications service, or nowhere.

#include "engine/Routine.h"

#include <chrono>
#include <functional>
#include <string>

class INotificationProvider
{
public:
    virtual ~INotificationProvider() = default;
    virtual void Initialize() = 0;
    // A routine that asks for the permission to post and reports the answer.
    virtual engine::Routine RequestPermission(std::function<void(bool)> inOnPermissionResult) = 0;
    // Schedules one notification; gives its id.
    virtual std::string SendNotification(const std::string& inTitle, const std::string& inMessage,
                                         const std::string& inSmallIconName,
                                         std::chrono::system_clock::time_point inDateTime) = 0;
    virtual void CancelAllNotifications() = 0;
};

// Over the platform's local-notifications service, on one channel.
class AndroidNotificationProvider : public INotificationProvider
{
public:
    static constexpr const char* CHANNEL_ID = "default_notification_channel_id";

    void Initialize() override;
    engine::Routine RequestPermission(std::function<void(bool)> inOnPermissionResult) override;
    std::string SendNotification(const std::string& inTitle, const std::string& inMessage,
                                 const std::string& inSmallIconName,
                                 std::chrono::system_clock::time_point inDateTime) override;
    void CancelAllNotifications() override;
};

// For builds without notifications: its permission routine never answers.
class DummyNotificationProvider : public INotificationProvider
{
public:
    void Initialize() override {}
    engine::Routine RequestPermission(std::function<void(bool)> inOnPermissionResult) override;
    std::string SendNotification(const std::string&, const std::string&, const std::string&,
                                 std::chrono::system_clock::time_point) override
    {
        return {};
    }
    void CancelAllNotifications() override {}
};
