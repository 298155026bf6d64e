/*
 * Keeps the player's progress through one level's gem recipes, whose rows turn prey and gems into
 * further gems and finally a portal. Recipes come from the shared gem data, while the records here
 * hold the chosen ids and collected counts; both are indexed by the same row numbers. Progress
 * starts from saved text or from a fresh level, and ToString writes it back in the order LoadData
 * reads. Eating prey and crafting change the counts, and the counting methods follow a gem through
 * the rows that consume it up to the portal.
 */
#include "state/GemProgressDataClass.h"

#include "shell/GameClass.h"
#include "state/GemDataClass.h"

#include <utility>

using namespace RecordText;

namespace
{
const JSONNode* GemsDataOrNone()
{
    return GameClass::Obj ? GameClass::Obj->GemsData() : nullptr;
}

// The level's rows, sharing ownership of the whole gem data.
std::shared_ptr<const JSONNode> LevelRows(const JSONNode* inRows)
{
    // GameClass::Obj is used untested, so a caller must already have obtained the gem data through
    // GemsDataOrNone.
    return std::shared_ptr<const JSONNode>(GameClass::Obj->SharedGemsData(), inRows);
}

bool IsType(const JSONNode* inItem, const char* inType)
{
    return inItem && TextAt(inItem, "type") == inType;
}

std::vector<int32_t> IdChoices(const JSONNode* inItem)
{
    std::vector<int32_t> ids;
    const JSONNode* idNode = Child(inItem, "id");
    // Only an array counts as a list of choices. Any other form yields an empty list, which both
    // loading paths reject with RecordIndexError.
    if (idNode && idNode->is_array())
    {
        for (const auto& v : *idNode)
            ids.push_back(AsInt(&v));
    }
    return ids;
}

int32_t SymbolOf(int32_t inID)
{
    return GemDataClass::GemSymbolFromID(inID);
}
}  // namespace

// An unknown text leaves the type as it was.
void GemLevelRowItemDataClass::SetGemType(const std::string& inType)
{
    if (inType == "prey")
        type = GemItemType::prey;
    else if (inType == "gem")
        type = GemItemType::gem;
    else if (inType == "portal")
        type = GemItemType::portal;
}

GemProgressDataClass::GemProgressDataClass(std::optional<std::string> inGemData)
{
    InitialiseFromData(std::move(inGemData));
}

void GemProgressDataClass::InitialiseFromData(std::optional<std::string> inGemData)
{
    _gemProgressDataToLoad = std::move(inGemData);
    _ready = false;
    // Without the gem data the text is merely kept, and LoadData can be called later to finish the
    // work.
    if (GemsDataOrNone() && _gemProgressDataToLoad)
        LoadData();
}

// Does nothing when already loaded or when no text is waiting, so repeated calls are harmless.
void GemProgressDataClass::LoadData()
{
    if (_ready || !_gemProgressDataToLoad)
        return;
    const JSONNode* gems = GemsDataOrNone();
    if (!gems)
        throw RecordParseError("GemsData is not available");

    // The text is a head of level and portal state, followed by one pair of choice index and count
    // for each ingredient. SEPARATOR_2 divides the groups and SEPARATOR_1 the values inside them.
    const std::vector<std::string> parts = Split(*_gemProgressDataToLoad, SEPARATOR_2);
    const std::vector<std::string> head = Split(parts[0], SEPARATOR_1);
    if (head.size() < 2)
        throw RecordParseError("Malformed gem progress text: " + *_gemProgressDataToLoad);
    const int32_t level = ParseInt32(head[0]);
    const std::string levelKey = std::to_string(level);
    const JSONNode* levelRows = Child(gems, levelKey);
    if (!levelRows || !levelRows->is_array())
        throw RecordParseError(levelKey + " is greater than GemsData levels");

    _portalLevel = level;
    // "2" means opened and "1" crafted but not opened. An opened portal always counts as crafted
    // too.
    _portalOpened = head[1] == "2";
    _portalCrafted = head[1] == "1" || _portalOpened;
    _gemLevelData = LevelRows(levelRows);
    _preyIdList.clear();
    _progressData = std::make_unique<GemLevelDataClass>(level);
    _progressData->rows.resize(_gemLevelData->size());

    // Ingredients in recipe order: each row's first, then its second when present.
    std::vector<Use> ingredients;
    // Pairs carry no row number, so their position alone ties them to an ingredient. If row 0 has
    // one ingredient and row 1 has two, pair 3 belongs to the second of row 1.
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        ingredients.push_back({r, true});
        if (Has(RowJson(r), "second"))
            ingredients.push_back({r, false});
    }

    for (size_t j = 1; j < parts.size(); ++j)
    {
        const std::vector<std::string> pair = Split(parts[j], SEPARATOR_1);
        if (pair.size() < 2)
            throw RecordParseError("Malformed gem progress pair: " + parts[j]);
        const int32_t index = ParseInt32(pair[0]);
        const int32_t count = ParseInt32(pair[1]);
        // Surplus pairs are checked as numbers and then dropped. Missing pairs leave their records
        // null, which is why the readers below test for null.
        if (j - 1 >= ingredients.size())
            continue;
        const Use at = ingredients[j - 1];
        const JSONNode* itemJson = ItemJson(at.row, at.first);

        auto item = std::make_unique<GemLevelRowItemDataClass>();
        item->progressIdIndex = index;
        item->ids = IdChoices(itemJson);
        // The saved index selects one id from the recipe's choices; one outside the list throws
        // rather than picking a wrong ingredient.
        if (index < 0 || static_cast<size_t>(index) >= item->ids.size())
            throw RecordIndexError("Gem progress choice " + std::to_string(index) + " lies outside the recipe's ids");
        item->id = item->ids[static_cast<size_t>(index)];
        item->count = count;
        item->SetGemType(TextAt(itemJson, "type"));

        // The row's result must exist before any colour lookup walks the rows.
        GemLevelRowDataClass& row = _progressData->rows[static_cast<size_t>(at.row)];
        if (!row.result && Has(RowJson(at.row), "result"))
        {
            const JSONNode* resultJson = Child(RowJson(at.row), "result");
            row.result = std::make_unique<GemLevelRowResultDataClass>();
            row.result->type = TextAt(resultJson, "type") == "gem" ? GemItemType::gem : GemItemType::portal;
            row.result->id = IntAt(resultJson, "id");
        }

        // A recipe may name a gem by symbol only. Its colour is then taken from the row that
        // produces it, provided that row's result has already been made.
        if (item->type == GemItemType::gem && GemDataClass::GemHasNoColour(item->id))
            item->id |= AssignGemIDFromPreyEquation(item->id);
        if (item->type == GemItemType::prey)
            _preyIdList.push_back(item->id);

        if (at.first)
            row.first = std::move(item);
        else
            row.second = std::move(item);
        // Must follow the store above, because the result's colour depends on the row's
        // ingredients. It runs again after the second ingredient, which may supply a colour the
        // first lacked.
        MakeResult(at.row);
    }

    // Reached only when every pair was accepted. After an exception the text is still held and
    // _ready is false, so ToString returns the saved progress unchanged.
    _ready = true;
    _gemProgressDataToLoad.reset();
}

void GemProgressDataClass::MakeResult(int32_t inRow)
{
    GemLevelRowDataClass& row = _progressData->rows[static_cast<size_t>(inRow)];
    const JSONNode* resultJson = Child(RowJson(inRow), "result");
    if (!resultJson)
    {
        row.result.reset();
        return;
    }
    auto result = std::make_unique<GemLevelRowResultDataClass>();
    result->id = IntAt(resultJson, "id");
    result->type = TextAt(resultJson, "type") == "gem" ? GemItemType::gem : GemItemType::portal;
    const bool colourNeeded = result->type == GemItemType::gem && GemDataClass::GemHasNoColour(result->id);
    const int32_t rawID = result->id;
    // The uncoloured result goes into the row first because the colour lookup finds rows by their
    // result's symbol. Symbol 2 made from prey 3 finds its own row, takes blue (48) and becomes
    // 50.
    row.result = std::move(result);
    if (colourNeeded)
        row.result->id = rawID | AssignGemIDFromPreyEquation(rawID);
}

// Starts a level from nothing: each ingredient takes its first listed id and a count of 0, and the
// portal is neither crafted nor opened.
void GemProgressDataClass::InitialiseFromLevel(int32_t inLevel)
{
    const JSONNode* gems = GemsDataOrNone();
    if (!gems)
        throw RecordParseError("GemsData is not available");
    const std::string levelKey = std::to_string(inLevel);
    const JSONNode* levelRows = Child(gems, levelKey);
    if (!levelRows || !levelRows->is_array())
        throw RecordParseError(levelKey + " is greater than GemsData levels");

    _gemLevelData = LevelRows(levelRows);
    _portalCrafted = false;
    _portalOpened = false;
    _portalLevel = inLevel;
    _progressData = std::make_unique<GemLevelDataClass>(inLevel);
    _progressData->rows.resize(_gemLevelData->size());
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        for (bool first : {true, false})
        {
            const JSONNode* itemJson = ItemJson(r, first);
            if (!itemJson)
                continue;
            auto item = std::make_unique<GemLevelRowItemDataClass>();
            item->ids = IdChoices(itemJson);
            if (item->ids.empty())
                throw RecordIndexError("GemsData level " + levelKey + " has an ingredient without ids");
            item->progressIdIndex = 0;
            item->id = item->ids[0];
            item->count = 0;
            auto& row = _progressData->rows[static_cast<size_t>(r)];
            (first ? row.first : row.second) = std::move(item);
        }
    }
    // Any waiting text belonged to earlier progress; dropping it keeps a later LoadData from
    // having anything to load.
    _gemProgressDataToLoad.reset();
    _ready = true;
}

std::string GemProgressDataClass::ToString() const
{
    // Progress that has not been loaded is handed back as it came, so saving before the gem data
    // arrives does not lose it.
    if (!_ready)
        return _gemProgressDataToLoad ? *_gemProgressDataToLoad : std::string(EMPTY_PROGRESS_TEXT);
    std::string text =
        std::to_string(_portalLevel) + SEPARATOR_1 + (_portalOpened ? "2" : (_portalCrafted ? "1" : "0"));
    if (_progressData)
    {
        for (const auto& row : _progressData->rows)
        {
            // First before second, row by row, with absent ones left out: the same order in which
            // LoadData assigns the pairs.
            for (const auto* item : {row.first.get(), row.second.get()})
            {
                if (item)
                    text +=
                        SEPARATOR_2 + std::to_string(item->progressIdIndex) + SEPARATOR_1 + std::to_string(item->count);
            }
        }
    }
    return text;
}

int32_t GemProgressDataClass::RowCount() const
{
    return _progressData ? static_cast<int32_t>(_progressData->rows.size()) : 0;
}

const JSONNode* GemProgressDataClass::RowJson(int32_t inRow) const
{
    if (inRow < 0)
        return nullptr;
    return At(_gemLevelData.get(), static_cast<size_t>(inRow));
}

const JSONNode* GemProgressDataClass::ItemJson(int32_t inRow, bool inFirstItem) const
{
    return Child(RowJson(inRow), inFirstItem ? "first" : "second");
}

// Returns null for a bad row or an absent ingredient, where CheckedRow throws for a bad row.
const GemLevelRowItemDataClass* GemProgressDataClass::ItemRecord(int32_t inRow, bool inFirstItem) const
{
    if (inRow < 0 || inRow >= RowCount())
        return nullptr;
    const auto& row = _progressData->rows[static_cast<size_t>(inRow)];
    return inFirstItem ? row.first.get() : row.second.get();
}

GemLevelRowItemDataClass* GemProgressDataClass::ItemRecord(int32_t inRow, bool inFirstItem)
{
    // The records belong to this object; only the const view is shared.
    return const_cast<GemLevelRowItemDataClass*>(std::as_const(*this).ItemRecord(inRow, inFirstItem));
}

const GemLevelRowDataClass& GemProgressDataClass::CheckedRow(int32_t inRow) const
{
    if (inRow < 0 || inRow >= RowCount())
        throw RecordIndexError("Gem recipe row " + std::to_string(inRow) + " out of range");
    return _progressData->rows[static_cast<size_t>(inRow)];
}

void GemProgressDataClass::CheckDepth(int32_t inDepth) const
{
    // A chain of gems can pass through each row once at most, so a depth beyond the row count
    // proves a loop. Without this check the recursion below would not end.
    if (inDepth > RowCount())
        throw RecordParseError("GemsData level " + std::to_string(_portalLevel) +
                               " has a recipe that leads back into itself");
}

// Finds the first ingredient slot that consumes a gem of this symbol, ignoring colour. With
// inNeedsGemResult, rows that yield something other than a gem are passed over. Callers take a
// negative row as not found.
GemProgressDataClass::Use GemProgressDataClass::FindGemUse(int32_t inSymbol, bool inNeedsGemResult) const
{
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        if (inNeedsGemResult && !IsType(Child(RowJson(r), "result"), "gem"))
            continue;
        for (bool first : {true, false})
        {
            const GemLevelRowItemDataClass* item = ItemRecord(r, first);
            if (IsType(ItemJson(r, first), "gem") && item && SymbolOf(item->id) == inSymbol)
                return {r, first};
        }
    }
    return {};
}

int32_t GemProgressDataClass::CountGemsHave(int32_t inSymbol) const
{
    Use use = FindGemUse(inSymbol, false);
    return use.row < 0 ? 0 : ItemRecord(use.row, use.first)->count;
}

int32_t GemProgressDataClass::CountGemsRequired(int32_t inSymbol) const
{
    Use use = FindGemUse(inSymbol, false);
    return use.row < 0 ? 0 : IntAt(ItemJson(use.row, use.first), "count");
}

int32_t GemProgressDataClass::CountGemsRequiredForPortal(int32_t inSymbol) const
{
    return RequiredForPortal(inSymbol, 0);
}

// Multiplies the needed counts along the chain to the portal. If 2 of gem A make one B and 4 of B
// make the portal, A needs 2 * 4 = 8.
int32_t GemProgressDataClass::RequiredForPortal(int32_t inSymbol, int32_t inDepth) const
{
    CheckDepth(inDepth);
    Use use = FindGemUse(inSymbol, false);
    if (use.row < 0)
        return 0;
    const int64_t r = IntAt(ItemJson(use.row, use.first), "count");
    const JSONNode* resultJson = Child(RowJson(use.row), "result");
    if (IsType(resultJson, "gem"))
    {
        const int32_t t = SymbolOf(IntAt(resultJson, "id"));
        if (t != 0)
            return ClampToInt32(r * RequiredForPortal(t, inDepth + 1));
    }
    return ClampToInt32(r);
}

int32_t GemProgressDataClass::CountGemsHaveForPortal(int32_t inSymbol) const
{
    return HaveForPortal(inSymbol, 0);
}

// Counts gems in hand plus those already built into later gems. With the same recipe, 1 A and 2 B
// in hand give 1 + 2 * 2 = 5 for A.
int32_t GemProgressDataClass::HaveForPortal(int32_t inSymbol, int32_t inDepth) const
{
    CheckDepth(inDepth);
    const int64_t h = CountGemsHave(inSymbol);
    const int64_t q = CountGemsRequired(inSymbol);
    Use use = FindGemUse(inSymbol, true);
    if (use.row >= 0)
    {
        const int32_t t = SymbolOf(IntAt(Child(RowJson(use.row), "result"), "id"));
        // The 64-bit arithmetic and the clamp at each level keep the product from wrapping.
        if (t != 0)
            return ClampToInt32(h + q * HaveForPortal(t, inDepth + 1));
    }
    return ClampToInt32(h);
}

// A gem row is complete when enough of its gem exists for the whole portal, counting those already
// used up, not merely when one was made. The portal row follows the crafted flag.
bool GemProgressDataClass::IsRowCompleted(int32_t inRow) const
{
    CheckedRow(inRow);
    const JSONNode* resultJson = Child(RowJson(inRow), "result");
    if (IsType(resultJson, "portal"))
        return _portalCrafted;
    const int32_t s = SymbolOf(IntAt(resultJson, "id"));
    return CountGemsHaveForPortal(s) >= CountGemsRequiredForPortal(s);
}

int32_t GemProgressDataClass::CountPreysRemaining(int32_t inPreyID) const
{
    if (_portalCrafted)
        return 0;
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        for (bool first : {true, false})
        {
            const GemLevelRowItemDataClass* item = ItemRecord(r, first);
            if (!IsType(ItemJson(r, first), "prey") || !item || item->id != inPreyID)
                continue;
            const int64_t n = IntAt(ItemJson(r, first), "count");
            const int64_t c = item->count;
            const int32_t t = SymbolOf(IntAt(Child(RowJson(r), "result"), "id"));
            const int64_t gemsLeft = int64_t{CountGemsRequiredForPortal(t)} - CountGemsHaveForPortal(t);
            // The gems still missing times the prey for each, less the prey already collected.
            // With 8 gems needed, 5 had, 3 prey per gem and 1 collected, 3 * 3 - 1 = 8 remain.
            return ClampToInt32(gemsLeft * n - c);
        }
    }
    return 0;
}

int32_t GemProgressDataClass::CountPreysHave(int32_t inPreyID) const
{
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        for (bool first : {true, false})
        {
            const GemLevelRowItemDataClass* item = ItemRecord(r, first);
            if (!IsType(ItemJson(r, first), "prey") || !item || item->id != inPreyID)
                continue;
            const int64_t n = IntAt(ItemJson(r, first), "count");
            const int32_t t = SymbolOf(IntAt(Child(RowJson(r), "result"), "id"));
            // Adds the prey already spent on gems to those in hand: 1 collected and 5 gems at 3
            // prey each give 16. Together with the 8 remaining in the example above, that is the
            // full 24.
            return ClampToInt32(item->count + n * CountGemsHaveForPortal(t));
        }
    }
    return 0;
}

void GemProgressDataClass::OnPreyEaten(int32_t inPreyID, bool& outFirstInRow, int32_t& outRowIndex,
                                       int32_t& outAccumulated)
{
    // The outputs are set before any early return, so a row index of -1 tells the caller that the
    // prey was not counted.
    outFirstInRow = false;
    outRowIndex = -1;
    outAccumulated = -1;
    if (_portalCrafted)
        return;
    bool listed = false;
    for (int32_t id : _preyIdList)
        listed = listed || id == inPreyID;
    if (!listed)
        return;

    bool counted = false;
    for (int32_t r = 0; r < RowCount() && !counted; ++r)
    {
        // Completed rows take no more prey, so one used in several rows goes to the first that is
        // unfinished.
        if (IsRowCompleted(r))
            continue;
        for (bool first : {true, false})
        {
            GemLevelRowItemDataClass* item = ItemRecord(r, first);
            if (item && item->id == inPreyID && IsType(ItemJson(r, first), "prey"))
            {
                // The count stops at INT32_MAX instead of overflowing.
                if (item->count < INT32_MAX)
                    item->count += 1;
                outAccumulated = item->count;
                outFirstInRow = first;
                outRowIndex = r;
                counted = true;
            }
        }
    }
    // Raised after the count and the outputs are set, so listeners see the new state.
    if (counted)
        PREY_EATEN.Invoke(this);
}

bool GemProgressDataClass::CanCraftRow(int32_t inRow) const
{
    if (inRow < 0 || inRow >= RowCount())
        return false;
    for (bool first : {true, false})
    {
        const JSONNode* itemJson = ItemJson(inRow, first);
        if (!itemJson)
            continue;
        const GemLevelRowItemDataClass* item = ItemRecord(inRow, first);
        // An ingredient the recipe asks for but without a record counts as missing, so CraftGem
        // can use the records untested.
        if (!item || item->count < IntAt(itemJson, "count"))
            return false;
    }
    return true;
}

void GemProgressDataClass::CraftGem(int32_t inRow)
{
    if (!CanCraftRow(inRow))
        return;
    for (bool first : {true, false})
    {
        const JSONNode* itemJson = ItemJson(inRow, first);
        if (itemJson)
        {
            GemLevelRowItemDataClass* item = ItemRecord(inRow, first);
            // Surplus is kept: 5 collected with 3 needed leaves 2. CanCraftRow has ruled out a
            // negative result.
            item->count = ClampToInt32(int64_t{item->count} - IntAt(itemJson, "count"));
        }
    }
    // A portal is not an ingredient, so it only sets the flag; a crafted gem instead raises the
    // count of the slot that uses it.
    if (IsType(Child(RowJson(inRow), "result"), "portal"))
    {
        _portalCrafted = true;
        return;
    }
    int32_t item = -1;
    int32_t row = -1;
    FindCraftedGemTargetPoint(inRow, item, row);
    // A gem that no row consumes has no count to raise, and nothing is stored for it.
    if (row >= 0)
    {
        GemLevelRowItemDataClass* target = ItemRecord(row, item == 0);
        if (target->count < INT32_MAX)
            target->count += 1;
    }
}

// Gives the slot a crafted result moves to: item 0 for first and 1 for second, both outputs -1
// when there is none. Type and symbol must match; the colour is ignored.
void GemProgressDataClass::FindCraftedGemTargetPoint(int32_t inRowCrafted, int32_t& outItem, int32_t& outRowIndex) const
{
    outItem = -1;
    outRowIndex = -1;
    const JSONNode* resultJson = Child(RowJson(inRowCrafted), "result");
    if (!resultJson)
        return;
    const std::string resultType = TextAt(resultJson, "type");
    const int32_t symbol = SymbolOf(IntAt(resultJson, "id"));
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        for (bool first : {true, false})
        {
            const GemLevelRowItemDataClass* item = ItemRecord(r, first);
            const JSONNode* itemJson = ItemJson(r, first);
            if (itemJson && item && TextAt(itemJson, "type") == resultType && SymbolOf(item->id) == symbol)
            {
                outItem = first ? 0 : 1;
                outRowIndex = r;
                return;
            }
        }
    }
}

void GemProgressDataClass::AwardBonusGem(int32_t inGemID)
{
    // The bonus goes to the first slot using the symbol, whatever the colour. One this level has
    // no use for is dropped.
    Use use = FindGemUse(SymbolOf(inGemID), false);
    if (use.row < 0)
        return;
    GemLevelRowItemDataClass* item = ItemRecord(use.row, use.first);
    if (item->count < INT32_MAX)
        item->count += 1;
}

void GemProgressDataClass::SetPortalOpened()
{
    _portalOpened = true;
    // Set along with the opened flag so that an opened portal is never seen as uncrafted.
    _portalCrafted = true;
}

void GemProgressDataClass::OnPortalCreated(int32_t)
{
    _portalCrafted = true;
}

// Finds the first row producing the symbol and adds the colour its ingredients imply. inGemSymbol
// must be a bare symbol, since one with colour bits would match no row and come back unchanged.
int32_t GemProgressDataClass::AssignGemIDFromPreyEquation(int32_t inGemSymbol) const
{
    for (int32_t r = 0; r < RowCount(); ++r)
    {
        const auto& row = _progressData->rows[static_cast<size_t>(r)];
        if (!row.result || row.result->type != GemItemType::gem || SymbolOf(row.result->id) != inGemSymbol)
            continue;
        const GemLevelRowItemDataClass* first = row.first.get();
        const GemLevelRowItemDataClass* second = row.second.get();
        // A coloured gem ingredient outranks prey. A symbol 3 made from a red gem becomes 3 | 32 =
        // 35, even if its other ingredient is a prey of another colour.
        if (first && first->type == GemItemType::gem && !GemDataClass::GemHasNoColour(first->id))
            return inGemSymbol | GemDataClass::GemColourFromID(first->id);
        if (second && second->type == GemItemType::gem && !GemDataClass::GemHasNoColour(second->id))
            return inGemSymbol | GemDataClass::GemColourFromID(second->id);
        // A first prey without a colour falls through, so the second can decide.
        if (first && first->type == GemItemType::prey && GemDataClass::GemColourFromPreyID(first->id) != 0)
            return inGemSymbol | GemDataClass::GemColourFromPreyID(first->id);
        // This prey may have no colour either, and then the bare symbol is returned.
        if (second && second->type == GemItemType::prey)
            return inGemSymbol | GemDataClass::GemColourFromPreyID(second->id);
        return inGemSymbol;
    }
    return inGemSymbol;
}

int32_t GemProgressDataClass::length() const
{
    return RowCount();
}

int32_t GemProgressDataClass::ItemIDForRow(int32_t inRow, bool inFirstItem) const
{
    CheckedRow(inRow);
    const GemLevelRowItemDataClass* item = ItemRecord(inRow, inFirstItem);
    // A valid row without this ingredient gives 0, while a bad row number throws above.
    return item ? item->id : 0;
}

int32_t GemProgressDataClass::ItemIDIndexForRow(int32_t inRow, bool inFirstItem) const
{
    CheckedRow(inRow);
    const GemLevelRowItemDataClass* item = ItemRecord(inRow, inFirstItem);
    return item ? item->progressIdIndex : 0;
}

int32_t GemProgressDataClass::ItemCollectedForRow(int32_t inRow, bool inFirstItem) const
{
    CheckedRow(inRow);
    const GemLevelRowItemDataClass* item = ItemRecord(inRow, inFirstItem);
    return item ? item->count : 0;
}

// The amount the recipe asks for; ItemCollectedForRow gives the amount held.
int32_t GemProgressDataClass::ItemCountForRow(int32_t inRow, bool inFirstItem) const
{
    CheckedRow(inRow);
    return IntAt(ItemJson(inRow, inFirstItem), "count");
}

GemItemType GemProgressDataClass::ItemTypeForRow(int32_t inRow, bool inFirstItem) const
{
    CheckedRow(inRow);
    // A temporary record is used only to share SetGemType's mapping; a text it does not know
    // leaves the record's initial type.
    GemLevelRowItemDataClass reader;
    reader.SetGemType(TextAt(ItemJson(inRow, inFirstItem), "type"));
    return reader.type;
}

bool GemProgressDataClass::RowHasSecond(int32_t inRow) const
{
    CheckedRow(inRow);
    return Has(RowJson(inRow), "second");
}

const GemLevelRowResultDataClass* GemProgressDataClass::ResultDataForRow(int32_t inRow) const
{
    // The row keeps ownership, so the pointer must not be held across a reload, which replaces the
    // results. It is null when no result was made.
    return CheckedRow(inRow).result.get();
}
