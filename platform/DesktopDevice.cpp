/*
 * Answers the game's questions about its device from a Linux desktop, and starts outside programs
 * for links and the clipboard. Facts are looked up anew on each call, from system files, the
 * environment or the settings store; the device id alone is written back. OpenLink() and
 * SetClipboardText() start programs through Spawn(), which notes each process id in _openers.
 * ReapOpeners() later collects those that have ended, without waiting for the others. The window
 * clipboard is a single slot shared by all devices in the process.
 */
#include "platform/DesktopDevice.h"

#include "platform/Environment.h"
#include "platform/Folders.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <random>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; Spawn() passes it on so that a started program
// inherits the environment.
extern char** environ;

namespace platform
{
namespace
{

std::string FirstLine(const std::string& inPath)
{
    auto text = Files::ReadText(inPath);
    if (!text)
        return {};
    // Without a line break find() gives npos and the whole text is taken.
    std::string line = text->substr(0, text->find('\n'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())) != 0)
        line.pop_back();
    return line;
}

// "PRETTY_NAME=..." of the distribution's release file.
std::string DistributionName()
{
    auto text = Files::ReadText("/etc/os-release");
    if (!text)
        return {};
    std::string_view all = *text;
    std::size_t at = all.find("PRETTY_NAME=");
    if (at == std::string_view::npos)
        return {};
    // 12 is the length of "PRETTY_NAME=".
    std::string_view value = all.substr(at + 12);
    value = value.substr(0, value.find('\n'));
    // A value that opens with a quote loses its first and last characters, so the closing quote is
    // expected at the very end of the line.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// "en_US" from "en_US.UTF-8@euro"; "" for "C", "POSIX" and the like.
std::string LocaleFromEnv()
{
    // In POSIX order of precedence. The first variable with a value decides, even when it names no
    // language: LC_ALL "C" with LANG "de_DE.UTF-8" gives "", and DefaultLocale() then answers
    // "en_US".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        auto value = EnvironmentValue(name);
        if (!value)
            continue;
        std::string text = value->substr(0, value->find_first_of(".@"));
        // "C.UTF-8" has been cut to "C" and is too short; "POSIX" fails on its capital.
        if (text.size() < 2 || std::islower(static_cast<unsigned char>(text[0])) == 0)
            return {};
        return text;
    }
    return {};
}

std::string CurrencyOf(std::string_view inLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Three letters of an ISO currency code and the terminator.
    UChar code[4] = {};
    std::string locale(inLocale);
    int32_t length = ucurr_forLocale(locale.c_str(), code, 4, &status);
    if (U_FAILURE(status) || length != 3)
        return {};
    std::string out;
    icu::UnicodeString(code, length).toUTF8String(out);
    return out;
}

}  // namespace

DesktopDevice::DesktopDevice(std::shared_ptr<SettingsStore> inSettings) : _settings(std::move(inSettings))
{
    // The other methods use _settings without a check, so a null store is replaced by a default
    // one.
    if (!_settings)
        _settings = std::make_shared<SettingsStore>();
}

DesktopDevice::~DesktopDevice()
{
    // Programs still running are neither waited for nor stopped.
    ReapOpeners();
}

std::string DesktopDevice::Model() const
{
    std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    // Either name may be missing: "Maker" and "Box" give "Maker Box", and "Box" alone gives no
    // leading blank. With neither, the machine type is used, as in "Linux x86_64".
    std::string model = vendor;
    if (!product.empty())
        model += (model.empty() ? "" : " ") + product;
    if (model.empty())
    {
        utsname names{};
        if (::uname(&names) == 0)
            model = std::string("Linux ") + names.machine;
    }
    return model.empty() ? "Linux desktop" : model;
}

// Gives "Android OS (Linux", the kernel release, "; " and the distribution, then ")". A part that
// cannot be read is left out.
std::string DesktopDevice::OperatingSystem() const
{
    std::string text = "Android OS (Linux";
    utsname names{};
    if (::uname(&names) == 0)
        text += std::string(" ") + names.release;
    std::string distribution = DistributionName();
    if (!distribution.empty())
        text += "; " + distribution;
    return text + ")";
}

ScreenInfo DesktopDevice::Screen() const
{
    int width = _settings->GetInt(kScreenWidthKey, kDefaultScreenWidth);
    int height = _settings->GetInt(kScreenHeightKey, kDefaultScreenHeight);
    // Both numbers must fill their side of the "x" completely. "720x1280" has it at 3 and parses
    // to 720 and 1280; "720x1280px" stops short of the end and is ignored, which leaves the values
    // from the settings.
    if (auto text = EnvironmentValue("KELPO_SCREEN"))
    {
        std::size_t x = text->find('x');
        int w = 0;
        int h = 0;
        if (x != std::string::npos)
        {
            auto r1 = std::from_chars(text->data(), text->data() + x, w);
            auto r2 = std::from_chars(text->data() + x + 1, text->data() + text->size(), h);
            if (r1.ec == std::errc() && r2.ec == std::errc() && r1.ptr == text->data() + x &&
                r2.ptr == text->data() + text->size())
            {
                width = w;
                height = h;
            }
        }
    }
    // One bad side replaces both, so a default is never mixed with a configured size. "0x1280" in
    // the environment parses and ends here, at 720 x 1280 and not at the settings.
    if (width <= 0 || height <= 0)
    {
        width = kDefaultScreenWidth;
        height = kDefaultScreenHeight;
    }
    ScreenInfo screen;
    screen.width = width;
    screen.height = height;
    screen.dpi = 160.0f;
    screen.safeArea = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    return screen;
}

std::string DesktopDevice::DefaultLocale() const
{
    std::string locale = LocaleFromEnv();
    return locale.empty() ? "en_US" : locale;
}

std::string DesktopDevice::Iso3Language() const
{
    return icu::Locale(DefaultLocale().c_str()).getISO3Language();
}

std::string DesktopDevice::Iso3Country() const
{
    return icu::Locale(DefaultLocale().c_str()).getISO3Country();
}

std::string DesktopDevice::CurrencyCode(std::string_view inLocale) const
{
    return CurrencyOf(inLocale);
}

// Works in two steps: the locale gives the currency code, then the code gives the symbol as that
// locale writes it. When ICU fails at the second step, the code itself is returned.
std::string DesktopDevice::CurrencySymbol(std::string_view inLocale) const
{
    std::string code = CurrencyOf(inLocale);
    if (code.empty())
        return {};
    icu::UnicodeString isoCode = icu::UnicodeString::fromUTF8(code);
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoice = false;
    int32_t length = 0;
    std::string locale(inLocale);
    // ICU may return its own memory or the very buffer passed in, so isoCode has to live until the
    // text is copied below.
    const UChar* name =
        ucurr_getName(isoCode.getTerminatedBuffer(), locale.c_str(), UCURR_SYMBOL_NAME, &isChoice, &length, &status);
    if (U_FAILURE(status) || name == nullptr)
        return code;
    std::string out;
    icu::UnicodeString(name, length).toUTF8String(out);
    return out;
}

std::string DesktopDevice::DeviceId()
{
    std::string id = _settings->GetString(kDeviceIdKey);
    if (!id.empty())
        return id;
    // Like the Android id: 64 random bits as 16 lower-case hexadecimal digits, one per install.
    std::random_device source;
    // The first draw fills the upper 32 bits and the second the lower 32.
    std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
    static constexpr char kHex[] = "0123456789abcdef";
    // Highest digit first: shifts 60, 56 down to 0 make 16 steps, so leading zeros are kept and
    // the length is fixed.
    for (int shift = 60; shift >= 0; shift -= 4)
        id += kHex[(bits >> shift) & 0xF];
    _settings->SetString(kDeviceIdKey, id);
    // Saved at once, so that the next start finds the same id.
    _settings->Save();
    return id;
}

std::string DesktopDevice::WifiAddressFile() const
{
    if (auto path = EnvironmentValue("KELPO_WIFI_ADDRESS_FILE"))
        return *path;
    return _settings->GetString(kWifiAddressFileKey, kDefaultWifiAddressFile);
}

namespace
{
DesktopDevice::WindowClipboard& WindowClipboardSlot()
{
    // Made on first use, so it is ready however early UseWindowClipboard() is called.
    static DesktopDevice::WindowClipboard clipboard;
    return clipboard;
}
}  // namespace

// An empty function takes the window clipboard away again.
void DesktopDevice::UseWindowClipboard(WindowClipboard inClipboard)
{
    WindowClipboardSlot() = std::move(inClipboard);
}

void DesktopDevice::SetClipboardText(std::string_view, std::string_view inText)
{
    // Stored first, so ClipboardText() returns the text whatever becomes of the hand-over.
    _clipboard = inText;
    // Outside clipboard programs are often missing: only one the player configured is started.
    std::string configured = _settings->GetString(kClipboardCommandKey);
    if (!configured.empty())
    {
        // A configured program replaces the window clipboard even when it fails to start; the
        // result is not looked at.
        Spawn({configured}, inText);
        return;
    }
    // Calling an empty std::function would throw.
    if (WindowClipboardSlot())
        WindowClipboardSlot()(inText);
}

std::string DesktopDevice::LinkOpener() const
{
    if (auto opener = EnvironmentValue("KELPO_LINK_OPENER"))
        return *opener;
    return _settings->GetString(kLinkOpenerKey, "xdg-open");
}

// True means that the opener was started, not that it managed to open the link.
bool DesktopDevice::OpenLink(std::string_view inUrl)
{
    // Collecting here keeps ended openers from piling up over a long session.
    ReapOpeners();
    if (!IsOpenableLink(inUrl, _appSchemes))
        return false;
    // No shell: the link is one argument of the opener, whatever it holds.
    return Spawn({LinkOpener(), std::string(inUrl)}, {});
}

bool DesktopDevice::Spawn(const std::vector<std::string>& inArguments, std::string_view inInput)
{
    // posix_spawnp() takes writable strings, hence the copy. argv points into it, so arguments
    // must not change after the loop.
    std::vector<std::string> arguments = inArguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A socket pair rather than a pipe: sending to a program that has already gone must not raise
    // SIGPIPE in the game.
    int pipeFds[2] = {-1, -1};
    // CLOEXEC closes both ends in the started program, while the copy made on its standard input
    // stays open. If it inherited the sending end, it would never see the end of its own input.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    pid_t pid = 0;
    // Searches PATH for a bare name, and returns the error number instead of setting errno.
    int result = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (result != 0)
    {
        ::close(pipeFds[1]);
        return false;
    }
    _openers.push_back(pid);
    // The program may not read at all; never block the frame on it.
    const char* data = inInput.data();
    std::size_t left = inInput.size();
    while (left > 0)
    {
        // A full socket fails at once and ends the loop, so the program receives what fitted until
        // then. Only an interrupted call is repeated.
        ssize_t written = ::send(pipeFds[1], data, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(pipeFds[1]);
    return true;
}

void DesktopDevice::ReapOpeners()
{
    std::erase_if(_openers,
                  [](pid_t pid)
                  {
                      int status = 0;
                      pid_t done = ::waitpid(pid, &status, WNOHANG);
                      // waitpid() gives 0 for a program still running, which stays listed. Its own
                      // id means it has ended and is now collected; a negative result means there
                      // is no such child to wait for. Both are dropped.
                      return done == pid || done < 0;
                  });
}

bool DesktopDevice::WaitForOpeners(int inMaxMilliseconds)
{
    // Checks every 5 ms: a limit of 10 checks at 0, 5 and 10, and a limit of 0 checks once.
    for (int waited = 0; waited <= inMaxMilliseconds; waited += 5)
    {
        ReapOpeners();
        if (_openers.empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool DesktopDevice::IsNetworkReachable() const
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool reachable = false;
    for (ifaddrs* entry = list; entry != nullptr && !reachable; entry = entry->ifa_next)
    {
        // getifaddrs() lists interfaces without an address too.
        if (entry->ifa_addr == nullptr)
            continue;
        int family = entry->ifa_addr->sa_family;
        unsigned flags = entry->ifa_flags;
        // UP means the interface is switched on, RUNNING that it is operational. No traffic is
        // sent, so this says nothing about reaching a server.
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                    (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    return reachable;
}

}  // namespace platform
