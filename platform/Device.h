#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

struct SafeAreaRect
{
    float x = 0.0f;  // pixels from the screen's left and bottom edges
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const SafeAreaRect&) const = default;
};

struct ScreenInfo
{
    int width = 0;  // pixels
    int height = 0;
    float dpi = 0.0f;
    SafeAreaRect safeArea;
};

// The device and its operating system as the game sees them: the facts the game asks of the Android
// runtime, and the services it calls there (clipboard, links, installed apps, permissions, reachability).
// The game is told it runs on the Android platform.
class Device
{
public:
    virtual ~Device() = default;

    // "Android": the platform text the game and its server use.
    virtual std::string PlatformText() const = 0;
    // The folder name of the platform's asset archives ("Android").
    virtual std::string ArchiveFolderName() const = 0;
    // The device model ("maker model").
    virtual std::string Model() const = 0;
    // The operating system text; it names the Android platform so that the game takes its Android path.
    virtual std::string OperatingSystem() const = 0;
    virtual ScreenInfo Screen() const = 0;

    // The default locale's text form, language "_" country ("en_US").
    virtual std::string DefaultLocale() const = 0;
    // Three-letter codes of the default locale ("eng", "USA").
    virtual std::string Iso3Language() const = 0;
    virtual std::string Iso3Country() const = 0;
    // The country of the phone network, upper case; "" when there is none (always on a desktop).
    virtual std::string NetworkCountryCode() const = 0;
    // The currency of a locale ("en_US" -> "USD", "$"); "" for a locale without a country.
    virtual std::string CurrencyCode(std::string_view inLocale) const = 0;
    virtual std::string CurrencySymbol(std::string_view inLocale) const = 0;

    // The platform's own device id, made once per install and kept; never "" on the desktop.
    virtual std::string DeviceId() = 0;
    // The file whose first line is the Wi-Fi hardware address.
    virtual std::string WifiAddressFile() const = 0;

    virtual void SetClipboardText(std::string_view inLabel, std::string_view inText) = 0;
    virtual std::string ClipboardText() const = 0;

    // Whether the app of that package is installed (none are on a desktop).
    virtual bool IsAppInstalled(std::string_view inPackage) const = 0;
    // Hands a link to the system. Only http, https and the allowed app schemes are opened; false when the
    // link is refused or could not be handed over.
    virtual bool OpenLink(std::string_view inUrl) = 0;

    virtual bool HasPermission(std::string_view inPermission) const = 0;
    // Asks for a runtime permission; the answer shows in HasPermission().
    virtual void RequestPermission(std::string_view inPermission) = 0;

    // Whether some network other than the loopback is up.
    virtual bool IsNetworkReachable() const = 0;
};

// The schemes OpenLink() accepts besides http and https.
using SchemeSet = std::set<std::string, std::less<>>;

// Whether a link has an accepted scheme and no bytes that a program could misread (controls, blanks,
// a leading "-").
bool IsOpenableLink(std::string_view inUrl, const SchemeSet& inAppSchemes);

// A device for tests: every fact is a public field, every call is recorded.
class FakeDevice : public Device
{
public:
    std::string platformText = "Android";
    std::string archiveFolderName = "Android";
    std::string model = "Test Model";
    std::string operatingSystem = "Android OS 14 / API-34";
    ScreenInfo screen{720, 1280, 320.0f, {0.0f, 0.0f, 720.0f, 1280.0f}};
    std::string defaultLocale = "en_US";
    std::string iso3Language = "eng";
    std::string iso3Country = "USA";
    std::string networkCountryCode;
    std::string currencyCode = "USD";
    std::string currencySymbol = "$";
    std::string deviceId = "0123456789abcdef";
    std::string wifiAddressFile = "/sys/class/net/wlan0/address";
    std::string clipboardLabel;
    std::string clipboardText;
    std::set<std::string, std::less<>> installedApps;
    SchemeSet appSchemes;
    std::vector<std::string> openedLinks;   // links accepted by OpenLink
    std::vector<std::string> refusedLinks;  // links it refused
    std::set<std::string, std::less<>> grantedPermissions;
    bool grantOnRequest = true;
    std::vector<std::string> requestedPermissions;
    bool networkReachable = true;

    std::string PlatformText() const override { return platformText; }
    std::string ArchiveFolderName() const override { return archiveFolderName; }
    std::string Model() const override { return model; }
    std::string OperatingSystem() const override { return operatingSystem; }
    ScreenInfo Screen() const override { return screen; }
    std::string DefaultLocale() const override { return defaultLocale; }
    std::string Iso3Language() const override { return iso3Language; }
    std::string Iso3Country() const override { return iso3Country; }
    std::string NetworkCountryCode() const override { return networkCountryCode; }
    std::string CurrencyCode(std::string_view) const override { return currencyCode; }
    std::string CurrencySymbol(std::string_view) const override { return currencySymbol; }
    std::string DeviceId() override { return deviceId; }
    std::string WifiAddressFile() const override { return wifiAddressFile; }
    void SetClipboardText(std::string_view inLabel, std::string_view inText) override
    {
        clipboardLabel = inLabel;
        clipboardText = inText;
    }
    std::string ClipboardText() const override { return clipboardText; }
    bool IsAppInstalled(std::string_view inPackage) const override { return installedApps.contains(inPackage); }
    bool OpenLink(std::string_view inUrl) override
    {
        bool ok = IsOpenableLink(inUrl, appSchemes);
        (ok ? openedLinks : refusedLinks).emplace_back(inUrl);
        return ok;
    }
    bool HasPermission(std::string_view inPermission) const override
    {
        return grantedPermissions.contains(inPermission);
    }
    void RequestPermission(std::string_view inPermission) override
    {
        requestedPermissions.emplace_back(inPermission);
        if (grantOnRequest)
            grantedPermissions.emplace(inPermission);
    }
    bool IsNetworkReachable() const override { return networkReachable; }
};

}  // namespace platform
