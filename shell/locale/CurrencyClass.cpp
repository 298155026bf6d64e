/*
 * Looks up a currency code in a fixed table and gives its symbol and side. The code constructor
 * starts from the unknown mark and overwrites itself with the table's entry when there is one, so
 * a failed lookup still leaves a complete object. The table's own entries use the other
 * constructor, which takes symbol and side directly; building the table therefore needs no lookup
 * in it.
 */
#include "shell/locale/CurrencyClass.h"

namespace lib::locale
{

namespace
{
constexpr bool kBefore = true;
constexpr bool kAfter = false;
}  // namespace

// Built once, at the first call, and shared by reference afterwards. Symbols are not unique: USD,
// COP, ARS and CLP all give "$", so a symbol cannot be turned back into a code.
const std::map<std::string, CurrencyClass>& CurrencyClass::SupportedCurrencies()
{
    // Symbols exactly as the store pages show them, odd ones included.
    static const std::map<std::string, CurrencyClass> table = {
        {"USD", {"$", kBefore}},       {"EUR", {"\u20AC", kBefore}},  {"ZAR", {"R", kBefore}},
        {"CHF", {"Fr.", kAfter}},      {"ISK", {"kr;", kAfter}},      {"CZK", {"K\u010D", kBefore}},
        {"BOB", {"Bs", kBefore}},      {"ILS", {"\u20AA", kBefore}},  {"MOP", {"MOP$", kBefore}},
        {"CRC", {"\u20A1", kBefore}},  {"PYG", {"\u20B2", kBefore}},  {"LVL", {"Ls", kBefore}},
        {"KRW", {"\u20A9", kBefore}},  {"VEF", {"Bs.F.", kBefore}},   {"UAH", {"\u20B4", kBefore}},
        {"BGN", {"lev", kAfter}},      {"GBP", {"\u00A3", kBefore}},  {"VND", {"\u20AB", kAfter}},
        {"HUF", {"Ft", kAfter}},       {"HRK", {"kn", kAfter}},       {"SGD", {"S$", kBefore}},
        {"TRY", {"\u20BA", kBefore}},  {"BHD", {"BD", kBefore}},      {"NIO", {"C$", kBefore}},
        {"TWD", {"NT$", kBefore}},     {"AUD", {"A$", kBefore}},      {"BRL", {"B$", kBefore}},
        {"JOD", {"JD", kAfter}},       {"COP", {"$", kBefore}},       {"DKK", {"kr", kAfter}},
        {"EGP", {"E\u00A3", kBefore}}, {"INR", {"\u20B9", kBefore}},  {"GTQ", {"Q", kBefore}},
        {"SAR", {"SR", kAfter}},       {"DOP", {"RD$", kBefore}},     {"ARS", {"$", kBefore}},
        {"PEN", {"S/.", kAfter}},      {"RUB", {"py\u0411", kAfter}}, {"MYR", {"RM", kBefore}},
        {"IDR", {"Rp", kBefore}},      {"RON", {"LEU", kAfter}},      {"SEK", {"kr", kAfter}},
        {"HKD", {"HK$", kBefore}},     {"JPY", {"\u00A5", kBefore}},  {"NZD", {"NZ$", kBefore}},
        {"THB", {"\u0E3F", kBefore}},  {"MXN", {"Mex$", kBefore}},    {"HNL", {"L", kBefore}},
        {"UYU", {"$U", kBefore}},      {"QAR", {"QR", kAfter}},       {"CAD", {"C$", kBefore}},
        {"LTL", {"Lt;", kAfter}},      {"AED", {"AED", kAfter}},      {"NOK", {"kr", kAfter}},
        {"CNY", {"\u00A5", kBefore}},  {"PLN", {"z\u0141", kAfter}},  {"PHP", {"PhP", kAfter}},
        {"RSD", {"RSD", kAfter}},      {"CLP", {"$", kBefore}},
    };
    return table;
}

CurrencyClass::CurrencyClass(const std::string& inCurrencyCode) : symbol("?"), pre(true)
{
    const auto& table = SupportedCurrencies();
    // The match is exact: "CHF" gives "Fr." after the amount, while "chf" is not found and keeps
    // "?", for which IsValid is false.
    if (const auto found = table.find(inCurrencyCode); found != table.end())
        *this = found->second;
}

}  // namespace lib::locale
