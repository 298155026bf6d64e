// The content server's version table: its client versions merged into the table of cached files.
#include "FuzzInput.h"
#include "state/content/WWWCacheLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const auto doc = nlohmann::ordered_json::parse(fuzz::Text(inData, inSize), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return 0;
    const auto versions = doc.find(WWWCacheLoader::CLIENT_VERSIONS_KEY);
    try
    {
        WWWCacheLoader::ProcessCacheTableData(versions == doc.end() ? doc : *versions);
    }
    catch (const std::exception&)
    {
    }
    WWWCacheLoader::ClearCacheTable();
    return 0;
}
