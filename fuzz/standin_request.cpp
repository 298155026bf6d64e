// A request to the stand-in game server as its HTTP front hands it over: the command name on the
// first line, the form body after it. Every answer is a reply text the client can read, and no
// request can leave a player record that does not read back (the server checks that before it keeps
// one, so a throw or an unreadable answer here is a fault).
#include "FuzzInput.h"
#include "standin/Server.h"

#include <memory>

namespace
{
std::unique_ptr<standin::Server> MakeServer()
{
    standin::Options options;
    options.mode = standin::Mode::Rules;
    options.log = [](const std::string&) {};
    auto server = std::make_unique<standin::Server>(options);
    // A player with start data, so that its queued commands are processed rather than reset.
    server->AnswerCommand("GetGameStartData", {{"var1", "device1"},
                                               {"var2", "Android"},
                                               {"var3", "0123abcd"},
                                               {"var4", "desk|linux ^ en"},
                                               {"clientVersion", "1.14.2"},
                                               {"var5", "0"}});
    return server;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    static std::unique_ptr<standin::Server> server = MakeServer();
    static int runs = 0;
    if (++runs % 5000 == 0)
        server = MakeServer();  // the players that mutated device ids made would otherwise pile up
    const auto parts = fuzz::Parts(inData, inSize, 2);
    const std::string reply = server->AnswerCommand(parts[0], standin::ParseForm(parts[1]));
    standin::ParseReply(reply);
    if (const auto player = server->Player("device1"))
        standin::PlayerState::FromJson(player->ToJson());
    return 0;
}
