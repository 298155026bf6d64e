// A koi's gem progress text against the content folder's gem recipes.
#include "FuzzInput.h"
#include "GameRoot.h"
#include "state/GemProgressDataClass.h"
#include "state/RecordText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    fuzz::Root().NextInput();
    try
    {
        GemProgressDataClass progress(fuzz::Text(inData, inSize));
        if (progress.Ready())
        {
            // The input itself may be spelt differently from what ToString writes, so it is not
            // compared. The first written text is the reference: reading it back must succeed and
            // must write the same text again.
            const std::string text = progress.ToString();
            GemProgressDataClass again(text);
            if (!again.Ready() || again.ToString() != text)
                fuzz::Fail();
        }
    }
    catch (const std::runtime_error&)
    {
    }
    return 0;
}
