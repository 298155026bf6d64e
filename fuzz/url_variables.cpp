// A server reply text read into its keys and values, and every reading of a value that the client's
// reply handlers use.
#include "FuzzInput.h"
#include "state/server/URLVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const std::string text = fuzz::Text(inData, inSize);
    URLVariables::UrlDecode(text);
    URLVariables::ParseInt32(text);
    URLVariables::ParseUint32(text);
    try
    {
        const URLVariables reply(text);
        reply.seq();
        reply.checkSeq();
        reply.wwwForm();
        reply.ToString();
        for (const auto& [key, values] : reply.data)
        {
            int32_t i = 0;
            bool b = false;
            std::optional<std::string> single;
            reply.tryGetSingleValue(key, single);
            reply.tryGetSingleIntValue(key, i);
            reply.tryGetSingleBoolValue(key, b);
            try
            {
                reply.getSingleIntValue(key, true);
                reply.getSingleUintValue(key, true);
            }
            catch (const URLVariablesException&)
            {
            }
        }
    }
    catch (const URLVariablesException&)
    {
    }
    return 0;
}
