#pragma once
// Regular expressions over text that comes from outside (server pages and posts). They run on RE2, whose
// matching time is linear in the text and which never recurses per character, so a hostile or merely
// long text cannot stall the frame or overflow the stack the way a backtracking engine can.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2
{
class RE2;
}

namespace lib::utils
{

class TextPattern
{
public:
    struct Options
    {
        bool caseInsensitive = false;
        // "." also matches line breaks.
        bool dotMatchesLineBreaks = false;
    };

    TextPattern(std::string_view inPattern, Options inOptions);
    ~TextPattern();
    TextPattern(TextPattern&&) noexcept;
    TextPattern& operator=(TextPattern&&) noexcept;

    // False when the pattern did not compile; such a pattern matches nothing.
    bool Ok() const;
    const std::string& Error() const { return _error; }
    int GroupCount() const;

    // The first match anywhere in the text: outGroups holds the pattern's groups (1 to GroupCount()),
    // an unmatched group as an empty text.
    bool Search(std::string_view inText, std::vector<std::string>& outGroups) const;
    // Every match in turn, left to right and without overlaps, as Search gives it; an empty match moves
    // on by one character.
    void ForEachMatch(std::string_view inText,
                      const std::function<void(const std::vector<std::string>&)>& inEach) const;

private:
    std::unique_ptr<re2::RE2> _re;
    std::string _error;
};

}  // namespace lib::utils
