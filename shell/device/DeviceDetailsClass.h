#pragma once
// Where the client runs and the screen it has: made once at start-up, before anything else of the game,
// and not changed afterwards (rotation or resizing later is not followed).
#include <cstdint>
#include <memory>
#include <string>

class DeviceDetailsClass
{
public:
    // Client locations.
    static constexpr uint32_t ON_UNKNOWN_UNAUTHORIZED = 0;
    static constexpr uint32_t ON_LOCAL_DEBUG = 1;
    static constexpr uint32_t ON_REMOTE_DEBUG = 2;
    static constexpr uint32_t ON_IOS_SIMULATOR_DEBUG = 3;
    static constexpr uint32_t ON_IOS_REMOTE_DEBUG = 4;
    static constexpr uint32_t ON_FACEBOOK = 5;
    static constexpr uint32_t ON_IOS_RELEASE = 6;
    static constexpr uint32_t ON_ANDROID_SIMULATOR_DEBUG = 7;
    static constexpr uint32_t ON_ANDROID_REMOTE_DEBUG = 8;
    static constexpr uint32_t ON_ANDROID_RELEASE = 9;
    static constexpr uint32_t ON_AMAZON_REMOTE_DEBUG = 10;
    static constexpr uint32_t ON_AMAZON_RELEASE = 11;
    static constexpr uint32_t ON_UNKNOWN_DESKTOP_SIMULATOR = 12;

    // Device kinds.
    static constexpr uint32_t DEVICE_UNKNOWN = 0;
    static constexpr uint32_t DEVICE_WEB = 1;
    static constexpr uint32_t DEVICE_IPHONE = 2;
    static constexpr uint32_t DEVICE_IPAD = 3;
    static constexpr uint32_t DEVICE_IPOD = 4;
    static constexpr uint32_t DEVICE_APPLE_WATCH = 5;
    static constexpr uint32_t DEVICE_IOS_UNKNOWN = 14;
    static constexpr uint32_t DEVICE_ANDROID = 15;
    static constexpr uint32_t DEVICE_DESKTOP = 16;
    static constexpr uint32_t DEVICE_AMAZON = 23;

    static constexpr const char* FACEBOOK = "Facebook";
    static constexpr const char* GAMECENTER = "GameCenter";
    static constexpr const char* IOS = "iOS";
    static constexpr const char* ANDROID = "Android";
    static constexpr const char* AMAZON = "Amazon";
    static constexpr const char* UNKNOWN = "unknown";

    static constexpr const char* BIG_SCREEN = "BIG";
    static constexpr const char* SMALL_SCREEN = "SMALL";
    static constexpr int MASTER_WIDTH = 2728;
    static constexpr int MASTER_HEIGHT = 1536;
    static constexpr int HALF_MASTER_WIDTH = 1364;
    static constexpr int HALF_MASTER_HEIGHT = 768;
    static constexpr int ORIENTATION_LANDSCAPE = 0;
    static constexpr int ORIENTATION_PORTRAIT = 1;

    // The tablet model that takes the large pictures at any height.
    static constexpr const char* LARGE_PICTURE_TABLET = "samsung SM-T585";

    // The one instance; none before Make.
    static inline std::unique_ptr<DeviceDetailsClass> Obj;

    // Makes Obj from the platform's device when it does not exist yet.
    static void Make(int inDefaultInternalWidth, int inDefaultInternalHeight);
    // The facts of a device, without touching Obj.
    DeviceDetailsClass(int inDefaultInternalWidth, int inDefaultInternalHeight, const std::string& inOperatingSystem,
                       const std::string& inModel, int inScreenWidth, int inScreenHeight, bool inInEditor = false);

    // Release builds catch exceptions at their frame boundaries and report them.
    bool InReleaseMode() const;
    uint32_t ClientLocation() const { return _clientLocation; }
    bool ClientLocationOnFacebook() const { return _clientLocation == ON_FACEBOOK; }
    bool ClientLocationOnIOS() const;
    bool ClientLocationOnAndroid() const;
    bool ClientLocationOnMobile() const;

    const std::string& Platform() const { return _platform; }
    int ContentScaleFactor() const { return _contentScaleFactor; }
    // "1x" or "2x": the variant of every asset archive.
    std::string ContentScaleFactorAsString() const;
    float ScaleFactor() const { return _scaleFactor; }
    float AspectRatio() const { return _aspectRatio; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int InternalWidth() const { return _internalWidth; }
    int InternalHeight() const { return _internalHeight; }
    int DefaultInternalWidth() const { return _defaultInternalWidth; }
    int DefaultInternalHeight() const { return _defaultInternalHeight; }
    uint32_t Device() const { return _device; }
    const std::string& DeviceString() const { return _deviceString; }
    int ScreenOrientation() const { return _height >= _width ? ORIENTATION_PORTRAIT : ORIENTATION_LANDSCAPE; }
    bool IsTouch() const { return _platform == IOS || _platform == ANDROID; }
    // Running inside an engine editor; never here.
    static bool IsDebug() { return false; }

private:
    void MakeIOS(const std::string& inModel);

    uint32_t _clientLocation = ON_UNKNOWN_UNAUTHORIZED;
    int _width = 0;
    int _height = 0;
    int _defaultInternalWidth = 0;
    int _defaultInternalHeight = 0;
    int _internalWidth = 0;
    int _internalHeight = 0;
    uint32_t _device = DEVICE_UNKNOWN;
    std::string _platform = UNKNOWN;
    int _contentScaleFactor = 1;
    float _scaleFactor = 1.0f;
    float _aspectRatio = 1.0f;
    int _model = 0;
    int _subModel = 0;
    std::string _deviceString;
};
