// The stand-in's own readers of what the client sends: the form body, the sessions of a tick, koi
// and inbox texts, the reply text of its tests and version texts. A reader either refuses the text
// with a WireError or gives a value that writes back readably.
#include "FuzzInput.h"
#include "standin/WireText.h"

using namespace standin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const std::string text = fuzz::Text(inData, inSize);
    for (const auto& [key, value] : ParseForm(text))
    {
        if (UrlDecode(UrlEncode(value)) != value)
            fuzz::Fail();
    }
    try
    {
        for (const auto& session : ParseTickSessions(text))
            session.Id();
    }
    catch (const WireError&)
    {
    }
    try
    {
        const Koi koi = Koi::FromText(text);
        if (Koi::FromText(koi.FullText()).FullText() != koi.FullText())
            fuzz::Fail();
        koi.ToJsonText();
    }
    catch (const WireError&)
    {
    }
    try
    {
        InboxItem::FromText(text).ToText();
    }
    catch (const WireError&)
    {
    }
    try
    {
        ParseReply(text);
    }
    catch (const WireError&)
    {
    }
    const auto parts = fuzz::Parts(inData, inSize, 2);
    if (CompareVersions(parts[0], parts[1]) != -CompareVersions(parts[1], parts[0]))
        fuzz::Fail();
    return 0;
}
