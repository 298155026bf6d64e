/*
 * Exercises DesktopDevice with settings stores and with small shell scripts that stand in for the
 * clipboard and link programs. A test changes the shared store after the device is built and
 * expects the next call to use the new value. The scripts run as separate processes, so
 * WaitForOpeners has to return before their output files are read. The environment and the window
 * clipboard hook belong to the whole process, so the tests that change them put them back.
 */
#include "TempFolder.h"
#include "platform/DesktopDevice.h"
#include "platform/Folders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using platform::DesktopDevice;
using platform::SettingsStore;

namespace
{

TEST(DesktopDevice, DeviceIdIsMadeOncePerInstall)
{
    TempFolder install;
    const auto file = install / "settings.txt";
    std::string first;
    {
        // This device goes out of scope before the second one is built on the same file. The id
        // must therefore have reached the file for nextRun to find it.
        DesktopDevice device(std::make_shared<SettingsStore>(file));
        first = device.DeviceId();
        // Sixteen lowercase hex digits carry 64 bits. The search gives npos only if no other
        // character occurs, so an uppercase digit would fail too.
        EXPECT_EQ(first.size(), 16u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_NE(first, "0000000000000000");
        EXPECT_EQ(device.DeviceId(), first);
    }
    // A later run reads the same settings file.
    DesktopDevice nextRun(std::make_shared<SettingsStore>(file));
    EXPECT_EQ(nextRun.DeviceId(), first);

    // A second folder means a second settings file, so an id derived from the machine alone would
    // fail here.
    TempFolder otherInstall;
    DesktopDevice other(std::make_shared<SettingsStore>(otherInstall / "settings.txt"));
    EXPECT_NE(other.DeviceId(), first);
}

TEST(DesktopDevice, PresentsItselfAsAndroid)
{
    DesktopDevice device(std::make_shared<SettingsStore>());
    EXPECT_EQ(device.PlatformText(), "Android");
    EXPECT_EQ(device.ArchiveFolderName(), "Android");
    EXPECT_NE(device.OperatingSystem().find("Android"), std::string::npos);
    EXPECT_FALSE(device.Model().empty());
    EXPECT_FALSE(device.IsAppInstalled("com.facebook.katana"));
    EXPECT_EQ(device.NetworkCountryCode(), "");
}

}  // namespace

namespace
{

// Clears the three variables that can choose the message locale, then sets at most LANG, and
// restores them all when it goes out of scope. By POSIX rules LC_ALL beats LC_MESSAGES, which
// beats LANG, so one left over from the caller's shell could mask the tested value.
class ScopedLocaleEnv
{
public:
    // A null value leaves all three variables unset, which is a case of its own in the table
    // below.
    explicit ScopedLocaleEnv(const char* inValue)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            // The text is copied before unsetenv, because the pointer from getenv may not stay
            // valid once the environment changes. An empty optional keeps "was unset" apart from
            // "was empty".
            const char* old = std::getenv(name);
            _old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        if (inValue != nullptr)
            ::setenv("LANG", inValue, 1);
    }
    ~ScopedLocaleEnv()
    {
        for (const auto& [name, value] : _old)
        {
            if (value)
            {
                ::setenv(name, value->c_str(), 1);
            }
            else
            {
                ::unsetenv(name);
            }
        }
    }

private:
    // The names are string literals, so keeping bare pointers to them is enough.
    std::vector<std::pair<const char*, std::optional<std::string>>> _old;
};

TEST(DesktopDevice, LocaleFactsComeFromTheEnvironment)
{
    // The codeset and modifier are dropped, so "pt_BR.UTF-8@variant" gives "pt_BR". "C.UTF-8" and
    // an unset environment both fall back to en_US. The escaped bytes E2 82 AC are the euro sign
    // in UTF-8.
    const struct
    {
        const char* lang;
        const char* locale;
        const char* iso3Language;
        const char* iso3Country;
        const char* currency;
        const char* symbol;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE", "deu", "DEU", "EUR", "\xE2\x82\xAC"},
        {"en_US.UTF-8", "en_US", "eng", "USA", "USD", "$"},
        {"pt_BR.UTF-8@variant", "pt_BR", "por", "BRA", "BRL", "R$"},
        {"C.UTF-8", "en_US", "eng", "USA", "USD", "$"},
        {nullptr, "en_US", "eng", "USA", "USD", "$"},
    };
    // One device serves all cases, so a locale remembered from the first call would fail the
    // second case.
    DesktopDevice device(std::make_shared<SettingsStore>());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lang ? c.lang : "(unset)");
        // Destroyed at the end of each pass, so every case starts from the original environment.
        ScopedLocaleEnv env(c.lang);
        EXPECT_EQ(device.DefaultLocale(), c.locale);
        EXPECT_EQ(device.Iso3Language(), c.iso3Language);
        EXPECT_EQ(device.Iso3Country(), c.iso3Country);
        EXPECT_EQ(device.CurrencyCode(device.DefaultLocale()), c.currency);
        EXPECT_EQ(device.CurrencySymbol(device.DefaultLocale()), c.symbol);
    }
    EXPECT_EQ(device.CurrencyCode("xx"), "");
}

TEST(DesktopDevice, ScreenAndWifiFileAreSettings)
{
    // The test keeps its own pointer to the store so that it can change settings the device
    // already uses.
    auto settings = std::make_shared<SettingsStore>();
    DesktopDevice device(settings);
    EXPECT_EQ(device.Screen().width, DesktopDevice::kDefaultScreenWidth);
    EXPECT_EQ(device.WifiAddressFile(), DesktopDevice::kDefaultWifiAddressFile);
    settings->SetInt(DesktopDevice::kScreenWidthKey, 1080);
    settings->SetInt(DesktopDevice::kScreenHeightKey, 2400);
    settings->SetString(DesktopDevice::kWifiAddressFileKey, "wifi-address");
    const auto screen = device.Screen();
    EXPECT_EQ(screen.width, 1080);
    EXPECT_EQ(screen.height, 2400);
    // With only width and height set, the safe area covers the whole screen.
    EXPECT_EQ(screen.safeArea, (platform::SafeAreaRect{0.0f, 0.0f, 1080.0f, 2400.0f}));
    EXPECT_EQ(device.WifiAddressFile(), "wifi-address");
}

TEST(DesktopDevice, ClipboardTextGoesToTheClipboardProgram)
{
    TempFolder folder;
    const auto program = folder / "clip";
    // The script copies its standard input to a file named after itself: started as folder/clip,
    // it writes folder/clip.out. It needs the owner's execute permission before it can be started.
    ASSERT_TRUE(platform::Files::WriteAtomic(program, std::string_view("#!/bin/sh\ncat > \"$0.out\"\n")));
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto settings = std::make_shared<SettingsStore>();
    settings->SetString(DesktopDevice::kClipboardCommandKey, program.string());
    DesktopDevice device(settings);
    // The newline, quotes and $(y) would be altered if a shell interpreted the text on its way.
    const std::string text = "Version 1.14.2\nbuild 'x' $(y)";
    device.SetClipboardText("Quillo", text);
    // Checked before the wait, so reading the text back must not depend on the program having
    // finished.
    EXPECT_EQ(device.ClipboardText(), text);
    ASSERT_TRUE(device.WaitForOpeners(3000));
    EXPECT_EQ(platform::Files::ReadText(folder / "clip.out"), text);

    // A program that cannot be started leaves the text in the process.
    settings->SetString(DesktopDevice::kClipboardCommandKey, (folder / "missing").string());
    device.SetClipboardText("Quillo", "kept");
    EXPECT_EQ(device.ClipboardText(), "kept");
    // One that goes away without reading costs nothing either.
    settings->SetString(DesktopDevice::kClipboardCommandKey, "true");
    // 1 << 20 is 1,048,576 bytes, more than the 64 KiB a Linux pipe buffers by default, so a
    // program that never reads cannot be given all of it that way.
    device.SetClipboardText("Quillo", std::string(1 << 20, 'q'));
    EXPECT_TRUE(device.WaitForOpeners(3000));
}

TEST(DesktopDevice, WithoutAProgramTheTextGoesToTheWindowsClipboardOrStaysInTheProcess)
{
    DesktopDevice device(std::make_shared<SettingsStore>());
    device.SetClipboardText("Quillo", "headless");
    EXPECT_EQ(device.ClipboardText(), "headless");

    std::vector<std::string> copied;
    // The hook is static and captures a local vector by reference, so it must be removed before
    // that vector goes away.
    DesktopDevice::UseWindowClipboard([&](std::string_view inText) { copied.emplace_back(inText); });
    device.SetClipboardText("Quillo", "in the window");
    DesktopDevice::UseWindowClipboard(nullptr);
    device.SetClipboardText("Quillo", "closed");
    // Only the text set while the hook was in place is here; "headless" came before it and
    // "closed" after.
    EXPECT_EQ(copied, (std::vector<std::string>{"in the window"}));
    EXPECT_EQ(device.ClipboardText(), "closed");
}

TEST(DesktopDevice, EveryPermissionIsGranted)
{
    DesktopDevice device(std::make_shared<SettingsStore>());
    device.RequestPermission("android.permission.POST_NOTIFICATIONS");
    EXPECT_TRUE(device.HasPermission("android.permission.POST_NOTIFICATIONS"));
}

TEST(OpenableLinks, OnlyWebAndAllowedAppSchemesWithoutStrayBytes)
{
    const platform::SchemeSet apps = {"fb", "market"};
    // Web schemes pass in either case without being in the set, while others must be listed. A
    // link also needs "//" with something after it, and may hold no space or newline. A leading
    // dash is refused, as a program could read it as an option.
    const struct
    {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.test/page?id=1&x=%20", true},
        {"HTTP://example.test", true},
        {"fb://page/123", true},
        {"market://details?id=com.example.app", true},
        {"twitter://user?user_id=1", false},  // not allowed here
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:example.test", false},
        {"-https://example.test", false},
        {"https://example.test/a b", false},
        {"https://example.test/\n--help", false},
        {"no scheme", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(platform::IsOpenableLink(c.url, apps), c.openable) << c.url;
    }
}

TEST(DesktopDevice, OpenLinkHandsTheLinkOverAsOneArgumentWithoutAShell)
{
    TempFolder folder;
    const auto opener = folder / "opener";
    // Only the first argument is written, without a newline, so a link split at some character
    // would come out short.
    ASSERT_TRUE(platform::Files::WriteAtomic(opener, std::string_view("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\n")));
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    auto settings = std::make_shared<SettingsStore>();
    settings->SetString(DesktopDevice::kLinkOpenerKey, opener.string());
    DesktopDevice device(settings);
    if (std::getenv("KELPO_LINK_OPENER") != nullptr)
        GTEST_SKIP() << "link opener overridden";

    // In a shell ${IFS} yields a separator without the link containing a space, which would be
    // refused. If any shell evaluated the link, touch would create the file "pwned", so its
    // absence shows that none did.
    const std::string url = "https://example.test/a?b=1&c=$(touch${IFS}" + (folder / "pwned").string() + ");`id`";
    ASSERT_TRUE(device.OpenLink(url));
    ASSERT_TRUE(device.WaitForOpeners(3000));
    EXPECT_EQ(platform::Files::ReadText(folder / "opener.out"), url);
    EXPECT_FALSE(platform::Files::Exists(folder / "pwned"));

    EXPECT_FALSE(device.OpenLink("fb://page/1"));  // app schemes must be allowed first
    device.AllowAppSchemes({"fb"});
    EXPECT_TRUE(device.OpenLink("fb://page/1"));
    ASSERT_TRUE(device.WaitForOpeners(3000));
    // The script's ">" truncates the file, so only the second link is left in it.
    EXPECT_EQ(platform::Files::ReadText(folder / "opener.out"), "fb://page/1");
}

}  // namespace
