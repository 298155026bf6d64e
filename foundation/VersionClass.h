#pragma once
// The client version and server mode that the game reports to its servers.
#include <string>

class VersionClass
{
public:
    static constexpr const char* Version = "1.14.2";
    static constexpr const char* Server = "live";
    static constexpr const char* CLIENT_MODE = "live";
    static constexpr const char* MIN_CLIENT_VERSION_KEY = "minClientVersion";
    // The game's application id on the social network: configuration, set at start-up.
    static inline std::string AppId;

    static std::string REVISION() { return "155"; }

    VersionClass() = default;
};

// The build revision.
class BuildTimeClass
{
public:
    static constexpr const char* Revision = "155";

    BuildTimeClass() = default;
};
