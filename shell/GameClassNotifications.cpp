// The game root's egg-ready notifications.
#include "foundation/CoroutineUtility.h"
#include "services/NotificationProviders.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"

#include <algorithm>
#include <chrono>

using lib::locale::Loc;

// The root takes ownership. Passing null turns the notifications off, since both update methods
// return without a provider.
void GameClass::NotificationProvider(std::unique_ptr<INotificationProvider> inProvider)
{
    _notificationProvider = std::move(inProvider);
}

void GameClass::UpdateLocalNotifications()
{
    // Counted even without a provider, so the number tells calls and not schedules.
    ++_localNotificationUpdates;
    if (!_notificationProvider)
        return;
    // The permission answer may come after the root has been destroyed. The weak pointer is
    // checked before the captured root is used.
    CoroutineUtility::StartCoroutineImmediate(_notificationProvider->RequestPermission(
        [alive = std::weak_ptr<bool>(_alive), this](bool)
        {
            // A denied permission still gets the schedule: the device decides what it shows.
            if (alive.lock())
                UpdateEggReadyNotifications();
        }));
}

// Rebuilds the schedule from nothing, so repeated calls do not pile up notifications. Without an
// egg list the old ones are still cancelled. If no egg has time left but the list is not empty, a
// single reminder is set.
void GameClass::UpdateEggReadyNotifications()
{
    if (!_notificationProvider)
        return;
    _notificationProvider->CancelAllNotifications();
    const auto* eggs = _gameData ? _gameData->EggList() : nullptr;
    if (!eggs)
        return;
    std::vector<int> remaining;
    // Empty slots and eggs that are already due are left out.
    for (auto egg = eggs->rbegin(); egg != eggs->rend(); ++egg)
        if (*egg)
            if (const int seconds = (*egg)->ClientSecondsRemainingUntilHatch(); seconds > 0)
                remaining.push_back(seconds);
    if (remaining.size() == 1)
        AddLocalEggReadyNotification(remaining[0], true, true, true);
    else if (remaining.size() > 1)
    {
        // Times of 300, 60 and 900 give two notifications: the first-egg text after 60 seconds and
        // the all-ready text after 900.
        std::sort(remaining.begin(), remaining.end());
        AddLocalEggReadyNotification(remaining.front(), false, true, true);
        AddLocalEggReadyNotification(remaining.back(), true, true, true);
    }
    else if (!eggs->empty())
        AddLocalEggReadyNotification(ALL_EGGS_READY_REMINDER_SECONDS, true, true, true);
}

// The last two arguments are ignored. The caller must have checked the provider, as it is used
// here without a test.
void GameClass::AddLocalEggReadyNotification(int inTime, bool isAllEggsReady, bool, bool)
{
    const std::string title = Loc::T("Play", "IDS_LOCALNOTIFICATION_LABEL");
    const auto time = std::chrono::system_clock::now() + std::chrono::seconds(inTime);
    // Both texts share one id, as the language files have it.
    const std::string text = isAllEggsReady
                                 ? Loc::T("All your eggs are ready to hatch!", "IDS_LOCALNOTIFICATION_EGG_READY")
                                 : Loc::T("Your Koi egg is about to hatch!", "IDS_LOCALNOTIFICATION_EGG_READY");
    _notificationProvider->SendNotification(title, text, NOTIFICATION_ICON_NAME, time);
}
