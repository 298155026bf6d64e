#pragma once
// One stretch of play of one koi (or of none): its times and the action strings for the server.
// The record keeps what the player state needs; its JSON form and food counts come with the tick.

#include <cstdint>
#include <string>
#include <vector>

#include "state/server/ServerInterfaceClass.h"

class GeneticsClass;

class PondSessionClass
{
public:
    using DeliveryType = ServerInterfaceClass::DeliveryType;

    explicit PondSessionClass(GeneticsClass* inGenetics);

    // Appends an action; a repeated "CRAFT|" of the same row folds into "CRAFT|<row>^<n>".
    void AddAction(const std::string& inAction);
    void Stop();

    int32_t clientStart() const { return _clientStartTime; }
    int32_t StartTimeInMilliseconds() const { return _start; }
    int32_t EndTimeInMilliseconds() const { return _end; }
    std::string SessionId() const;
    bool IsCompleted() const { return _end != 0; }
    bool IsActionless() const { return _actions.empty(); }
    const std::vector<std::string>& Actions() const { return _actions; }
    GeneticsClass* Genetics() const { return _genetics; }
    const std::string& FishDataAtStartOfSession() const { return _fishDataAtStartOfSession; }
    bool CountTowardsPortal() const { return _countTowardsPortal; }
    DeliveryType deliveryType() const { return _deliveryType; }
    void deliveryType(DeliveryType inType) { _deliveryType = inType; }

    // Milliseconds since the game start data arrived, rounded half to even.
    static int32_t NowInMilliseconds();

private:
    int32_t _clientStartTime = 0;
    int32_t _start = 0;
    int32_t _end = 0;
    std::string _fishDataAtStartOfSession;
    GeneticsClass* _genetics = nullptr;
    int32_t _startingXp = 0;
    std::vector<std::string> _actions;
    int32_t _openActionIndex = -1;
    bool _countTowardsPortal = false;
    DeliveryType _deliveryType = DeliveryType::Normal;
};
