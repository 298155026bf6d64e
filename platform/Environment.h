#pragma once
#include <optional>
#include <string>

namespace platform
{

// The value of an environment variable; an unset or empty one reads as none.
std::optional<std::string> EnvironmentValue(const char* inName);

}  // namespace platform
