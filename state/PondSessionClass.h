#pragma once
// One stretch of play of one koi (or of none): its times, the prey it ate, the koi's text at the
// start and the action strings for the server, with the JSON form the communications tick sends.

#include "foundation/ModelClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GeneticsClass;

class PondSessionClass : public lib::utils::ModelClass<PondSessionClass>
{
public:
    using DeliveryType = ServerInterfaceClass::DeliveryType;

    class FoodClass
    {
    public:
        int32_t Type = 0;
        int32_t Count = 0;

        // "[" + {"Count":n,"Type":t} joined by "," + "]".
        static std::string toJSON(const std::vector<FoodClass>& data);
    };

    // The session does not keep its koi alive: a koi released while its session is still queued
    // leaves a session without a koi, never a dangling one.
    explicit PondSessionClass(const std::shared_ptr<GeneticsClass>& inGenetics);

    // Appends an action; a repeated "CRAFT|" of the same row folds into "CRAFT|<row>^<n>".
    void AddAction(const std::string& inAction);
    // The session's one treasure opening; a second is a loud error and adds nothing.
    void OpenTreasure(int32_t inFid, int32_t inSeed, int32_t inTreasureType);
    void Eat(int32_t inType);
    void Stop();

    std::string toJSON() override;
    static std::string toJSON(const std::vector<std::shared_ptr<PondSessionClass>>& data);
    std::shared_ptr<PondSessionClass> fromJSON(const std::string& s) override;

    int32_t clientStart() const { return _clientStartTime; }
    int32_t SVR_start() const { return _start; }
    void SVR_start(int32_t inStart) { _start = inStart; }
    int32_t StartTimeInMilliseconds() const { return _start; }
    int32_t EndTimeInMilliseconds() const { return _end; }
    std::string SessionId() const;
    bool IsCompleted() const { return _end != 0; }
    bool IsEmpty() const { return _food.empty(); }
    bool IsActionless() const { return _actions.empty(); }
    const std::vector<std::string>& Actions() const { return _actions; }
    const std::vector<FoodClass>& Food() const { return _food; }
    int32_t OpenActionIndex() const { return _openActionIndex; }
    std::shared_ptr<GeneticsClass> Genetics() const { return _genetics.lock(); }
    const std::string& FishDataAtStartOfSession() const { return _fishDataAtStartOfSession; }
    bool CountTowardsPortal() const { return _countTowardsPortal; }
    DeliveryType deliveryType() const { return _deliveryType; }
    void deliveryType(DeliveryType inType) { _deliveryType = inType; }

    // Milliseconds since the game start data arrived, rounded half to even.
    static int32_t NowInMilliseconds();
    // A text as the inside of a JSON string: quotes, backslashes and control characters escaped.
    static std::string EscapeJSONText(const std::string& inText);

private:
    int32_t _clientStartTime = 0;
    int32_t _start = 0;
    int32_t _end = 0;
    std::string _fishDataAtStartOfSession;
    std::weak_ptr<GeneticsClass> _genetics;
    int32_t _startingXp = 0;
    std::vector<std::string> _actions;
    std::vector<FoodClass> _food;
    int32_t _openActionIndex = -1;
    bool _countTowardsPortal = false;
    DeliveryType _deliveryType = DeliveryType::Normal;
};
