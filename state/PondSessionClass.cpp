/*
 * Records what happens during one stretch of play and writes it out as JSON. The constructor fixes
 * the start time and copies the koi's text, then Eat, AddAction and OpenTreasure collect events
 * until Stop sets the end time. The koi is held weakly and locked at each use, so the code has a
 * branch for a koi that is gone. Times are milliseconds since the game start, kept beside the
 * server time of that start. The JSON is assembled by hand with a fixed key order, and fromJSON
 * rebuilds a session without a koi.
 */
#include "state/PondSessionClass.h"

#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

using lib::utils::Common;

PondSessionClass::PondSessionClass(const std::shared_ptr<GeneticsClass>& inGenetics) : _genetics(inGenetics)
{
    if (inGenetics)
    {
        // Taken as text now because the koi goes on changing during play; the JSON later sends
        // this snapshot, not the current state.
        _fishDataAtStartOfSession = inGenetics->ToFullString();
        _startingXp = inGenetics->Xp();
        // Decided once here. A portal opened during the session does not change the flag, so the
        // rest of that session still counts.
        _countTowardsPortal = !(inGenetics->Gems() && inGenetics->Gems()->PortalOpened());
    }
    _clientStartTime = GameClass::Obj ? GameClass::Obj->ServerTimeAtGameStart() : 0;
    _start = NowInMilliseconds();
    // The game may move the start on so that sessions keep distinct ids, since SessionId is built
    // from these two times.
    if (GameClass::Obj)
        _start = GameClass::Obj->NewSessionStart(_clientStartTime, _start);
}

int32_t PondSessionClass::NowInMilliseconds()
{
    const float seconds = GameClass::Obj ? GameClass::Obj->ElapsedTimeInSecondsSinceGameStart() : 0.0f;
    const float ms = seconds * 1000.0f;
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4. The result is limited to the int32 range, as converting a larger float directly would be
    // undefined.
    return RecordText::SaturatingToInt32(std::nearbyint(ms));
}

void PondSessionClass::AddAction(const std::string& inAction)
{
    static const std::string craft = "CRAFT|";
    // Other kinds of action are appended even when they repeat.
    if (!_actions.empty() && inAction.rfind(craft, 0) == 0)
    {
        std::string& last = _actions.back();
        const size_t caret = last.find('^');
        // Without a caret, substr takes the whole text. A first "CRAFT|3" is stored as it is, a
        // second makes it "CRAFT|3^2" and a third "CRAFT|3^3". Only the last action is compared,
        // so any other action in between starts a new entry and the order of play is kept.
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

void PondSessionClass::OpenTreasure(int32_t inFid, int32_t inSeed, int32_t inTreasureType)
{
    // -1 means no treasure has been opened yet.
    if (_openActionIndex != -1)
    {
        GameClass::HandleError("Shouldn't have more than one OPEN_TREASURE action in the same session **ever**", false);
        return;
    }
    const int32_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
    _actions.push_back("OPEN_TREASURE|" + std::to_string(inFid) + "^" + std::to_string(inSeed) + "^" +
                       std::to_string(inTreasureType) + "^" + std::to_string(now));
    // The index stays valid because actions are only appended or edited in place, never removed or
    // reordered.
    _openActionIndex = static_cast<int32_t>(_actions.size()) - 1;
}

void PondSessionClass::Eat(int32_t inType)
{
    bool found = false;
    for (FoodClass& food : _food)
    {
        if (food.Type == inType)
        {
            ++food.Count;
            found = true;
            break;
        }
    }
    // The prey is counted before the portal checks below, so a session without a koi still records
    // its food.
    if (!found)
        _food.push_back(FoodClass{inType, 1});

    const std::shared_ptr<GeneticsClass> koi = _genetics.lock();
    if (!_countTowardsPortal || !koi || !koi->Gems())
        return;
    bool firstInRow = false;
    int32_t rowIndex = -1;
    // Starts below zero so that the hint is skipped unless OnPreyEaten reports an amount.
    int32_t accumulated = -1;
    koi->Gems()->OnPreyEaten(inType, firstInRow, rowIndex, accumulated);
    if (accumulated >= 0 && PondClass::Obj && ScreenPondClass::Obj)
        if (ScreenPondHeaderClass* header = ScreenPondClass::Obj->header())
            header->UpdatePreyHint(inType, accumulated, rowIndex, firstInRow, true);
}

void PondSessionClass::Stop()
{
    // The start may lie past now (moved on to keep the ids apart); the end never comes before it.
    _end = std::max(NowInMilliseconds(), _start);
    if (const std::shared_ptr<GeneticsClass> koi = _genetics.lock())
        Common::OutputAppendText("\n Closing Session: starting Xp = " + std::to_string(_startingXp) +
                                     ", ending Xp = " + std::to_string(koi->Xp()),
                                 Common::LOG_GAME_DATA);
    else
        Common::OutputAppendText("\n Closing Session: with no Genetics, and " + std::to_string(_actions.size()) +
                                     " actions.",
                                 Common::LOG_GAME_DATA);
    // Leaves out just the detailed log; the end time is already set.
    if (_food.empty())
        return;
    Common::OutputAppendText("\n " + std::to_string(_clientStartTime) + "|" + std::to_string(_start) + "|" +
                                 std::to_string(_end) + "|" + std::to_string(_food.size()),
                             Common::LOG_GAME_DATA);
    for (const FoodClass& food : _food)
        Common::OutputAppendText("\n " + std::to_string(food.Type) + " x" + std::to_string(food.Count),
                                 Common::LOG_GAME_DATA);
    Common::OutputAppendText("\n " + _fishDataAtStartOfSession, Common::LOG_GAME_DATA);
}

std::string PondSessionClass::SessionId() const
{
    // The '^' separates the server time of the game start from the session's own start within it.
    return std::to_string(_clientStartTime) + "^" + std::to_string(_start);
}

std::string PondSessionClass::EscapeJSONText(const std::string& inText)
{
    std::string out;
    out.reserve(inText.size());
    for (const char c : inText)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative and wrongly count as control characters. As it is, they pass through
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buffer;
            }
            else
            {
                out += c;
            }
        }
    }
    return out;
}

std::string PondSessionClass::FoodClass::toJSON(const std::vector<FoodClass>& data)
{
    std::string out = "[";
    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i > 0)
            out += ",";
        out += "{\"Count\":" + std::to_string(data[i].Count) + ",\"Type\":" + std::to_string(data[i].Type) + "}";
    }
    return out + "]";
}

std::string PondSessionClass::toJSON()
{
    std::string actions = "[";
    for (size_t i = 0; i < _actions.size(); ++i)
    {
        if (i > 0)
            actions += ",";
        actions += "\"" + EscapeJSONText(_actions[i]) + "\"";
    }
    actions += "]";
    // The boost seconds are read when the JSON is written, unlike the koi's text from the start,
    // and are sent as 0 if the koi has been released.
    const std::shared_ptr<GeneticsClass> koi = _genetics.lock();
    const uint32_t agility = koi ? koi->GetBoostSeconds(GeneticsClass::eAgility) : 0;
    const uint32_t speed = koi ? koi->GetBoostSeconds(GeneticsClass::eSpeed) : 0;
    return "{\"class PondSessionClass\":{\"clientStart\":" + std::to_string(_clientStartTime) +
           ",\"start\":" + std::to_string(_start) + ",\"end\":" + std::to_string(_end) +
           ",\"food\":" + FoodClass::toJSON(_food) + ",\"actions\":" + actions + ",\"fish\":\"" +
           EscapeJSONText(_fishDataAtStartOfSession) +
           "\",\"countTowardsPortal\":" + (_countTowardsPortal ? "true" : "false") +
           ",\"aBoost\":" + std::to_string(agility) + ",\"sBoost\":" + std::to_string(speed) + "}}";
}

std::string PondSessionClass::toJSON(const std::vector<std::shared_ptr<PondSessionClass>>& data)
{
    std::string out = "[";
    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i > 0)
            out += ",";
        // Entries are dereferenced without a test, so the list must hold no null pointers.
        out += data[i]->toJSON();
    }
    return out + "]";
}

std::shared_ptr<PondSessionClass> PondSessionClass::fromJSON(const std::string& s)
{
    // Broken text throws (nlohmann's parse and type errors); nothing in the game reads sessions back.
    const auto parsed = nlohmann::ordered_json::parse(s);
    // Accepts the object with or without the outer "class PondSessionClass" key that toJSON
    // writes.
    const auto& fields = parsed.contains("class PondSessionClass") ? parsed.at("class PondSessionClass") : parsed;
    // A number that does not fit its field is refused, never converted out of range.
    const auto int32At = [](const JSONNode& inNode, const char* inKey)
    {
        return static_cast<int32_t>(RecordText::WholeAt(&inNode, inKey, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    // Built without a koi, so the constructor's own times are placeholders replaced just below.
    // Writing this session out again gives 0 for both boosts, as they are read from a koi.
    auto session = std::make_shared<PondSessionClass>(nullptr);
    session->_clientStartTime = int32At(fields, "clientStart");
    session->_start = int32At(fields, "start");
    session->_end = int32At(fields, "end");
    // A missing text or flag falls back to an empty string or false, and missing lists stay empty.
    session->_fishDataAtStartOfSession = fields.value("fish", std::string());
    session->_countTowardsPortal = fields.value("countTowardsPortal", false);
    if (fields.contains("food"))
        for (const auto& food : fields.at("food"))
            session->_food.push_back(FoodClass{int32At(food, "Type"), int32At(food, "Count")});
    if (fields.contains("actions"))
        for (const auto& action : fields.at("actions"))
        {
            session->_actions.push_back(action.get<std::string>());
            // The JSON has no field for the opening's index, so it is found again from the prefix;
            // the first match wins.
            if (session->_actions.back().rfind("OPEN_TREASURE|", 0) == 0 && session->_openActionIndex == -1)
                session->_openActionIndex = static_cast<int32_t>(session->_actions.size()) - 1;
        }
    return session;
}
