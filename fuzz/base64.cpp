// Base64 in both alphabets: decoding outside text either throws or gives bytes that encode back to
// a text that decodes to the same bytes.
#include "foundation/Base64.h"

#include "FuzzInput.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const std::string text = fuzz::Text(inData, inSize);
    for (const bool urlSafe : {false, true})
    {
        try
        {
            const std::string decoded = lib::utils::Base64::decode(text, urlSafe);
            const std::string again = lib::utils::Base64::encode(decoded, urlSafe);
            if (lib::utils::Base64::decode(again, urlSafe) != decoded)
                fuzz::Fail();
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
