/*
 * Checks that the service registry builds its real services over the persistent data folder, and
 * that a fake given to it is the very object it hands out.
 */
#include "TempFolder.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Folders.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

namespace
{

TEST(Services, RealServicesLiveInThePersistentDataFolderAndFakesReplaceThem)
{
    TempFolder data;
    platform::Folders::OverridePersistentDataPath(data.Path());
    platform::Services::Reset();

    EXPECT_EQ(platform::Services::Settings().File(), data / "settings.txt");
    const std::string id = platform::Services::DeviceInfo().DeviceId();
    // A separate store reads the file, so DeviceId must already have saved the new id.
    EXPECT_EQ(platform::SettingsStore(data / "settings.txt").GetString(platform::DesktopDevice::kDeviceIdKey), id);

    auto fake = std::make_shared<platform::FakeHttpTransport>();
    platform::Services::UseHttp(fake);
    EXPECT_EQ(&platform::Services::Http(), fake.get());

    platform::Services::Reset();
    platform::Folders::ClearOverrides();
}

}  // namespace
