#pragma once
// The messages the game root reported, loud or silent, in order; the pond fixtures check them.

#include "shell/GameClass.h"

#include <string>
#include <vector>

namespace test_support
{

inline std::vector<std::string> ReportedMessages(const GameClass& inGame, bool inSilent)
{
    std::vector<std::string> out;
    for (const auto& report : inGame.ReportedErrors())
        if (report.silent == inSilent)
            out.push_back(report.message);
    return out;
}

}  // namespace test_support
