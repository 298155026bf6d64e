// The game start data reply loaded into the player's state, as the game root does at start-up.
#include "FuzzInput.h"
#include "GameRoot.h"
#include "state/GameDataClass.h"
#include "state/server/URLVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    auto& root = fuzz::Root();
    root.NextInput();
    try
    {
        const URLVariables reply(fuzz::Text(inData, inSize));
        root.game->ProcessGameStartData(reply);
        root.game->GameData()->LoadPendingData();
    }
    catch (const std::runtime_error&)
    {
    }
    root.game->GameData()->ClearAllData(true);
    return 0;
}
