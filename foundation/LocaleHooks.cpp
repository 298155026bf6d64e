#include "foundation/LocaleHooks.h"

namespace lib::utils
{

namespace
{
// Constant-initialised, so that an installation during static initialisation always finds it ready.
constinit LocaleHooks gHooks{};
}  // namespace

void InstallLocaleHooks(const LocaleHooks& inHooks)
{
    gHooks = inHooks;
}

const LocaleHooks& InstalledLocaleHooks()
{
    return gHooks;
}

std::string LocalText(std::string_view inEnglish, std::string_view inStringId)
{
    return gHooks.text ? gHooks.text(inEnglish, inStringId) : std::string(inEnglish);
}

std::pair<std::string, bool> CurrencySymbol(const std::string& inCurrencyCode)
{
    return gHooks.currency ? gHooks.currency(inCurrencyCode) : std::pair<std::string, bool>{"?", true};
}

}  // namespace lib::utils
