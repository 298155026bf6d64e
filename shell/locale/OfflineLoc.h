#pragma once
// The texts that start-up shows before the language file has arrived, in every supported language.
#include <map>
#include <optional>
#include <string>

namespace lib::locale
{

class OfflineLoc
{
public:
    using Table = std::map<std::string, std::string>;

    // Determines the language and makes its built-in table the current dictionary.
    static void Initialise();
    // Drops the built-in tables once the language file has been accepted.
    static void Dispose();

    // Language code to the built-in table of that language; built on first use, empty after Dispose.
    static const std::map<std::string, Table>& OfflineTranslations();

    // Where the slow-download alert asks players to write; a setting.
    static inline std::string SupportEmailAddress = "support@example.com";

private:
    static inline std::optional<std::map<std::string, Table>> _offlineTranslations;
};

}  // namespace lib::locale
