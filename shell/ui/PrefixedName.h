#pragma once
// Scene objects that register by name carry a fixed prefix ("Screen_", "Popup_") before their key.

#include <optional>
#include <string>
#include <string_view>

// The key after the prefix; none, with a silent error naming the registry, when the name lacks the prefix
// or has nothing after it.
std::optional<std::string> KeyAfterPrefix(const std::string& inObjectName, std::string_view inPrefix,
                                          std::string_view inRegistry);
