#pragma once
// A deep link: two-letter codes naming a stack of screens, bottom first, and at most one popup (a code
// with an upper-case letter). The server's interstitial stores one; it is replayed once after start-up.

#include <optional>
#include <string>

class StackProcessor
{
public:
    static constexpr float DELAY_TIMEOUT = 20.0f;

    // Stores the link only when none waits; a later one is dropped.
    static void ScreenStack(const std::string& inLink);
    static const std::optional<std::string>& ScreenStack() { return _screenStack; }
    // The registered name for a code; none for an unknown code.
    static std::optional<std::string> ProcessAcronym(const std::string& inString);
    // Replays and clears the stored link.
    static void TryProcessScreenStack();

private:
    static inline std::optional<std::string> _screenStack;
};
