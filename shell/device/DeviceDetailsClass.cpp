/*
 * Sorts a device by its operating system and model texts, then derives the asset scale and the
 * internal drawing size from the screen. Make gathers these facts from the platform or the running
 * engine and passes them to the constructor, which leaves the finer iOS choice to MakeIOS. The
 * screen size is stored before the platform is chosen, since the Android branch and the last steps
 * compute from it.
 */
#include "shell/device/DeviceDetailsClass.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "platform/Services.h"

#include <algorithm>
#include <charconv>

namespace
{

bool Contains(const std::string& inText, const char* inPart)
{
    return inText.find(inPart) != std::string::npos;
}

// Whole screen heights per internal height, never below 1 (a small window still draws at scale 1).
int WholeScale(int inHeight, int inInternalHeight)
{
    if (inInternalHeight <= 0)
        return 1;
    // Integer division drops the remainder: with an internal height of 320, a height of 960 gives
    // 3 and 959 gives 2.
    return std::max(1, inHeight / inInternalHeight);
}

// Text that does not begin with a number, empty text included, and a number too large for an int
// leave value at 0, because from_chars writes it only on success. Reading stops at the first other
// character, so "12x" gives 12.
int LeadingNumber(const std::string& inText)
{
    int value = 0;
    std::from_chars(inText.data(), inText.data() + inText.size(), value);
    return value;
}

}  // namespace

void DeviceDetailsClass::Make(int inDefaultInternalWidth, int inDefaultInternalHeight)
{
    // A second call keeps the first object, even when it passes other internal sizes.
    if (Obj)
        return;
    platform::Device& device = platform::Services::DeviceInfo();
    // The screen the engine draws on (the window, or what the platform set for a headless run); the
    // device's own facts without an engine.
    int width = 0;
    int height = 0;
    if (engine::Engine::Current())
    {
        width = engine::Screen::width();
        height = engine::Screen::height();
    }
    else
    {
        const platform::ScreenInfo screen = device.Screen();
        width = screen.width;
        height = screen.height;
    }
    Obj = std::make_unique<DeviceDetailsClass>(inDefaultInternalWidth, inDefaultInternalHeight,
                                               device.OperatingSystem(), device.Model(), width, height);
}

DeviceDetailsClass::DeviceDetailsClass(int inDefaultInternalWidth, int inDefaultInternalHeight,
                                       const std::string& inOperatingSystem, const std::string& inModel,
                                       int inScreenWidth, int inScreenHeight, bool inInEditor)
    : _defaultInternalWidth(inDefaultInternalWidth)
    , _defaultInternalHeight(inDefaultInternalHeight)
    , _internalWidth(inDefaultInternalWidth)
    , _internalHeight(inDefaultInternalHeight)
    , _deviceString(inModel)
{
    // Every path takes the real screen size, so that the aspect and the internal width are never 0 / 0.
    _width = std::max(0, inScreenWidth);
    _height = std::max(0, inScreenHeight);
    if (inInEditor)
    {
        _clientLocation = ON_LOCAL_DEBUG;
        _platform = FACEBOOK;
        _device = DEVICE_WEB;
    }
    else if (Contains(inOperatingSystem, "Android"))
    {
        _clientLocation = ON_ANDROID_RELEASE;
        _platform = ANDROID;
        _device = DEVICE_ANDROID;
        // The comparison is strict: with a default internal height of 320, a screen 640 high stays
        // at 1 and one of 641 takes 2.
        _contentScaleFactor = (_height > 2 * _defaultInternalHeight || inModel == LARGE_PICTURE_TABLET) ? 2 : 1;
    }
    else if (Contains(inOperatingSystem, "iPhone") || Contains(inOperatingSystem, "iPad") ||
             Contains(inOperatingSystem, "iPod") || inOperatingSystem.starts_with("iOS"))
    {
        _clientLocation = ON_IOS_RELEASE;
        _platform = IOS;
        MakeIOS(inModel);
    }
    else
    {
        _clientLocation = ON_UNKNOWN_UNAUTHORIZED;
        _platform = UNKNOWN;
        _device = DEVICE_UNKNOWN;
    }
    _aspectRatio = _height > 0 ? static_cast<float>(static_cast<double>(_width) / static_cast<double>(_height)) : 1.0f;
    // Only the width follows the screen's shape; the internal height stays at the default. A 1000
    // by 800 screen with a default height of 320 gives 1.25 * 320 = 400, and the scale below is
    // 800 / 320 = 2.
    _internalWidth = static_cast<int>(_aspectRatio * static_cast<float>(_defaultInternalHeight));
    _internalHeight = _defaultInternalHeight;
    _scaleFactor = static_cast<float>(WholeScale(_height, _internalHeight));
    _contentScaleFactor = std::clamp(_contentScaleFactor, 1, 2);
}

void DeviceDetailsClass::MakeIOS(const std::string& inModel)
{
    struct Kind
    {
        const char* prefix;
        uint32_t device;
    };
    static constexpr Kind kKinds[] = {
        {"iPhone", DEVICE_IPHONE}, {"iPod", DEVICE_IPOD}, {"iPad", DEVICE_IPAD}, {"Watch", DEVICE_APPLE_WATCH}};
    // Stays when no prefix below matches; the model number is then 0 and the asset scale 2.
    _device = DEVICE_IOS_UNKNOWN;
    for (const Kind& kind : kKinds)
    {
        if (!inModel.starts_with(kind.prefix))
            continue;
        _device = kind.device;
        const std::string numbers = inModel.substr(std::char_traits<char>::length(kind.prefix));
        const std::size_t comma = numbers.find(',');
        // "iPad4,2" leaves "4,2" after the prefix, hence model 4 and submodel 2. Without a comma
        // the whole rest is read as the model.
        _model = LeadingNumber(numbers.substr(0, comma));
        _subModel = comma == std::string::npos ? 0 : LeadingNumber(numbers.substr(comma + 1));
        break;
    }
    // The limits differ by kind: "iPad2,1" and "iPhone4,1" get 1, while "iPad3,1" and "iPhone5,1"
    // get 2.
    const bool small = (_device == DEVICE_IPOD && _model < 6) || (_device == DEVICE_IPAD && _model < 3) ||
                       (_device == DEVICE_IPHONE && _model <= 4) || _device == DEVICE_APPLE_WATCH;
    _contentScaleFactor = small ? 1 : 2;
}

bool DeviceDetailsClass::InReleaseMode() const
{
    return _clientLocation == ON_FACEBOOK || _clientLocation == ON_IOS_RELEASE || _clientLocation == ON_ANDROID_RELEASE;
}

bool DeviceDetailsClass::ClientLocationOnIOS() const
{
    return _clientLocation == ON_IOS_REMOTE_DEBUG || _clientLocation == ON_IOS_RELEASE;
}

bool DeviceDetailsClass::ClientLocationOnAndroid() const
{
    return _clientLocation == ON_ANDROID_REMOTE_DEBUG || _clientLocation == ON_ANDROID_RELEASE;
}

bool DeviceDetailsClass::ClientLocationOnMobile() const
{
    return ClientLocationOnIOS() || ClientLocationOnAndroid();
}

std::string DeviceDetailsClass::ContentScaleFactorAsString() const
{
    return std::to_string(_contentScaleFactor) + "x";
}
