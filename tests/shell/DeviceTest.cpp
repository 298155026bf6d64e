/*
 * Checks how a device's screen, system and identifiers turn into the values the game lays out and
 * signs in with. The screen tests feed sizes either straight to a constructor, through a fake
 * platform device or through the engine harness, and compare the derived widths, scales and
 * anchors. The identity tests change the fake device and a temporary folder, then simulate a new
 * run before asking for the id. The details object, the identity, the platform services and the
 * canvas scaler all keep static state, so tests reset what they touch, or one test's values would
 * reach the next.
 */
#include "platform/Device.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/device/PlatformInterfaceClass.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

constexpr const char* kAndroid = "Android OS (Linux 6.1; Debian 12)";

TEST(DeviceDetailsTest, SizesAndScalesPerScreen)
{
    struct Case
    {
        const char* os;
        const char* model;
        int width, height;
        const char* platform;
        uint32_t location;
        int internalWidth;
        float scale;
        int contentScale;
    };
    // With the height fixed at 760, the internal width is 760 * width / height cut to a whole
    // number: 720x1280 gives 427.5, so 427. The scale is height / 760 cut the same way but at
    // least 1: 2400 / 760 is 3.16, so 3. The content scale turns to 2 just above 1520, twice 760,
    // hence the pair 1520 and 1521. The SM-T585 row gets 2 at a height of only 1280, so there the
    // model decides. A 0x0 screen gives a square 760.
    const Case cases[] = {
        {kAndroid, "maker phone", 720, 1280, "Android", DeviceDetailsClass::ON_ANDROID_RELEASE, 427, 1.0f, 1},
        {kAndroid, "maker phone", 1080, 2400, "Android", DeviceDetailsClass::ON_ANDROID_RELEASE, 342, 3.0f, 2},
        {kAndroid, "maker phone", 855, 1520, "Android", DeviceDetailsClass::ON_ANDROID_RELEASE, 427, 2.0f, 1},
        {kAndroid, "maker phone", 855, 1521, "Android", DeviceDetailsClass::ON_ANDROID_RELEASE, 427, 2.0f, 2},
        {kAndroid, "samsung SM-T585", 800, 1280, "Android", DeviceDetailsClass::ON_ANDROID_RELEASE, 475, 1.0f, 2},
        // A small window still draws at scale 1.
        {kAndroid, "maker phone", 540, 700, "Android", DeviceDetailsClass::ON_ANDROID_RELEASE, 586, 1.0f, 1},
        {"iOS 17", "iPhone10,3", 1125, 2436, "iOS", DeviceDetailsClass::ON_IOS_RELEASE, 350, 3.0f, 2},
        {"iOS 17", "iPhone4,1", 640, 960, "iOS", DeviceDetailsClass::ON_IOS_RELEASE, 506, 1.0f, 1},
        {"iPad OS", "iPad2,5", 768, 1024, "iOS", DeviceDetailsClass::ON_IOS_RELEASE, 570, 1.0f, 1},
        {"iOS 9", "Watch1,1", 272, 340, "iOS", DeviceDetailsClass::ON_IOS_RELEASE, 608, 1.0f, 1},
        // Outside a known platform the real screen is still read: no 0 / 0.
        {"Linux", "desktop", 540, 960, "unknown", DeviceDetailsClass::ON_UNKNOWN_UNAUTHORIZED, 427, 1.0f, 1},
        {"Linux", "desktop", 0, 0, "unknown", DeviceDetailsClass::ON_UNKNOWN_UNAUTHORIZED, 760, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        const DeviceDetailsClass d(570, 760, c.os, c.model, c.width, c.height);
        // Every row runs through the same checks, so the trace is what tells a failing row apart.
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(d.Platform(), c.platform);
        EXPECT_EQ(d.ClientLocation(), c.location);
        EXPECT_EQ(d.InternalWidth(), c.internalWidth);
        EXPECT_EQ(d.InternalHeight(), 760);
        EXPECT_EQ(d.ScaleFactor(), c.scale);
        EXPECT_EQ(d.ContentScaleFactor(), c.contentScale);
        EXPECT_EQ(d.ContentScaleFactorAsString(), std::to_string(c.contentScale) + "x");
        // Release mode follows from the location alone: the Android and iOS release rows expect
        // true, the unknown ones false.
        EXPECT_EQ(d.InReleaseMode(), c.location != DeviceDetailsClass::ON_UNKNOWN_UNAUTHORIZED);
    }
}

// Make fills the static Obj only while it is empty. The second Make therefore leaves the 2400
// height in place although the shared fake device now says 1000. The reset before the first Make
// matters for the same reason: an object left from elsewhere would be kept and the fake device
// never read.
TEST(DeviceDetailsTest, MadeOnceFromThePlatformDevice)
{
    auto device = std::make_shared<platform::FakeDevice>();
    device->screen.width = 1080;
    device->screen.height = 2400;
    platform::Services::UseDevice(device);
    DeviceDetailsClass::Obj.reset();
    DeviceDetailsClass::Make(570, 760);
    ASSERT_TRUE(DeviceDetailsClass::Obj);
    EXPECT_EQ(DeviceDetailsClass::Obj->ContentScaleFactorAsString(), "2x");
    EXPECT_TRUE(DeviceDetailsClass::Obj->ClientLocationOnAndroid());
    EXPECT_TRUE(DeviceDetailsClass::Obj->IsTouch());
    EXPECT_EQ(DeviceDetailsClass::Obj->ScreenOrientation(), DeviceDetailsClass::ORIENTATION_PORTRAIT);
    device->screen.height = 1000;
    DeviceDetailsClass::Make(570, 760);  // kept: screen changes later are not followed
    EXPECT_EQ(DeviceDetailsClass::Obj->Height(), 2400);
    DeviceDetailsClass::Obj.reset();
    platform::Services::Reset();
}

// Gives each test its own folder for the address and settings files, a fake device pointing into
// it, and a fresh identity. Tests change the device or the address file first and call Restart
// afterwards, because the identity is found from what is in place when it is asked for.
class IdentityTest : public ::testing::Test
{
protected:
    IdentityTest()
    {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders. Removing the folder first clears what a crashed run with the same
        // process id may have left, such as an old settings file holding an id.
        _folder = std::filesystem::temp_directory_path() /
                  ("identity_test_" + std::to_string(::getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        device = std::make_shared<platform::FakeDevice>();
        device->wifiAddressFile = (_folder / "address").string();
        platform::Services::UseDevice(device);
        // Comes last because the settings store needs the folder and the identity needs the device
        // that was just installed.
        Restart();
    }
    ~IdentityTest() override
    {
        // The identity and the services are dropped before the folder that their files live in is
        // deleted.
        PlatformInterfaceClass::ResetForTests();
        platform::Services::Reset();
        std::filesystem::remove_all(_folder);
    }
    // A new run: the settings file is read again and the identity found anew.
    void Restart()
    {
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>(_folder / "settings"));
        PlatformInterfaceClass::ResetForTests();
    }
    // Replaces the whole file with one line. The stream is a temporary, so the file is flushed and
    // closed when the statement ends and can be read right after. The line end must not reach the
    // id: the tests expect the bare address.
    void WifiAddress(const std::string& inLine) { std::ofstream(_folder / "address") << inLine << "\n"; }

    std::shared_ptr<platform::FakeDevice> device;
    std::filesystem::path _folder;
};

TEST_F(IdentityTest, DeviceIdThenHardwareAddressThenLastResort)
{
    struct Case
    {
        const char* deviceId;
        const char* wifi;      // nullptr: no address file
        const char* expected;  // nullptr: the last-resort id
        bool error;
    };
    // A usable device id wins over the address, and an empty one passes on to it. An id of zeros
    // is different: it goes straight to the last resort although a good address is there. An
    // address of zeros, 02:00:00:00:00:00 and an empty line are turned down without an error; only
    // an absent file leaves one.
    const Case cases[] = {
        {"0123456789abcdef", "aa:bb:cc:dd:ee:ff", "0123456789abcdef", false},
        {"", "aa:bb:cc:dd:ee:ff", "aa:bb:cc:dd:ee:ff", false},
        {"00000000", "aa:bb:cc:dd:ee:ff", nullptr, false},
        {"", "00:00:00:00:00:00", nullptr, false},
        {"", "02:00:00:00:00:00", nullptr, false},
        {"", "", nullptr, false},
        {"", nullptr, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.deviceId) + " / " + (c.wifi ? c.wifi : "no file"));
        // The file of the row before would otherwise still be there for the row that wants none.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove(_folder / "address");
        if (c.wifi)
            WifiAddress(c.wifi);
        device->deviceId = c.deviceId;
        Restart();
        const std::string id = PlatformInterfaceClass::DeviceId();
        if (c.expected)
        {
            EXPECT_EQ(id, c.expected);
        }
        // The last-resort id has no fixed text to compare with, so those rows check only that it
        // was used, and that the uid is still "n" followed by the id.
        EXPECT_EQ(PlatformInterfaceClass::UsesLastResortId(), c.expected == nullptr);
        EXPECT_EQ(PlatformInterfaceClass::Uid(), "n" + id);
        EXPECT_EQ(PlatformInterfaceClass::Error().empty(), !c.error);
    }
}

TEST_F(IdentityTest, LastResortIdIsKeptAcrossRunsAndReportedSilently)
{
    // With an empty device id and no address file in the new folder, both sources fail, which
    // leads to the last resort and also leaves an error to report.
    device->deviceId = "";
    const std::string first = PlatformInterfaceClass::DeviceId();
    ASSERT_EQ(first.size(), 22u);
    for (char c : first)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') << first;
    std::vector<std::pair<std::string, bool>> reported;
    // The callback receives the message and a silent flag. The captured vector is a local, which
    // is fine as the report arrives during the call: the size is checked on the next line.
    PlatformInterfaceClass::ReportError([&](const std::string& m, bool s) { reported.emplace_back(m, s); });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].second);
    EXPECT_NE(reported[0].first.find("Error retrieving mac address: "), std::string::npos);

    Restart();
    // The new store reads the same settings path, so equal ids mean the id was written to the file
    // in the first run and found there in the second.
    EXPECT_EQ(PlatformInterfaceClass::DeviceId(), first);
    EXPECT_EQ(PlatformInterfaceClass::DeviceString(), device->model + "|" + device->operatingSystem);
}

}  // namespace

#include "engine/Harness.h"
#include "shell/device/DeviceCanvasScaler.h"
#include "shell/device/SafeArea.h"

#include <unistd.h>

namespace
{

TEST(SafeAreaTest, PanelFollowsTheScreensSafeArea)
{
    engine::Harness world;
    world.screen().SetSize(1000, 2000);
    world.screen().SetSafeArea({0, 100, 1000, 1800});
    engine::SceneObject* panel = engine::SceneObject::CreateUI("Panel");
    auto* safe = panel->AddComponent<SafeArea>();
    auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform());
    // The anchors are the safe area as fractions of the screen: 100 / 2000 is 0.05 and (100 +
    // 1800) / 2000 is 0.95. They are right before any step has run, so adding the component
    // already fits the panel.
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.0f, 0.05f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1.0f, 0.95f));

    world.screen().SetSafeArea({50, 0, 900, 2000});
    // A later change of the safe area is picked up by a frame step, not by the setter. The inset
    // is now sideways: 50 / 1000 and 950 / 1000.
    world.Step();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.05f, 0.0f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(0.95f, 1.0f));
    EXPECT_EQ(safe->LastSafeArea, engine::Rect(50, 0, 900, 2000));

    // Without a layout rectangle there is nothing to fit: the object goes.
    engine::SceneObject* plain = engine::SceneObject::Create("Plain");
    plain->AddComponent<SafeArea>();
    // The Ref turns false once its object is destroyed, while the plain pointer would dangle, so
    // only the Ref may be looked at after the step.
    const engine::Ref<engine::SceneObject> ref(plain);
    world.Step();
    EXPECT_FALSE(ref);
}

// No fake device is installed here; the size comes from the harness screen, and 760 * 540 / 960
// again gives 427.
TEST(DeviceDetailsTest, ReadsTheEnginesScreenWhenThereIsOne)
{
    engine::Harness world;
    world.screen().SetSize(540, 960);
    DeviceDetailsClass::Obj.reset();
    DeviceDetailsClass::Make(570, 760);
    EXPECT_EQ(DeviceDetailsClass::Obj->Width(), 540);
    EXPECT_EQ(DeviceDetailsClass::Obj->Height(), 960);
    EXPECT_EQ(DeviceDetailsClass::Obj->InternalWidth(), 427);
    DeviceDetailsClass::Obj.reset();
}

TEST(DeviceCanvasScalerTest, TallSafeAreasStretchTheReferenceHeight)
{
    struct Case
    {
        const char* name;
        engine::Rect safeArea;
        float height, scale;
    };
    // The height grows in a straight line from 760 at a ratio of 16:9 to 860 at 2:1 and is held at
    // both ends. For 900x1700 the ratio 1.889 lies halfway between 1.778 and 2, so 810; the scale
    // is that height over 760. The inset row has a ratio of 1.8, a tenth of the way, so 770, where
    // the full 1000x2000 screen would give 860.
    const Case cases[] = {
        {"16:9 keeps the standard height", {0, 0, 900, 1600}, 760, 1},
        {"wider than 16:9 too", {0, 0, 1000, 1000}, 760, 1},
        {"halfway to 2:1", {0, 0, 900, 1700}, 810, 810.0f / 760},
        {"2:1 reaches the maximum", {0, 0, 1000, 2000}, 860, 1.1315789f},
        {"taller still stays at the maximum", {0, 0, 1000, 2500}, 860, 1.1315789f},
        {"an inset safe area counts, not the screen", {0, 100, 1000, 1800}, 770, 770.0f / 760},
        {"an empty safe area keeps the standard height", {0, 0, 0, 0}, 760, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Harness world;
        world.screen().SetSize(1000, 2000);
        world.screen().SetSafeArea(c.safeArea);
        // Height and scale are static and outlive the harness of a row, so each row starts by
        // clearing them.
        DeviceCanvasScaler::Reset();
        auto* canvas = engine::SceneObject::CreateUI("Canvas");
        auto* first = canvas->AddComponent<engine::CanvasScaler>();
        auto* second = engine::SceneObject::CreateUI("Other")->AddComponent<engine::CanvasScaler>();
        auto* scaler = engine::SceneObject::Create("Scaler")->AddComponent<DeviceCanvasScaler>();
        // The last entry is an empty reference, which the scaler has to pass over while still
        // setting the two real ones. The list must be filled before the step that applies the
        // height.
        scaler->canvasScalers = {engine::Ref<engine::CanvasScaler>(first), engine::Ref<engine::CanvasScaler>(second),
                                 engine::Ref<engine::CanvasScaler>()};
        world.Step();
        EXPECT_NEAR(DeviceCanvasScaler::Height(), c.height, 0.05f);
        EXPECT_NEAR(DeviceCanvasScaler::Scale(), c.scale, 1e-5f);
        for (auto* s : {first, second})
        {
            EXPECT_EQ(s->referenceResolution.x, 570);
            EXPECT_NEAR(s->referenceResolution.y, c.height, 0.05f);
        }
    }
    DeviceCanvasScaler::Reset();
}

}  // namespace
