/*
 * Mirrors the desktop ad service in the scene by polling it every frame, and ends a full-screen ad
 * through that service after a tap or FULL_SCREEN_SECONDS.
 */
#include "services/DesktopAdPlaceholders.h"

#include "engine/Time.h"
#include "engine/ui/UI.h"
#include "platform/Services.h"
#include "platform/sdk/DesktopSdks.h"

namespace
{
platform::DesktopMobileAds* DesktopAds()
{
    // Null when the ads service is of another kind; Update then hides both placeholders.
    return dynamic_cast<platform::DesktopMobileAds*>(&platform::Services::Ads());
}
}  // namespace

void DesktopAdPlaceholders::Update()
{
    platform::DesktopMobileAds* ads = DesktopAds();
    const bool banner = ads && ads->BannerState().shown;
    const bool fullScreen = ads && ads->FullScreenShowing();
    if (_banner && _banner->activeSelf() != banner)
        _banner->SetActive(banner);
    if (_fullScreen && _fullScreen->activeSelf() != fullScreen)
    {
        _fullScreen->SetActive(fullScreen);
        // Each change of visibility restarts the count, so one ad's seconds do not shorten the
        // next.
        _shownSeconds = 0.0f;
        if (fullScreen && _fullScreenText)
            _fullScreenText->text(ads->FullScreenRewarded() ? "Test video ad\nTap to close" : "Test ad\nTap to close");
    }
    if (!fullScreen)
        return;
    // An ad is watched in real time, whatever the game's clock does meanwhile.
    _shownSeconds += engine::Time::unscaledDeltaTime();
    if (_shownSeconds >= FULL_SCREEN_SECONDS)
        FullScreenTapped();
}

// Only tells the service; Update hides the page once the service reports no full-screen ad.
void DesktopAdPlaceholders::FullScreenTapped()
{
    if (platform::DesktopMobileAds* ads = DesktopAds())
        ads->EndFullScreen();
}
