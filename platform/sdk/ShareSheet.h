#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform
{

// The system's share sheet for one picture file and one text.
class ShareSheet
{
public:
    enum class Result
    {
        Shared,
        Cancelled,
        Failed,
    };
    virtual ~ShareSheet() = default;
    // Opens the sheet; how it ended arrives through the answer queue (an empty answer is allowed).
    virtual void Share(const std::filesystem::path& inPicture, const std::string& inText,
                       std::function<void(Result)> inAnswer = {}) = 0;
};

}  // namespace platform
