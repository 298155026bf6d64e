/*
 * Decides whether a link may be handed to an outside program, by its scheme and its bytes.
 */
#include "platform/Device.h"

#include <cctype>

namespace platform
{

bool IsOpenableLink(std::string_view inUrl, const SchemeSet& inAppSchemes)
{
    std::size_t colon = inUrl.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i)
    {
        unsigned char c = static_cast<unsigned char>(inUrl[i]);
        bool valid = std::isalpha(c) != 0 || (i > 0 && (std::isdigit(c) != 0 || c == '+' || c == '-' || c == '.'));
        if (!valid)
            return false;
        // Lower case makes "HTTPS:" match; inAppSchemes must therefore hold lower-case names.
        scheme += static_cast<char>(std::tolower(c));
    }
    for (unsigned char c : inUrl)
    {
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    if (scheme == "http" || scheme == "https")
    {
        // A web address needs a host.
        return inUrl.substr(colon + 1).starts_with("//") && inUrl.size() > colon + 3;
    }
    return inAppSchemes.contains(scheme);
}

}  // namespace platform
