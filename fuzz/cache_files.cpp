// The local file cache's names and last-access stamps as they come back from the settings store.
#include "FuzzInput.h"
#include "state/content/BVGCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const std::string text = fuzz::Text(inData, inSize);
    const auto stamp = BVGCache::StringToDateTime(text);
    if (stamp != BVGCache::DateTimeMin() && BVGCache::DateTimeToString(stamp) != text)
        fuzz::Fail();
    if (BVGCache::IsValidFilename(text))
        BVGCache::GetLastAccessTimeKeyForFilename(text);
    return 0;
}
