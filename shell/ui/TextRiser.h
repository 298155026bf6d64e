#pragma once
// Texts that rise and fade on screen, one after another.

#include <string>
#include <vector>

class TextRiser
{
public:
    // Queued behind a text already showing.
    static void Display(const std::string& inText) { _texts.push_back(inText); }
    static void DestroyAll() {}
    // Every text displayed so far, oldest first.
    static const std::vector<std::string>& Displayed() { return _texts; }
    static void ClearDisplayed() { _texts.clear(); }

private:
    static inline std::vector<std::string> _texts;
};
