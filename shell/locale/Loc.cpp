#include "shell/locale/Loc.h"

#include "foundation/Common.h"
#include "foundation/LocaleHooks.h"
#include "shell/GameClass.h"
#include "shell/locale/CurrencyClass.h"
#include "shell/locale/OfflineLoc.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <optional>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lib::locale
{

namespace
{
// The foundation formats delays and prices with these; it cannot include the localisation itself.
[[maybe_unused]] const bool kLocaleHooksInstalled = []
{
    lib::utils::InstallLocaleHooks({
        [](std::string_view inEnglish, std::string_view inStringId) { return Loc::T(inEnglish, inStringId); },
        [](const std::string& inCode)
        {
            const CurrencyClass currency(inCode);
            return std::pair<std::string, bool>{currency.Symbol(), currency.Pre()};
        },
    });
    return true;
}();
}  // namespace

using lib::utils::Common;

std::string ToUpperInvariant(std::string_view inText)
{
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(inText.data(), static_cast<int32_t>(inText.size())));
    text.toUpper(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}

const std::vector<std::string>& Loc::SupportedLanguages()
{
    static const std::vector<std::string> codes = {"en",      "fr", "it", "de", "es",   "zh-Hans",
                                                   "zh-Hant", "ja", "ko", "th", "pt-BR"};
    return codes;
}

bool Loc::IsSupported(std::string_view inCode)
{
    const auto& codes = SupportedLanguages();
    return std::find(codes.begin(), codes.end(), inCode) != codes.end();
}

const std::string& Loc::Language()
{
    if (_language.empty())
        DetermineLanguage();
    return _language;
}

Loc::LocLoadResultHandler Loc::OnLoadSuccess;
Loc::LocLoadResultHandler Loc::OnLoadFailure;

namespace
{
constexpr std::string_view kLanguageFilePrefix = "Kelpo_";
constexpr std::string_view kLanguageFileSuffix = ".xml";
// The content cache's attempts and time-out per attempt for the language file.
constexpr int32_t kLanguageFileAttempts = 3;
constexpr float kLanguageFileTimeoutSeconds = 10.0f;
}  // namespace

// The content server's folder of language files, made once at first use (it is never empty).
const std::string& Loc::LanguageUrlPrefix()
{
    if (_languageUrlPrefix.empty())
        _languageUrlPrefix = ServerInterfaceClass::RootCDN_URL() + "lang/" + std::string(kLanguageFilePrefix);
    return _languageUrlPrefix;
}

void Loc::Initialise()
{
    Common::OutputAppendText("Loc._languageUrl=" + LanguageUrlPrefix(), Common::LOG_LOCALE);
    if (_language.empty())
        DetermineLanguage();
    Common::OutputAppendText("Loc._language=" + _language, Common::LOG_LOCALE);
}

std::string Loc::GetLanguageFileURL(std::string_view inLang)
{
    const std::string code = inLang.empty() ? Language() : std::string(inLang);
    return LanguageUrlPrefix() + code + std::string(kLanguageFileSuffix);
}

void Loc::Load(ProcessFileLoadOutcome inProcessFileLoadOutcome)
{
    _processFileLoadOutcome = std::move(inProcessFileLoadOutcome);
    if (_loadedForGetterSetterOnly)
        return;
    if (!IsInitialised())
        Initialise();
    if (_language == "en")
    {
        Loaded(true);
        return;
    }
    // The content cache finds the file's path and digest in the version table under this name.
    const std::string name = std::string(kLanguageFilePrefix) + _language + std::string(kLanguageFileSuffix);
    WWWCacheLoader::LoadFromCacheOrDownload(name, &Loc::OnLanguageFileLoaded, kLanguageFileAttempts,
                                            kLanguageFileTimeoutSeconds);
}

void Loc::OnLanguageFileLoaded(const std::string& inFilename, const std::optional<WWWCacheLoader::Bytes>& inBytes,
                               WWWCacheLoader::FileLoadOutcome inOutcome, const std::string& inMsg)
{
    if (!_processFileLoadOutcome)
        return;
    // A load that finished after the texts became final changes nothing.
    if (_loadedForGetterSetterOnly)
        return;
    // Copied: the judge may replace itself through a new Load.
    const ProcessFileLoadOutcome judge = _processFileLoadOutcome;
    bool accepted = judge(inOutcome, inMsg);
    if (accepted)
    {
        const std::string_view text =
            inBytes ? std::string_view(reinterpret_cast<const char*>(inBytes->data()), inBytes->size())
                    : std::string_view();
        if (!inBytes || !IsWellFormedLanguageFile(text))
        {
            // Damaged text is refused whole: the built-in texts stay and the caller may try again.
            GameClass::HandleError("Loc: the language file " + inFilename + " is damaged and was not used", true);
            accepted = false;
        }
        else
        {
            AcceptLoadedTranslationFile(text);
            return;
        }
    }
    if (OnLoadFailure.HasListeners())
        OnLoadFailure.Invoke(nullptr);
}

std::string Loc::LanguageFromLocale(std::string_view inLocale)
{
    std::string code;
    if (inLocale.starts_with("zh"))
    {
        code = (inLocale.find("Hans") != std::string_view::npos || inLocale.find("CN") != std::string_view::npos)
                   ? "zh-Hans"
                   : "zh-Hant";
    }
    else if (inLocale.starts_with("pt"))
    {
        code = "pt-BR";
    }
    else if (inLocale.size() >= 2)
    {
        code = std::string(inLocale.substr(0, 2));
    }
    if (!IsSupported(code))
        code = "en";
    return code;
}

std::string Loc::DetermineLanguage()
{
    const std::string locale = Common::GetAndroidLocaleLanguage();
    Common::OutputAppendText("Loc.locale=" + locale, Common::LOG_LOCALE);
    _language = LanguageFromLocale(locale);
    return _language;
}

void Loc::Loaded(bool inLoaded)
{
    // Once final, the texts stay final, and the success is told once.
    if (!inLoaded || _loadedForGetterSetterOnly)
        return;
    _loadedForGetterSetterOnly = true;
    OnLoadSuccess.Invoke(nullptr);
}

bool Loc::IsWellFormedLanguageFile(std::string_view inBytes)
{
    if (inBytes.size() > MAX_LANGUAGE_FILE_BYTES)
        return false;
    std::size_t i = 0;
    while (i < inBytes.size())
    {
        const auto c = static_cast<unsigned char>(inBytes[i]);
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0)
        {
            length = 2;
            code = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            length = 3;
            code = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            length = 4;
            code = c & 0x07;
        }
        else
        {
            return false;
        }
        if (i + length > inBytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(inBytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// ---------------------------------------------------------------- language file

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

bool Literal(std::string_view text, std::size_t& pos, std::string_view literal)
{
    if (text.compare(pos, literal.size(), literal) != 0)
        return false;
    pos += literal.size();
    return true;
}

template <class Pred>
std::size_t Run(std::string_view text, std::size_t pos, Pred pred)
{
    std::size_t end = pos;
    while (end < text.size() && pred(text[end]))
        ++end;
    return end;
}

constexpr std::string_view kSourceClose = "</source>";
constexpr std::string_view kUnitClose = "</trans-unit>";

// Where an entry's text ends: the last closing source tag of a line that white space and the closing
// unit tag follow. Kept for the line last asked about, so that a long line is searched once however
// many entries begin on it (server text must not make the scan quadratic).
class TextEnds
{
public:
    explicit TextEnds(std::string_view inText) : _text(inText) {}

    // The position of that closing tag on the line holding inFrom, when it is at inFrom or after it.
    std::optional<std::size_t> LastCloseOnLine(std::size_t inFrom)
    {
        // Entries are asked about front to back, so finding each new line's start reads the text once.
        if (!_cached || inFrom < _lineStart || inFrom > _lineEnd)
        {
            std::size_t lineStart = inFrom == 0 ? std::string_view::npos : _text.rfind('\n', inFrom - 1);
            lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
            _lineStart = lineStart;
            _lineEnd = _text.find('\n', lineStart);
            if (_lineEnd == std::string_view::npos)
                _lineEnd = _text.size();
            _cached = true;
            _close = Search(_lineStart, _lineEnd);
        }
        if (_close && *_close >= inFrom)
            return _close;
        return std::nullopt;
    }

private:
    std::optional<std::size_t> Search(std::size_t inLineStart, std::size_t inLineEnd) const
    {
        // Only this line is searched: a line without the tag must not send the search back through
        // everything read before it.
        const std::string_view line = _text.substr(inLineStart, inLineEnd - inLineStart);
        std::size_t found = line.rfind(kSourceClose);
        while (found != std::string_view::npos)
        {
            const std::size_t candidate = inLineStart + found;
            // The white space after one candidate ends before the next one begins, so these runs are
            // read once in all.
            const std::size_t after = candidate + kSourceClose.size();
            const std::size_t trailEnd = Run(_text, after, IsSpace);
            if (trailEnd > after && _text.compare(trailEnd, kUnitClose.size(), kUnitClose) == 0)
                return candidate;
            if (found == 0)
                break;
            found = line.rfind(kSourceClose, found - 1);
        }
        return std::nullopt;
    }

    std::string_view _text;
    bool _cached = false;
    std::size_t _lineStart = 0;
    std::size_t _lineEnd = 0;
    std::optional<std::size_t> _close;
};

// Tries to read one entry at `start`; on success gives the id, the text and the position after the entry.
bool MatchEntry(std::string_view text, std::size_t start, TextEnds& ends, std::string& outId, std::string& outText,
                std::size_t& outEnd)
{
    std::size_t pos = start;
    if (!Literal(text, pos, "<trans-unit id=\""))
        return false;
    const std::size_t digitsEnd = Run(text, pos, IsDigit);
    if (digitsEnd == pos)
        return false;
    pos = digitsEnd;
    if (!Literal(text, pos, "\" resname=\""))
        return false;
    const std::size_t idEnd = Run(text, pos, IsIdChar);
    if (idEnd == pos)
        return false;
    const std::string_view id = text.substr(pos, idEnd - pos);
    pos = idEnd;
    if (!Literal(text, pos, "\">"))
        return false;
    const std::size_t spaceEnd = Run(text, pos, IsSpace);
    if (spaceEnd == pos)
        return false;
    pos = spaceEnd;
    if (!Literal(text, pos, "<source>"))
        return false;
    // The text runs to the last closing tag on this line that the rest of the entry follows.
    const std::size_t textStart = pos;
    const std::optional<std::size_t> close = ends.LastCloseOnLine(textStart);
    if (!close)
        return false;
    std::size_t after = Run(text, *close + kSourceClose.size(), IsSpace);
    after += kUnitClose.size();
    outId = std::string(id);
    outText = std::string(text.substr(textStart, *close - textStart));
    outEnd = after;
    return true;
}

}  // namespace

Loc::Dictionary Loc::ParseLoadedTranslationFile(std::string_view inLoaderText)
{
    Dictionary map;
    TextEnds ends(inLoaderText);
    constexpr std::string_view kOpen = "<trans-unit id=\"";
    std::size_t pos = inLoaderText.find(kOpen);
    while (pos != std::string_view::npos)
    {
        std::string id;
        std::string text;
        std::size_t end = 0;
        if (MatchEntry(inLoaderText, pos, ends, id, text, end))
        {
            map.emplace(std::move(id), std::move(text));  // the first entry of an id wins
            pos = inLoaderText.find(kOpen, end);
        }
        else
        {
            pos = inLoaderText.find(kOpen, pos + 1);
        }
    }
    return map;
}

void Loc::AcceptLoadedTranslationFile(std::string_view inLoaderText)
{
    _languageDictionary = ParseLoadedTranslationFile(inLoaderText);
    OfflineLoc::Dispose();
    Loaded(true);
}

// ---------------------------------------------------------------- lookup

std::string Loc::T(std::string_view inEnglish, std::string_view inStringIdOverride,
                   const std::vector<std::string>& inArgs)
{
    if (_language.empty() || _language == "en" || !IsSupported(_language))
        return std::string(inEnglish);
    return _T(inEnglish, inStringIdOverride, inArgs, nullptr);
}

std::string Loc::TU(std::string_view inEnglish, std::string_view inStringIdOverride,
                    const std::vector<std::string>& inArgs)
{
    return ToUpperInvariant(T(inEnglish, inStringIdOverride, inArgs));
}

std::string Loc::_T(std::string_view inEnglish, std::string_view inStringIdOverride,
                    const std::vector<std::string>& inArgs, const Dictionary* inDictionary)
{
    const Dictionary& dictionary = inDictionary ? *inDictionary : _languageDictionary;
    const std::string id =
        inStringIdOverride.empty() ? "IDS_" + ToUpperInvariant(inEnglish) : std::string(inStringIdOverride);
    const auto found = dictionary.find(id);
    if (found == dictionary.end())
    {
        Common::OutputAppendText("\n FAILED Loc::_T(" + id + ", " + std::string(inEnglish) + ")",
                                 Common::LOG_LOCALE | Common::LOG_GAME_ERROR);
        return "?????";
    }
    std::string text;
    text.reserve(found->second.size());
    const std::string& raw = found->second;
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n')
        {
            text += '\n';
            ++i;
        }
        else
        {
            text += raw[i];
        }
    }
    if (!inArgs.empty())
        text = CompleteMessage(text, inArgs);
    return text;
}

std::string Loc::CompleteMessage(std::string_view inText, const std::vector<std::string>& inArgs)
{
    std::string out;
    out.reserve(inText.size());
    std::size_t pos = 0;
    while (pos < inText.size())
    {
        // A block: "{", digits, ":", a hint without line feeds (as short as possible), "}".
        if (inText[pos] == '{')
        {
            const std::size_t digitsEnd = Run(inText, pos + 1, IsDigit);
            if (digitsEnd > pos + 1 && digitsEnd < inText.size() && inText[digitsEnd] == ':')
            {
                const std::size_t close = inText.find_first_of("}\n", digitsEnd + 1);
                if (close != std::string_view::npos && inText[close] == '}')
                {
                    const std::string_view digits = inText.substr(pos + 1, digitsEnd - pos - 1);
                    std::size_t index = 0;
                    bool inRange = digits.size() <= 9;
                    if (inRange)
                    {
                        for (const char c : digits)
                            index = index * 10 + static_cast<std::size_t>(c - '0');
                        inRange = index < inArgs.size();
                    }
                    // A block without its argument stays as written, so the caller still gets a whole text.
                    if (inRange)
                        out += inArgs[index];
                    else
                        out.append(inText.substr(pos, close + 1 - pos));
                    pos = close + 1;
                    continue;
                }
            }
        }
        out += inText[pos++];
    }
    return out;
}

std::string Loc::GrabTranslation(const Dictionary& inTranslatedDict, std::string_view inStringIdOverride,
                                 const std::vector<std::string>& inArgs)
{
    return _T({}, inStringIdOverride, inArgs, &inTranslatedDict);
}

void Loc::StoreOfflineTranslations(const Dictionary& inOfflineTranslations)
{
    _languageDictionary = inOfflineTranslations;
}

void Loc::ResetForTests(std::string_view inLanguage)
{
    _language = std::string(inLanguage);
    _loadedForGetterSetterOnly = false;
    _languageDictionary.clear();
    _languageUrlPrefix.clear();
    _processFileLoadOutcome = nullptr;
}

}  // namespace lib::locale
