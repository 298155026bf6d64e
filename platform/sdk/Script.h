#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// What a vendor service throws when its call fails at once (the fakes' scripted throw).
class SdkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// How a fake service answers one call.
struct Outcome
{
    enum class Kind
    {
        Success,
        Failure,
        Cancel,
        Throw,  // the call itself throws an SdkError with the text
        None,   // no answer ever comes
    };
    Kind kind = Kind::Success;
    // The answer arrives in this many pumps of the answer queue (1: the next frame).
    int afterPumps = 1;
    // The failure's or the exception's text.
    std::string text;

    static Outcome Success(int inAfterPumps = 1) { return {Kind::Success, inAfterPumps, {}}; }
    static Outcome Failure(std::string inText = "failed", int inAfterPumps = 1)
    {
        return {Kind::Failure, inAfterPumps, std::move(inText)};
    }
    static Outcome Cancel(int inAfterPumps = 1) { return {Kind::Cancel, inAfterPumps, {}}; }
    static Outcome Throw(std::string inText = "thrown") { return {Kind::Throw, 0, std::move(inText)}; }
    static Outcome None() { return {Kind::None, 0, {}}; }
};

// The outcomes a test has set per operation: each call takes the next one set for its operation, then
// the operation's lasting outcome, else success on the next pump. Every call is recorded as a line of
// text ("Operation arg1 arg2").
class Script
{
public:
    // The next call of inOperation gets inOutcome (queued behind outcomes set before).
    void Once(std::string inOperation, Outcome inOutcome)
    {
        _once[std::move(inOperation)].push_back(std::move(inOutcome));
    }
    // Every call of inOperation gets inOutcome once the queued ones are used up.
    void Always(std::string inOperation, Outcome inOutcome) { _always[std::move(inOperation)] = std::move(inOutcome); }

    // Records the call and gives its outcome; a Throw outcome throws here.
    Outcome Take(std::string_view inOperation, std::string_view inArguments = {});

    const std::vector<std::string>& Calls() const { return _calls; }
    // How many calls of inOperation were made.
    std::size_t Count(std::string_view inOperation) const;
    void ClearCalls() { _calls.clear(); }

private:
    std::map<std::string, std::vector<Outcome>, std::less<>> _once;
    std::map<std::string, Outcome, std::less<>> _always;
    std::vector<std::string> _calls;
};

}  // namespace platform
