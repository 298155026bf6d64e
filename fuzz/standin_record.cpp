// A player record file of the stand-in as it lies in its state folder: it reads or is refused with an
// error (the server passes it over), and what reads writes back to a record that reads the same.
#include "FuzzInput.h"
#include "standin/Rules.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const auto json = nlohmann::ordered_json::parse(fuzz::Text(inData, inSize), nullptr, false);
    if (json.is_discarded())
        return 0;
    standin::PlayerState player;
    try
    {
        player = standin::PlayerState::FromJson(json);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    const auto written = player.ToJson();
    if (standin::PlayerState::FromJson(nlohmann::ordered_json::parse(written.dump())).ToJson() != written)
        fuzz::Fail();
    return 0;
}
