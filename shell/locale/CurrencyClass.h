#pragma once
// The symbol of a store currency and whether it stands before the amount.
#include <map>
#include <string>

namespace lib::locale
{

class CurrencyClass
{
public:
    CurrencyClass(std::string inSymbol, bool inPre) : symbol(std::move(inSymbol)), pre(inPre) {}
    // The table's entry for an upper-case ISO 4217 code; an unknown code gives "?" before the amount.
    explicit CurrencyClass(const std::string& inCurrencyCode);

    bool IsValid() const { return symbol != "?"; }
    const std::string& Symbol() const { return symbol; }
    bool Pre() const { return pre; }

    static const std::map<std::string, CurrencyClass>& SupportedCurrencies();

private:
    std::string symbol;
    bool pre = true;
};

}  // namespace lib::locale
