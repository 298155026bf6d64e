/*
 * Picks the scripted outcome for a fake service's call and logs the call as text, which can be
 * counted later.
 */
#include "platform/sdk/Script.h"

namespace platform
{

Outcome Script::Take(std::string_view inOperation, std::string_view inArguments)
{
    std::string line(inOperation);
    if (!inArguments.empty())
        line.append(" ").append(inArguments);
    // Logged before the outcome is chosen, so a call that throws still counts.
    _calls.push_back(std::move(line));

    Outcome outcome;
    // A used-up queue stays in the map, so it must be tested for empty before front().
    if (auto once = _once.find(inOperation); once != _once.end() && !once->second.empty())
    {
        outcome = std::move(once->second.front());
        once->second.erase(once->second.begin());
    }
    else if (auto always = _always.find(inOperation); always != _always.end())
        outcome = always->second;
    if (outcome.kind == Outcome::Kind::Throw)
        throw SdkError(outcome.text);
    return outcome;
}

std::size_t Script::Count(std::string_view inOperation) const
{
    std::size_t count = 0;
    // Counting "Show" takes "Show" and "Show x" but not "ShowAppRequest".
    for (const auto& call : _calls)
        if (call.compare(0, inOperation.size(), inOperation) == 0 &&
            (call.size() == inOperation.size() || call[inOperation.size()] == ' '))
            ++count;
    return count;
}

}  // namespace platform
