#pragma once

#include "platform/DesktopDevice.h"
#include "platform/Device.h"
#include "platform/HttpTransport.h"
#include "platform/SettingsStore.h"

#include <memory>

namespace platform
{

// The process's platform services. Each is made on first use (the real one for this machine) unless a
// test or the start-up code has put its own in place. Main thread only.
class Services
{
public:
    // The settings store of the persistent data folder.
    static SettingsStore& Settings();
    // The libcurl transport.
    static HttpTransport& Http();
    // The desktop device.
    static Device& DeviceInfo();

    static void UseSettings(std::shared_ptr<SettingsStore> inSettings);
    static void UseHttp(std::shared_ptr<HttpTransport> inHttp);
    static void UseDevice(std::shared_ptr<Device> inDevice);
    // Forgets every service; the next use makes the real ones again.
    static void Reset();
};

}  // namespace platform
