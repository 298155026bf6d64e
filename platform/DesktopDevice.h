#pragma once

#include "platform/Device.h"
#include "platform/SettingsStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform
{

// The device of this Linux desktop, presented to the game as an Android device. Its facts come from the
// system (model, kernel and distribution, locale), from settings of the store (device id, screen, the
// Wi-Fi address file, the link opener) and from environment variables that override those settings.
class DesktopDevice : public Device
{
public:
    // Settings-store keys of the device.
    static constexpr const char* kDeviceIdKey = "platform.deviceId";
    static constexpr const char* kWifiAddressFileKey = "platform.wifiAddressFile";
    static constexpr const char* kScreenWidthKey = "platform.screenWidth";
    static constexpr const char* kScreenHeightKey = "platform.screenHeight";
    static constexpr const char* kLinkOpenerKey = "platform.linkOpener";
    static constexpr const char* kClipboardCommandKey = "platform.clipboardCommand";
    static constexpr const char* kDefaultWifiAddressFile = "/sys/class/net/wlan0/address";
    static constexpr int kDefaultScreenWidth = 720;
    static constexpr int kDefaultScreenHeight = 1280;

    explicit DesktopDevice(std::shared_ptr<SettingsStore> inSettings);
    ~DesktopDevice() override;

    // App schemes OpenLink() accepts besides http and https.
    void AllowAppSchemes(SchemeSet inSchemes) { _appSchemes = std::move(inSchemes); }
    // The program that opens links ("xdg-open", looked up on PATH); KELPO_LINK_OPENER and the setting
    // override it.
    std::string LinkOpener() const;

    std::string PlatformText() const override { return "Android"; }
    std::string ArchiveFolderName() const override { return "Android"; }
    std::string Model() const override;
    std::string OperatingSystem() const override;
    // KELPO_SCREEN ("720x1280"), else the settings, else 720 x 1280; the safe area is the whole screen.
    ScreenInfo Screen() const override;

    // From LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8" -> "de_DE"); "en_US" when they name no language.
    std::string DefaultLocale() const override;
    std::string Iso3Language() const override;
    std::string Iso3Country() const override;
    std::string NetworkCountryCode() const override { return {}; }
    std::string CurrencyCode(std::string_view inLocale) const override;
    std::string CurrencySymbol(std::string_view inLocale) const override;

    std::string DeviceId() override;
    std::string WifiAddressFile() const override;

    // Kept in the process, and handed on: to the program of the setting when one is set (one program
    // name, reading the text from its input), else to the game window's clipboard while a window is
    // open. Headless it stays here. The label has no place on a desktop clipboard.
    void SetClipboardText(std::string_view inLabel, std::string_view inText) override;
    // The game window's clipboard; none while no window is open.
    using WindowClipboard = std::function<void(std::string_view inText)>;
    static void UseWindowClipboard(WindowClipboard inClipboard);
    std::string ClipboardText() const override { return _clipboard; }

    bool IsAppInstalled(std::string_view) const override { return false; }
    bool OpenLink(std::string_view inUrl) override;

    // A desktop asks for no runtime permissions: every one is granted.
    bool HasPermission(std::string_view) const override { return true; }
    void RequestPermission(std::string_view) override {}

    bool IsNetworkReachable() const override;

    // Waits for the link openers and clipboard programs started so far (tests); false when one is still running after
    // the bounded wait.
    bool WaitForOpeners(int inMaxMilliseconds);

private:
    void ReapOpeners();
    // Starts a program without a shell, with inInput on its standard input; false when it did not start.
    bool Spawn(const std::vector<std::string>& inArguments, std::string_view inInput);

    std::shared_ptr<SettingsStore> _settings;
    SchemeSet _appSchemes;
    std::string _clipboard;
    std::vector<pid_t> _openers;
};

}  // namespace platform
