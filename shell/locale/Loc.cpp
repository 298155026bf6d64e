#include "shell/locale/Loc.h"

#include "foundation/Common.h"
#include "shell/locale/OfflineLoc.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lib::locale
{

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

void Loc::Initialise()
{
    if (_language.empty())
        DetermineLanguage();
    Common::OutputAppendText("Loc._language=" + _language, Common::LOG_LOCALE);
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
    // Once final, the texts stay final.
    if (inLoaded)
        _loadedForGetterSetterOnly = true;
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

// Tries to read one entry at `start`; on success gives the id, the text and the position after the entry.
bool MatchEntry(std::string_view text, std::size_t start, std::string& outId, std::string& outText, std::size_t& outEnd)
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
    std::size_t lineEnd = text.find('\n', textStart);
    if (lineEnd == std::string_view::npos)
        lineEnd = text.size();
    constexpr std::string_view kClose = "</source>";
    std::size_t candidate = text.rfind(kClose, lineEnd >= kClose.size() ? lineEnd - kClose.size() : 0);
    while (candidate != std::string_view::npos && candidate >= textStart && candidate + kClose.size() <= lineEnd)
    {
        std::size_t after = candidate + kClose.size();
        const std::size_t trailEnd = Run(text, after, IsSpace);
        if (trailEnd > after)
        {
            after = trailEnd;
            if (Literal(text, after, "</trans-unit>"))
            {
                outId = std::string(id);
                outText = std::string(text.substr(textStart, candidate - textStart));
                outEnd = after;
                return true;
            }
        }
        if (candidate == 0)
            break;
        candidate = text.rfind(kClose, candidate - 1);
    }
    return false;
}

}  // namespace

Loc::Dictionary Loc::ParseLoadedTranslationFile(std::string_view inLoaderText)
{
    Dictionary map;
    constexpr std::string_view kOpen = "<trans-unit id=\"";
    std::size_t pos = inLoaderText.find(kOpen);
    while (pos != std::string_view::npos)
    {
        std::string id;
        std::string text;
        std::size_t end = 0;
        if (MatchEntry(inLoaderText, pos, id, text, end))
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
}

}  // namespace lib::locale
