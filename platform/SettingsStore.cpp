/*
 * Holds typed values in an ordered map and converts them to a line-based text file and back.
 * Setters and deletions touch only the map and the dirty flag; Save() writes the text built by
 * Serialise(). Load() checks the first line, the entry count and the checksum before it parses a
 * single entry, and one bad entry discards them all. Serialise() and Load() spell out the same
 * format separately, so a change to one needs the same change in the other.
 */
#include "platform/SettingsStore.h"

#include "platform/Folders.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform
{
namespace
{

// File format, one entry a line: a type letter (i, f, s), a tab, the escaped key, a tab, the escaped
// value. The first line names the format; the last line holds the entry count and a checksum of the
// lines before it, so a truncated or edited file is detected as a whole.
constexpr std::string_view kHeader = "kelpo-settings 1";

// Tabs and line breaks separate fields and lines, so they may not appear raw inside a key or
// value. The backslash is escaped as well; otherwise a text holding a backslash followed by the
// letter n would come back as a line break.
std::string Escape(std::string_view inText)
{
    std::string out;
    out.reserve(inText.size());
    for (char c : inText)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses Escape(). On false, outText holds only the part decoded so far and must not be used.
bool Unescape(std::string_view inText, std::string& outText)
{
    outText.clear();
    for (std::size_t i = 0; i < inText.size(); ++i)
    {
        char c = inText[i];
        if (c != '\\')
        {
            outText += c;
            continue;
        }
        // Moves on to the character after the backslash; a backslash that ends the text has none
        // and is an error.
        if (++i == inText.size())
            return false;
        switch (inText[i])
        {
        case '\\':
            outText += '\\';
            break;
        case 't':
            outText += '\t';
            break;
        case 'n':
            outText += '\n';
            break;
        case 'r':
            outText += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

std::uint64_t Checksum(std::string_view inText)
{
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Bytes are taken as unsigned: a signed char of 0x80 or above would be sign-extended and
    // change the upper bits of the hash too, giving different checksums on different platforms.
    for (unsigned char c : inText)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// std::to_chars ignores the locale, so the decimal sign is a point everywhere and ParseNumber()
// reads the same float back, for example 0.1 for 0.1f.
std::string FloatText(float inValue)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, inValue);  // shortest exact form
    return std::string(buffer, result.ptr);
}

template <typename T>
bool ParseNumber(std::string_view inText, T& outValue)
{
    if (inText.empty())
        return false;
    auto result = std::from_chars(inText.data(), inText.data() + inText.size(), outValue);
    // The number must use up the whole text: "12x" parses as 12 but stops at the x and is refused,
    // as is a value out of the type's range.
    return result.ec == std::errc() && result.ptr == inText.data() + inText.size();
}

// The lines are views into inText, which must outlive them. A closing line break adds no empty
// line: "a" and "b", each followed by a break, give two lines.
std::vector<std::string_view> SplitLines(std::string_view inText)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < inText.size())
    {
        std::size_t end = inText.find('\n', start);
        if (end == std::string_view::npos)
        {
            lines.push_back(inText.substr(start));
            break;
        }
        lines.push_back(inText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(std::filesystem::path inFile) : _file(std::move(inFile))
{
    Load();
}

std::filesystem::path SettingsStore::DefaultFile()
{
    return Folders::PersistentDataPath() / "settings.txt";
}

// The map's transparent comparator lets this and the getters search by string_view without
// building a string.
bool SettingsStore::HasKey(std::string_view inKey) const
{
    return _values.find(inKey) != _values.end();
}

int SettingsStore::GetInt(std::string_view inKey, int inDefault) const
{
    auto it = _values.find(inKey);
    if (it == _values.end())
        return inDefault;
    if (const int* value = std::get_if<int>(&it->second))
        return *value;
    return inDefault;
}

float SettingsStore::GetFloat(std::string_view inKey, float inDefault) const
{
    auto it = _values.find(inKey);
    if (it == _values.end())
        return inDefault;
    if (const float* value = std::get_if<float>(&it->second))
        return *value;
    return inDefault;
}

std::string SettingsStore::GetString(std::string_view inKey, std::string_view inDefault) const
{
    auto it = _values.find(inKey);
    if (it != _values.end())
    {
        if (const std::string* value = std::get_if<std::string>(&it->second))
            return *value;
    }
    return std::string(inDefault);
}

// Replaces the type along with the value: after SetInt() on a key that held a text, GetString()
// gives its default. The store counts as changed even when the value is the same.
void SettingsStore::SetInt(std::string_view inKey, int inValue)
{
    _values.insert_or_assign(std::string(inKey), Value(inValue));
    _dirty = true;
}

void SettingsStore::SetFloat(std::string_view inKey, float inValue)
{
    _values.insert_or_assign(std::string(inKey), Value(inValue));
    _dirty = true;
}

void SettingsStore::SetString(std::string_view inKey, std::string_view inValue)
{
    _values.insert_or_assign(std::string(inKey), Value(std::string(inValue)));
    _dirty = true;
}

void SettingsStore::DeleteKey(std::string_view inKey)
{
    auto it = _values.find(inKey);
    if (it == _values.end())
        return;
    _values.erase(it);
    _dirty = true;
}

void SettingsStore::DeleteAll()
{
    if (_values.empty())
        return;
    _values.clear();
    _dirty = true;
}

// Entries follow the map's key order, so equal content gives equal text whatever the order of the
// calls that set it.
std::string SettingsStore::Serialise() const
{
    std::string body;
    body += kHeader;
    body += '\n';
    for (const auto& [key, value] : _values)
    {
        if (const int* i = std::get_if<int>(&value))
        {
            body += "i\t" + Escape(key) + '\t' + std::to_string(*i);
        }
        else if (const float* f = std::get_if<float>(&value))
        {
            body += "f\t" + Escape(key) + '\t' + FloatText(*f);
        }
        else
        {
            body += "s\t" + Escape(key) + '\t' + Escape(std::get<std::string>(value));
        }
        body += '\n';
    }
    // The checksum covers the header and the entry lines with their line breaks, but not this
    // trailer. With two entries it reads "end 2 " and 16 hex digits.
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %016llx\n", _values.size(),
                  static_cast<unsigned long long>(Checksum(body)));
    return body + trailer;
}

bool SettingsStore::Save()
{
    if (_file.empty())
    {
        _dirty = false;
        return true;
    }
    if (_file.has_parent_path() && !Files::CreateFolder(_file.parent_path()))
        return false;
    // A failed write leaves the dirty flag set, so the changes still count as unsaved and Save()
    // can be called again.
    if (!Files::WriteAtomic(_file, Serialise()))
        return false;
    _dirty = false;
    return true;
}

void SettingsStore::Reload()
{
    // Load() only adds entries and returns early when there is no file, so old values must go
    // first. A memory-only store ends up empty.
    _values.clear();
    Load();
}

std::optional<std::string> SettingsStore::TakeLoadErrorToReport()
{
    if (_loadErrorReason.empty() || _loadErrorReported)
        return std::nullopt;
    _loadErrorReported = true;
    return _loadErrorReason;
}

void SettingsStore::Load()
{
    _loadError.clear();
    _loadErrorReason.clear();
    _loadErrorReported = false;
    _dirty = false;
    if (_file.empty() || !Files::Exists(_file))
        return;
    auto text = Files::ReadText(_file);
    // Also drops the entries parsed before the error, so a damaged file never leaves a half-filled
    // store.
    auto fail = [this](std::string inWhy)
    {
        _values.clear();
        _loadErrorReason = "settings file discarded: " + inWhy;
        // The damaged file stays beside the new one: what it held (the device's identity) can be
        // recovered by hand, and the next save does not overwrite it.
        std::filesystem::path kept = _file;
        kept += ".damaged";
        // With an error code the rename does not throw; its failure only changes the message
        // below.
        std::error_code ec;
        std::filesystem::rename(_file, kept, ec);
        _loadError = "settings file " + _file.string() + " is damaged (" + std::move(inWhy) + "): ";
        _loadError +=
            ec ? "starting with empty settings (it could not be kept as " + kept.string() + ": " + ec.message() + ")"
               : "kept it as " + kept.string() + " and started with empty settings";
    };
    if (!text)
        return fail("it cannot be read");
    std::string_view all = *text;
    if (all.empty() || all.back() != '\n')
        return fail("it is truncated");
    auto lines = SplitLines(all);
    // Even an empty store has a header and a trailer. The minimum of two also keeps the entry
    // count below from wrapping under zero.
    if (lines.size() < 2 || lines.front() != kHeader)
        return fail("unknown format");
    std::string_view trailer = lines.back();
    // Leaves out the trailer and its line break. An empty store has 40 bytes: 40 - 22 - 1 = 17,
    // which is the 16-character header and its break.
    std::size_t bodyLength = all.size() - trailer.size() - 1;
    char expected[64];
    std::snprintf(expected, sizeof expected, "end %zu %016llx", lines.size() - 2,
                  static_cast<unsigned long long>(Checksum(all.substr(0, bodyLength))));
    if (trailer != expected)
        return fail("its checksum does not match");
    // Visits only the lines between header and trailer. The index starts at zero, hence the n + 1
    // in the messages.
    for (std::size_t n = 1; n + 1 < lines.size(); ++n)
    {
        std::string_view line = lines[n];
        std::size_t tab1 = line.find('\t');
        std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // The type is one letter, so the first tab must be at index 1. In an entry of i, tab,
        // volume, tab, 7 the second tab is at 8: the key is the 6 characters from 2, the value
        // starts at 9.
        if (tab1 != 1 || tab2 == std::string_view::npos)
            return fail("malformed line " + std::to_string(n + 1));
        std::string key;
        std::string valueText;
        if (!Unescape(line.substr(2, tab2 - 2), key) || !Unescape(line.substr(tab2 + 1), valueText))
        {
            return fail("bad escape on line " + std::to_string(n + 1));
        }
        Value value;
        if (line[0] == 'i')
        {
            int i = 0;
            if (!ParseNumber(std::string_view(valueText), i))
                return fail("bad integer on line " + std::to_string(n + 1));
            value = i;
        }
        else if (line[0] == 'f')
        {
            float f = 0.0f;
            if (!ParseNumber(std::string_view(valueText), f))
                return fail("bad float on line " + std::to_string(n + 1));
            value = f;
        }
        else if (line[0] == 's')
        {
            value = std::move(valueText);
        }
        else
        {
            return fail("unknown type on line " + std::to_string(n + 1));
        }
        _values.insert_or_assign(std::move(key), std::move(value));
    }
}

}  // namespace platform
