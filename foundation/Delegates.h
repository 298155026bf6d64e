#pragma once
// The callback types that services, timers and the server client are handed.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace lib::utils
{

// A call without arguments or result; an empty one is "none".
using BasicCallback = std::function<void()>;

// (message, silent): where a service reports a problem.
using HandleErrorDelegate = std::function<void(const std::string& inMessage, bool inSilent)>;

// (text, channel mask): a log sink with the signature of Common::OutputAppendText.
using OutputAppendTextDelegate = std::function<void(const std::string& inValue, std::uint32_t inLogChannel)>;

// Combines two callbacks into one that runs them in order; an empty side is skipped.
inline BasicCallback Combine(BasicCallback inFirst, BasicCallback inSecond)
{
    if (!inFirst)
        return inSecond;
    if (!inSecond)
        return inFirst;
    return [a = std::move(inFirst), b = std::move(inSecond)]()
    {
        a();
        b();
    };
}

}  // namespace lib::utils
