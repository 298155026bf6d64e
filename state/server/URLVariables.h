#pragma once
// Form fields of a request and key/value pairs of a server reply.

#include "platform/HttpTransport.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Broken reply text or a misuse of a unique key; the reply handler turns it into a loud error.
class URLVariablesException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An ordered map from a key to its list of text values. Values are kept exactly as given: nothing is
// URL-decoded, trimmed or converted.
class URLVariables
{
public:
    using Values = std::vector<std::string>;
    using Entry = std::pair<std::string, Values>;

    URLVariables() = default;
    // Parses a reply text of pairs "key=value" joined by "&"; a pair without "=" throws.
    explicit URLVariables(const std::optional<std::string>& source);

    std::vector<Entry> data;

    void AddField(const std::string& key, const std::string& value);
    void setSingleValue(const std::string& key, const std::optional<std::string>& value);
    std::optional<std::string> getSingleValue(const std::string& key, bool inThrowExceptionIfMultipleValuesFound) const;
    bool tryGetSingleValue(const std::string& key, std::optional<std::string>& inResult) const;
    bool tryGetSingleIntValue(const std::string& key, int32_t& inResult) const;
    bool tryGetSingleBoolValue(const std::string& key, bool& inResult) const;
    std::optional<uint32_t> getSingleUintValue(const std::string& key,
                                               bool inThrowExceptionIfMultipleValuesFound) const;
    std::optional<int32_t> getSingleIntValue(const std::string& key, bool inThrowExceptionIfMultipleValuesFound) const;
    void setSingleUintValue(const std::string& key, std::optional<uint32_t> value,
                            bool inThrowExceptionIfMultipleValuesFound);
    const Values* getValues(const std::string& key, bool inThrowExceptionIfMultipleValuesFound) const;
    void setValues(const std::string& key, const Values& values);

    std::optional<uint32_t> seq() const;
    void seq(std::optional<uint32_t> value);
    std::optional<uint32_t> checkSeq() const;
    void checkSeq(std::optional<uint32_t> value);

    // The request form: one field per single value, key + "[]" per value of a multi-valued key.
    platform::Form wwwForm() const;

    // Debug text: "key => value\r\n" per single value, "key[] => value\r\n" per value of a list.
    std::string ToString() const;

    // Percent escapes and "+" decoded, for error texts only.
    static std::string UrlDecode(const std::string& text);

    // Strict decimal parses of a whole text.
    static std::optional<uint32_t> ParseUint32(const std::string& text);
    static std::optional<int32_t> ParseInt32(const std::string& text);

private:
    Entry* find(const std::string& key);
    const Entry* find(const std::string& key) const;
};

// Arguments of a reply event: "ServerResponse" + the command name, and the parsed reply.
struct ServerResponseEventArgs
{
    std::string eventName;
    URLVariables data;
};
