#include "platform/DesktopDevice.h"

#include <gtest/gtest.h>

#include <memory>

#include "TempFolder.h"

using platform::DesktopDevice;
using platform::SettingsStore;

namespace {

TEST(DesktopDevice, DeviceIdIsMadeOncePerInstall) {
  TempFolder install;
  const auto file = install / "settings.txt";
  std::string first;
  {
    DesktopDevice device(std::make_shared<SettingsStore>(file));
    first = device.DeviceId();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, "0000000000000000");
    EXPECT_EQ(device.DeviceId(), first);
  }
  // A later run reads the same settings file.
  DesktopDevice nextRun(std::make_shared<SettingsStore>(file));
  EXPECT_EQ(nextRun.DeviceId(), first);

  TempFolder otherInstall;
  DesktopDevice other(std::make_shared<SettingsStore>(otherInstall / "settings.txt"));
  EXPECT_NE(other.DeviceId(), first);
}

TEST(DesktopDevice, PresentsItselfAsAndroid) {
  DesktopDevice device(std::make_shared<SettingsStore>());
  EXPECT_EQ(device.PlatformText(), "Android");
  EXPECT_EQ(device.ArchiveFolderName(), "Android");
  EXPECT_NE(device.OperatingSystem().find("Android"), std::string::npos);
  EXPECT_FALSE(device.Model().empty());
  EXPECT_FALSE(device.IsAppInstalled("com.facebook.katana"));
  EXPECT_EQ(device.NetworkCountryCode(), "");
}

}  // namespace
