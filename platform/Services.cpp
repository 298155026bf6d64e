#include "platform/Services.h"

#include "platform/CurlHttpTransport.h"
#include "platform/DesktopDevice.h"

namespace platform
{
namespace
{

struct Registry
{
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<HttpTransport> http;
    std::shared_ptr<Device> device;
};

Registry& Current()
{
    static Registry registry;
    return registry;
}

}  // namespace

SettingsStore& Services::Settings()
{
    auto& settings = Current().settings;
    if (!settings)
        settings = std::make_shared<SettingsStore>(SettingsStore::DefaultFile());
    return *settings;
}

HttpTransport& Services::Http()
{
    auto& http = Current().http;
    if (!http)
        http = std::make_shared<CurlHttpTransport>();
    return *http;
}

Device& Services::DeviceInfo()
{
    auto& device = Current().device;
    if (!device)
    {
        Settings();
        device = std::make_shared<DesktopDevice>(Current().settings);
    }
    return *device;
}

void Services::UseSettings(std::shared_ptr<SettingsStore> inSettings)
{
    Current().settings = std::move(inSettings);
}
void Services::UseHttp(std::shared_ptr<HttpTransport> inHttp)
{
    Current().http = std::move(inHttp);
}
void Services::UseDevice(std::shared_ptr<Device> inDevice)
{
    Current().device = std::move(inDevice);
}
void Services::Reset()
{
    Current() = Registry{};
}

}  // namespace platform
