// How the server client reaches the game root and the device.
#include "foundation/VersionClass.h"
#include "platform/Services.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/server/ServerInterfaceClass.h"

// Each link looks GameClass::Obj up when it is called, so the links can be made before the game
// root exists; until then the two state questions answer false and the update notice does nothing.
ServerInterfaceClass::GameRootLinks ServerInterfaceClass::DefaultGameRootLinks()
{
    GameRootLinks links;
    links.IsPondCreated = []() { return GameClass::Obj && GameClass::Obj->IsPondCreated(); };
    links.InternetReachable = []() { return GameClass::Obj && GameClass::Obj->InternetReachable(); };
    links.ServerResettingClient = []() { GameClass::ServerResettingClient(); };
    links.ShowClientNeedsToBeUpdated = []()
    {
        if (GameClass::Obj)
            GameClass::Obj->ShowClientNeedsToBeUpdated();
    };
    links.RunHandler = [](const std::function<void()>& inHandler)
    {
        // The scope object lives until the handler returns or throws, so the whole handler runs
        // inside it. An empty handler would throw std::bad_function_call.
        GameClass::SafePointScope step(GameClass::Obj);
        inHandler();
    };
    links.InReleaseMode = []() { return true; };
    links.DeviceString = []()
    {
        platform::Device& device = platform::Services::DeviceInfo();
        // Model and operating system joined by one bar, in that order.
        return device.Model() + "|" + device.OperatingSystem();
    };
    links.Language = []() { return lib::locale::Loc::Language(); };
    links.ClientVersion = []() { return std::string(VersionClass::Version); };
    return links;
}
