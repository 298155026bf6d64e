// A koi text from the server (full or short form), and an inbox item and an inbox text holding
// koi. What reads without an error writes back to a text that reads to the same koi.
#include "FuzzInput.h"
#include "GameRoot.h"
#include "state/GeneticsClass.h"
#include "state/InboxClass.h"
#include "state/RecordText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    fuzz::Root().NextInput();
    const std::string text = fuzz::Text(inData, inSize);
    try
    {
        const auto koi = GeneticsClass::MakeFromString(text);
        const std::string full = koi->ToFullString();
        if (GeneticsClass::MakeFromString(full)->ToFullString() != full)
            fuzz::Fail();
        koi->ToSubString();
        koi->DisplayName();
    }
    catch (const std::runtime_error&)
    {
    }
    try
    {
        InboxItemClass item;
        if (item.FromString(text))
            item.ToString();
    }
    catch (const std::runtime_error&)
    {
    }
    try
    {
        InboxClass inbox;
        inbox.FromString(text);
    }
    catch (const std::runtime_error&)
    {
    }
    return 0;
}
