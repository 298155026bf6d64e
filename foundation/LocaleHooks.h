#pragma once
// What the foundation's formatting needs of the localisation, which lives above it: the localisation
// installs its text lookup and currency table here when it is part of the program. Until then a text
// reads as its English form and every currency is unknown.
#include <string>
#include <string_view>
#include <utility>

namespace lib::utils
{

struct LocaleHooks
{
    std::string (*text)(std::string_view inEnglish, std::string_view inStringId) = nullptr;
    // The symbol of an ISO 4217 currency code and whether it stands before the amount.
    std::pair<std::string, bool> (*currency)(const std::string& inCurrencyCode) = nullptr;
};

void InstallLocaleHooks(const LocaleHooks& inHooks);
const LocaleHooks& InstalledLocaleHooks();

std::string LocalText(std::string_view inEnglish, std::string_view inStringId);
// "?" before the amount for an unknown code.
std::pair<std::string, bool> CurrencySymbol(const std::string& inCurrencyCode);

}  // namespace lib::utils
