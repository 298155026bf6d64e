/*
 * Reads environment variables into owned strings, so a result outlives later changes to the
 * environment.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace platform
{

std::optional<std::string> EnvironmentValue(const char* inName)
{
    const char* value = std::getenv(inName);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

}  // namespace platform
