/*
 * Compiles a pattern once with RE2 and copies out the groups of its matches. MatchFrom fills views
 * into the caller's text, and CopyGroups turns them into strings of their own. Both public
 * searches check Ok first, so a pattern that failed to compile, or was moved from, reports no
 * match.
 */
#include "foundation/TextPattern.h"

#include <re2/re2.h>

namespace lib::utils
{

TextPattern::TextPattern(std::string_view inPattern, Options inOptions)
{
    RE2::Options options;
    options.set_case_sensitive(!inOptions.caseInsensitive);
    options.set_dot_nl(inOptions.dotMatchesLineBreaks);
    options.set_log_errors(false);
    _re = std::make_unique<RE2>(re2::StringPiece(inPattern.data(), inPattern.size()), options);
    if (!_re->ok())
        _error = _re->error();
}

// Defined here, where RE2 is a complete type, because the unique_ptr has to delete it.
TextPattern::~TextPattern() = default;
TextPattern::TextPattern(TextPattern&&) noexcept = default;
TextPattern& TextPattern::operator=(TextPattern&&) noexcept = default;

bool TextPattern::Ok() const
{
    return _re && _re->ok();
}

int TextPattern::GroupCount() const
{
    return Ok() ? _re->NumberOfCapturingGroups() : 0;
}

namespace
{
// Matches from inStart on; outWhole[0] is the whole match, then the groups.
bool MatchFrom(const RE2& inRe, std::string_view inText, size_t inStart, std::vector<re2::StringPiece>& outWhole)
{
    // The whole text goes in with an offset, so anchors and word boundaries still see what
    // precedes inStart.
    const re2::StringPiece text(inText.data(), inText.size());
    return inRe.Match(text, inStart, text.size(), RE2::UNANCHORED, outWhole.data(), static_cast<int>(outWhole.size()));
}

void CopyGroups(const std::vector<re2::StringPiece>& inWhole, std::vector<std::string>& outGroups)
{
    outGroups.resize(inWhole.size() - 1);
    for (size_t i = 1; i < inWhole.size(); ++i)
        outGroups[i - 1].assign(inWhole[i].data() ? inWhole[i].data() : "", inWhole[i].size());
}
}  // namespace

bool TextPattern::Search(std::string_view inText, std::vector<std::string>& outGroups) const
{
    outGroups.clear();
    if (!Ok())
        return false;
    std::vector<re2::StringPiece> whole(static_cast<size_t>(GroupCount()) + 1);
    if (!MatchFrom(*_re, inText, 0, whole))
        return false;
    CopyGroups(whole, outGroups);
    return true;
}

void TextPattern::ForEachMatch(std::string_view inText,
                               const std::function<void(const std::vector<std::string>&)>& inEach) const
{
    if (!Ok())
        return;
    std::vector<re2::StringPiece> whole(static_cast<size_t>(GroupCount()) + 1);
    // Refilled for each match, so a handler must copy what it wants to keep.
    std::vector<std::string> groups;
    size_t start = 0;
    while (start <= inText.size() && MatchFrom(*_re, inText, start, whole))
    {
        CopyGroups(whole, groups);
        inEach(groups);
        const size_t end = static_cast<size_t>(whole[0].data() - inText.data()) + whole[0].size();
        // Without the extra step an empty match would repeat for ever. For "a*" on "ba" the starts
        // are 0, 1, 2 and then 3, which ends the loop.
        start = whole[0].empty() ? end + 1 : end;
    }
}

}  // namespace lib::utils
