#include "state/PondSessionClass.h"

#include <cmath>

#include "shell/GameClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"

PondSessionClass::PondSessionClass(GeneticsClass* inGenetics) : _genetics(inGenetics)
{
    if (_genetics)
    {
        _fishDataAtStartOfSession = _genetics->ToFullString();
        _startingXp = _genetics->Xp();
        _countTowardsPortal = !(_genetics->Gems() && _genetics->Gems()->PortalOpened());
    }
    _clientStartTime = GameClass::Obj ? GameClass::Obj->ServerTimeAtGameStart() : 0;
    _start = NowInMilliseconds();
}

int32_t PondSessionClass::NowInMilliseconds()
{
    const float seconds = GameClass::Obj ? GameClass::Obj->ElapsedTimeInSecondsSinceGameStart() : 0.0f;
    const float ms = seconds * 1000.0f;
    return RecordText::SaturatingToInt32(std::nearbyint(ms));
}

void PondSessionClass::AddAction(const std::string& inAction)
{
    static const std::string craft = "CRAFT|";
    if (!_actions.empty() && inAction.rfind(craft, 0) == 0)
    {
        std::string& last = _actions.back();
        const size_t caret = last.find('^');
        if (last.substr(0, caret) == inAction)
        {
            if (caret == std::string::npos)
            {
                last += "^2";
            }
            else
            {
                int32_t n = 0;
                RecordText::TryParseInt32(last.substr(caret + 1), n);
                last = last.substr(0, caret) + "^" + std::to_string(n + 1);
            }
            return;
        }
    }
    _actions.push_back(inAction);
}

void PondSessionClass::Stop()
{
    _end = NowInMilliseconds();
}

std::string PondSessionClass::SessionId() const
{
    return std::to_string(_clientStartTime) + "^" + std::to_string(_start);
}
