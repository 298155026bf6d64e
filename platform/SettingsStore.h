#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform
{

// The device's key-value settings store: integers, floats and texts under text keys. Changes live in
// memory until Save(), which replaces the file atomically. A file that cannot be read back as a whole
// (damaged, truncated, from another program) is reported through LoadError(), renamed to its name with
// ".damaged" appended, and read as empty.
class SettingsStore
{
public:
    // A store kept only in memory: Save() succeeds and writes nothing.
    SettingsStore();
    // Loads the store from inFile when it exists.
    explicit SettingsStore(std::filesystem::path inFile);

    // The default file of the persistent data folder.
    static std::filesystem::path DefaultFile();

    bool HasKey(std::string_view inKey) const;
    // A key that is absent or holds another type gives the default value.
    int GetInt(std::string_view inKey, int inDefault = 0) const;
    float GetFloat(std::string_view inKey, float inDefault = 0.0f) const;
    std::string GetString(std::string_view inKey, std::string_view inDefault = {}) const;

    void SetInt(std::string_view inKey, int inValue);
    void SetFloat(std::string_view inKey, float inValue);
    void SetString(std::string_view inKey, std::string_view inValue);
    void DeleteKey(std::string_view inKey);
    void DeleteAll();

    // Writes the file (creating its folder); false when it could not be written.
    bool Save();
    // Reads the file again, dropping unsaved changes.
    void Reload();

    const std::filesystem::path& File() const { return _file; }
    // Empty when the last load found a sound file or no file; otherwise why the file was discarded.
    const std::string& LoadError() const { return _loadError; }
    // Why the last load discarded the file, without its path (for error reports), the first time it is
    // asked after that load; none afterwards and after a sound load.
    std::optional<std::string> TakeLoadErrorToReport();
    bool HasUnsavedChanges() const { return _dirty; }

    // The file's text form of the current content, and its parser (exposed for the tests).
    std::string Serialise() const;

private:
    using Value = std::variant<int, float, std::string>;

    void Load();

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    std::string _loadError;
    std::string _loadErrorReason;
    bool _loadErrorReported = false;
    bool _dirty = false;
};

}  // namespace platform
