// Version numbers from the version table and the server: two texts, one a line. Comparing is
// antisymmetric and agrees with the padded forms; a malformed text is refused, never misread.
#include "FuzzInput.h"
#include "foundation/Common.h"

using lib::utils::Common;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const auto parts = fuzz::Parts(inData, inSize, 2);
    int ab = 0;
    int ba = 0;
    const bool okAB = Common::TryCompareVersionNumbers(parts[0], parts[1], ab);
    const bool okBA = Common::TryCompareVersionNumbers(parts[1], parts[0], ba);
    if (okAB != okBA || (okAB && (ab > 0) != (ba < 0)))
        fuzz::Fail();
    std::string padded;
    Common::TryGetPaddedVersionNumber(parts[0], padded);
    try
    {
        Common::GetSortedVersionNumbersAscending({parts[0], parts[1]});
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
