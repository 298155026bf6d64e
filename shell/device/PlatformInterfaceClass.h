#pragma once
// The device's identity: the platform's device id, else the Wi-Fi hardware address, else a random id made
// once and kept in the settings store; the player uid is "n" followed by it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class PlatformInterfaceClass
{
public:
    static constexpr const char* LAST_RESORT_ID_KEY = "lastResortIdKey";

    static void Initialise();
    static bool Initialised() { return _deviceId.has_value(); }

    // These three initialise on demand.
    static const std::string& DeviceId();
    static std::string Uid();
    // The device model, "|" and the operating system text.
    static std::string DeviceString();

    // Failures met while looking for the identity; empty when there were none.
    static const std::string& Error() { return _error; }
    // Whether the identity is the last-resort id (no device id or hardware address could be used).
    static bool UsesLastResortId() { return _usesLastResortId; }

    // Hands the failures met to an error handler as a silent error: the last-resort id still works.
    static void ReportError(const std::function<void(const std::string&, bool)>& inHandleError);

    // Whether a device id or hardware address text names a device: not empty, and not the all-zero or
    // fixed placeholder address that devices report when they hide the real one.
    static bool IsUsableIdentity(std::string_view inId);

    // Back to the state before Initialise. For tests.
    static void ResetForTests();

private:
    static std::string UniqueIdentifier();
    static std::string LastResortId();

    static inline std::optional<std::string> _deviceId;
    static inline std::string _platformPrefix;
    static inline std::string _error;
    static inline bool _usesLastResortId = false;
};
