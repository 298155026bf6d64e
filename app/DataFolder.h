#pragma once
// The game executable's persistent data folder and the settings store in it. A run that cannot keep its
// settings would be a new player on the server every time, so the folder is checked before anything
// else, and every failure to read or write the settings is told on the console.

#include <filesystem>
#include <optional>
#include <string>

// Makes the folder (with its parents) and writes and removes a file in it; none when that worked, else
// the line to print, naming the folder and the reason.
std::optional<std::string> PrepareDataFolder(const std::filesystem::path& inFolder);
// Reads the settings store; the warning to print when its file was damaged and set aside.
std::optional<std::string> LoadSettingsWarning();
// Saves the settings store; the line to print when it could not be written.
std::optional<std::string> SaveSettingsFailure();
