/*
 * Finds one identity text for the device on first need and keeps it in static members for later
 * calls. UniqueIdentifier tries the platform's id, then the address file, and hands over to
 * LastResortId when the result is not usable. An address file that cannot be read is noted in the
 * error text, which ReportError passes on, and does not stop the search.
 */
#include "shell/device/PlatformInterfaceClass.h"

#include "foundation/Base64.h"
#include "foundation/TextCase.h"
#include "platform/Services.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

namespace
{
constexpr std::size_t kLastResortIdLength = 22;
}

void PlatformInterfaceClass::Initialise()
{
    _deviceId = UniqueIdentifier();
    _platformPrefix = "n";
}

const std::string& PlatformInterfaceClass::DeviceId()
{
    if (!_deviceId)
        Initialise();
    return *_deviceId;
}

std::string PlatformInterfaceClass::Uid()
{
    if (!_deviceId)
        Initialise();
    return _platformPrefix + *_deviceId;
}

std::string PlatformInterfaceClass::DeviceString()
{
    if (!_deviceId)
        Initialise();
    platform::Device& device = platform::Services::DeviceInfo();
    return device.Model() + "|" + device.OperatingSystem();
}

void PlatformInterfaceClass::ReportError(const std::function<void(const std::string&, bool)>& inHandleError)
{
    // The text is not cleared here, so a second call reports the same failures again.
    if (!_error.empty() && inHandleError)
        inHandleError(_error, true);
}

bool PlatformInterfaceClass::IsUsableIdentity(std::string_view inId)
{
    if (inId.empty() || inId == "00000000")
        return false;
    // All zeros, with or without separators, and the fixed address of devices that hide the real one.
    const bool allZero = std::all_of(inId.begin(), inId.end(), [](char c) { return c == '0' || c == ':' || c == '-'; });
    if (allZero)
        return false;
    return lib::utils::LowerAscii(std::string(inId)) != "02:00:00:00:00:00";
}

std::string PlatformInterfaceClass::UniqueIdentifier()
{
    platform::Device& device = platform::Services::DeviceInfo();
    std::string id = device.DeviceId();
    if (id.empty())
    {
        const std::string path = device.WifiAddressFile();
        std::ifstream in(path);
        if (!in)
        {
            _error += "Error retrieving mac address: cannot read " + path + "\n";
        }
        else
        {
            std::getline(in, id);
            // getline removes only the line feed, so a line ending in CR LF would otherwise carry
            // the carriage return into the id.
            if (!id.empty() && id.back() == '\r')
                id.pop_back();
        }
    }
    if (IsUsableIdentity(id))
    {
        _usesLastResortId = false;
        return id;
    }
    _usesLastResortId = true;
    return LastResortId();
}

std::string PlatformInterfaceClass::LastResortId()
{
    platform::SettingsStore& settings = platform::Services::Settings();
    if (settings.HasKey(LAST_RESORT_ID_KEY))
    {
        const std::string kept = settings.GetString(LAST_RESORT_ID_KEY);
        if (!kept.empty())
            return kept;
    }
    std::random_device source;
    std::vector<std::uint8_t> bytes(16);
    for (std::size_t i = 0; i < bytes.size(); i += 4)
    {
        const std::uint32_t word = source();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // 16 bytes are 128 bits, and at 6 bits a character they fill 22 characters; the cut drops the
    // padding that would bring base64 up to 24.
    const std::string id = lib::utils::Base64::encodeByteArray(bytes, true).substr(0, kLastResortIdLength);
    // Stored and saved before it is returned, so that the next run can find the same id.
    settings.SetString(LAST_RESORT_ID_KEY, id);
    settings.Save();
    return id;
}

void PlatformInterfaceClass::ResetForTests()
{
    // The settings store is left alone, so a last-resort id already kept there can be found again.
    _deviceId.reset();
    _platformPrefix.clear();
    _error.clear();
    _usesLastResortId = false;
}
