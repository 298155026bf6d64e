// The downloaded language file read into its text ids and texts.
#include "FuzzInput.h"
#include "shell/locale/Loc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const auto dictionary = lib::locale::Loc::ParseLoadedTranslationFile(fuzz::Text(inData, inSize));
    for (const auto& [id, text] : dictionary)
        lib::locale::Loc::CompleteMessage(text, {"1", "2", "3"});
    return 0;
}
