// A communications tick reply applied to a player loaded from fixed start data: partner, mating,
// hatching, inbox, treasure, bought koi and the other keys the reply handler reads.
#include "FuzzInput.h"
#include "GameRoot.h"
#include "state/GameDataClass.h"
#include "state/server/URLVariables.h"

namespace
{
const char* kStartData =
    "result=ok&t=1000000&flags=1&dp=10&pc=100&fishSlots=3&currentFishID=2&created=900000"
    "&fishList=[{\"fid\":2,\"colour\":0,\"spot\":1,\"skin\":1,\"maxVelocity\":\"2^8^5\",\"agilityBonus\":\"0^10^3\","
    "\"boosts\":\"0^0^0\",\"intelligence\":\"1^9^4\",\"xp\":38,\"alt_name\":\"\",\"ascended\":0,\"giftCount\":0,"
    "\"lastUpdate\":500,\"gems\":\"1-0^0-0^0-0^0-0\"}]";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    auto& root = fuzz::Root();
    root.NextInput();
    try
    {
        root.game->ProcessGameStartData(URLVariables(std::string(kStartData)));
        root.game->GameData()->LoadPendingData();
        const URLVariables reply(fuzz::Text(inData, inSize));
        root.game->CommunicationsTick_CompleteHandler(nullptr, {"ServerResponseCommunicationsTick", reply});
    }
    catch (const std::runtime_error&)
    {
    }
    root.game->GameData()->ClearAllData(true);
    return 0;
}
