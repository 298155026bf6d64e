/*
 * Splits a scene object's name into a fixed prefix and its key, reporting a misfit instead of
 * throwing so the caller can skip it.
 */
#include "shell/ui/PrefixedName.h"

#include "shell/GameClass.h"

std::optional<std::string> KeyAfterPrefix(const std::string& inObjectName, std::string_view inPrefix,
                                          std::string_view inRegistry)
{
    // The <= also rejects a bare prefix: "Popup_" is 6 characters long, like its prefix, and would
    // leave an empty key.
    if (inObjectName.size() <= inPrefix.size() || inObjectName.compare(0, inPrefix.size(), inPrefix) != 0)
    {
        GameClass::HandleError(std::string(inRegistry) + ": object " + inObjectName + " is not named " +
                                   std::string(inPrefix) + " and its key; it is not registered",
                               true);
        return std::nullopt;
    }
    return inObjectName.substr(inPrefix.size());
}
