// How the server client reaches the game root and the device.
#include "state/server/ServerInterfaceClass.h"

#include "foundation/VersionClass.h"
#include "platform/Services.h"
#include "shell/locale/Loc.h"

// Gives the client a working set of links without a game root: state queries return fixed answers
// and notifications do nothing, while device, language and version return real values.
ServerInterfaceClass::GameRootLinks ServerInterfaceClass::DefaultGameRootLinks()
{
    GameRootLinks links;
    links.IsPondCreated = []() { return false; };
    links.InternetReachable = []() { return false; };
    links.ServerResettingClient = []() {};
    links.ShowClientNeedsToBeUpdated = []() {};
    links.InReleaseMode = []() { return true; };
    // The device is looked up at each call, not when the links are built.
    links.DeviceString = []() {
        platform::Device& device = platform::Services::DeviceInfo();
        return device.Model() + "|" + device.OperatingSystem();
    };
    links.Language = []() { return lib::locale::Loc::Language(); };
    links.ClientVersion = []() { return std::string(VersionClass::Version); };
    return links;
}
