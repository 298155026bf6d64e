#pragma once
// Text lookup in the player's language. Every text is written in English at its call site with a text
// id; the other languages come from the built-in start-up table, then from the downloaded language file.
#include "foundation/Event.h"
#include "state/content/WWWCacheLoader.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lib::locale
{

class Loc
{
public:
    using Dictionary = std::map<std::string, std::string>;
    // Whether the outcome of a language-file load is to be used.
    using ProcessFileLoadOutcome =
        std::function<bool(WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg)>;
    using LocLoadResultHandler = lib::utils::Event<void>;

    // A language file larger than this is refused as damaged.
    static constexpr std::size_t MAX_LANGUAGE_FILE_BYTES = 8u * 1024u * 1024u;

    // Raised once when the texts become final; raised on every refused load.
    static LocLoadResultHandler OnLoadSuccess;
    static LocLoadResultHandler OnLoadFailure;

    // The supported language codes, in the game's order.
    static const std::vector<std::string>& SupportedLanguages();

    // The current language code; determined from the device locale on first use and kept for the run.
    static const std::string& Language();
    static bool IsInitialised() { return !_language.empty(); }
    // The language's texts are final: the language file was accepted, or the language is English.
    static bool Loaded() { return _loadedForGetterSetterOnly; }

    static void Initialise();
    static std::string DetermineLanguage();
    // The content server's address of a language file; the current language when inLang is empty.
    static std::string GetLanguageFileURL(std::string_view inLang = {});
    // Fetches the language file through the content cache; the judge decides whether its outcome is used.
    // English is final at once.
    static void Load(ProcessFileLoadOutcome inProcessFileLoadOutcome);
    // The content cache's answer to Load.
    static void OnLanguageFileLoaded(const std::string& inFilename, const std::optional<WWWCacheLoader::Bytes>& inBytes,
                                     WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg);
    // Whether the bytes can be a language file at all: valid UTF-8 without NUL, within the size limit.
    static bool IsWellFormedLanguageFile(std::string_view inBytes);
    // The language code for a locale text in the platform's form ("zh_CN", "pt_BR", "en_GB").
    static std::string LanguageFromLocale(std::string_view inLocale);

    // The text id to text map of a language file.
    static Dictionary ParseLoadedTranslationFile(std::string_view inLoaderText);
    // Makes a language file's texts the current dictionary for the rest of the run, drops the built-in
    // tables and marks the texts as loaded.
    static void AcceptLoadedTranslationFile(std::string_view inLoaderText);

    // The text of an id (or "IDS_" and the English upper-cased) in the current language, "?????" when a
    // translation is missing; the English text itself in English.
    static std::string T(std::string_view inEnglish, std::string_view inStringIdOverride = {},
                         const std::vector<std::string>& inArgs = {});
    // One argument; a braced list of arguments goes to the form above.
    template <class Text>
    requires std::convertible_to<const Text&, std::string_view>
    static std::string T(std::string_view inEnglish, std::string_view inStringIdOverride, const Text& inArg)
    {
        return T(inEnglish, inStringIdOverride, std::vector<std::string>{std::string(std::string_view(inArg))});
    }
    // T, upper-cased.
    static std::string TU(std::string_view inEnglish, std::string_view inStringIdOverride = {},
                          const std::vector<std::string>& inArgs = {});

    // Puts the arguments into the argument blocks ("{0:hint}") of a translation, in one pass.
    static std::string CompleteMessage(std::string_view inText, const std::vector<std::string>& inArgs);

    static std::string GrabTranslation(const Dictionary& inTranslatedDict, std::string_view inStringIdOverride,
                                       const std::vector<std::string>& inArgs = {});
    static void StoreOfflineTranslations(const Dictionary& inOfflineTranslations);

    // The current dictionary (the built-in table, then the language file's).
    static const Dictionary& CurrentDictionary() { return _languageDictionary; }

    // Back to the state before the language was known, or straight to a given language with an empty
    // dictionary. For tests only: in play the language never changes.
    static void ResetForTests(std::string_view inLanguage = {});

private:
    friend class OfflineLoc;

    static std::string _T(std::string_view inEnglish, std::string_view inStringIdOverride,
                          const std::vector<std::string>& inArgs, const Dictionary* inDictionary);
    static void Loaded(bool inLoaded);
    static bool IsSupported(std::string_view inCode);
    static const std::string& LanguageUrlPrefix();

    static inline std::string _language;
    static inline bool _loadedForGetterSetterOnly = false;
    static inline Dictionary _languageDictionary;
    static inline std::string _languageUrlPrefix;
    static inline ProcessFileLoadOutcome _processFileLoadOutcome;
};

// Upper-cases a text by Unicode's rules (independent of the device's language).
std::string ToUpperInvariant(std::string_view inText);

}  // namespace lib::locale
