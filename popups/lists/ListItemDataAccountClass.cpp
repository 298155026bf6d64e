/*
 * Splits one '^'-separated record and fills the fields only when the count is exactly four,
 * keeping the first three as text and parsing the last.
 */
#include "popups/lists/ListItemDataAccountClass.h"

#include "state/RecordText.h"

ListItemDataAccountClass::ListItemDataAccountClass(const std::string& inRecord)
{
    const std::vector<std::string> fields = RecordText::Split(inRecord, '^');
    if (fields.size() != 4)
        return;
    Uid = fields[0];
    DragonPoints = fields[1];
    PremiumCurrency = fields[2];
    if (!RecordText::TryParseInt32(fields[3], LastPlayedFromNowInSeconds))
        LastPlayedFromNowInSeconds = 1;
}
