/*
 * Pairs a koi's own counts with a shared, read-only view of the recipe rows for its level, so a
 * query can set what was collected against what a row needs. State comes in through
 * InitialiseFromData or InitialiseFromLevel, and ToString gives it back as text. The eating,
 * crafting and portal calls are the mutators; the row and count queries are const and leave the
 * record alone.
 */
#pragma once
// One koi's progress through the gem recipe of its portal level, and its wire text.

#include "state/ModelEvent.h"
#include "state/RecordText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class GemItemType : int32_t
{
    prey = 0,
    gem = 1,
    portal = 2,
};

class GemLevelRowItemDataClass
{
public:
    GemItemType type = GemItemType::prey;
    int32_t progressIdIndex = 0;
    std::vector<int32_t> ids;
    int32_t id = 0;
    int32_t count = 0;

    // "prey", "gem" or "portal"; another text leaves the type unchanged.
    void SetGemType(const std::string& inType);
};

class GemLevelRowResultDataClass
{
public:
    GemItemType type = GemItemType::gem;
    int32_t id = 0;
};

class GemLevelRowDataClass
{
public:
    int32_t rowIndex = 0;
    // The row owns its parts and they start null, so a row can be moved but not copied, and a
    // reader has to test a pointer before using it.
    std::unique_ptr<GemLevelRowItemDataClass> first;
    std::unique_ptr<GemLevelRowItemDataClass> second;
    std::unique_ptr<GemLevelRowResultDataClass> result;
};

class GemLevelDataClass
{
public:
    explicit GemLevelDataClass(int32_t inLevel) : Level(inLevel) {}
    int32_t Level;
    std::vector<GemLevelRowDataClass> rows;
};

class GemProgressDataClass
{
public:
    // EMPTY_PROGRESS_TEXT split at '-' gives 1, 0^0, 0^0, 0^0 and 0, and each middle piece splits
    // again at '^' into two zeros. Neither character may be '~', which GeneticsClass uses to
    // separate the fields around this text.
    static constexpr char SEPARATOR_1 = '-';
    static constexpr char SEPARATOR_2 = '^';
    // The text of a koi whose progress holds nothing yet.
    static constexpr const char* EMPTY_PROGRESS_TEXT = "1-0^0-0^0-0^0-0";

    ModelEvent PREY_EATEN;

    // No text: nothing to parse until InitialiseFromData or InitialiseFromLevel.
    explicit GemProgressDataClass(std::optional<std::string> inGemData = std::nullopt);

    void InitialiseFromData(std::optional<std::string> inGemData);
    void LoadData();
    void InitialiseFromLevel(int32_t inLevel);
    std::string ToString() const;

    bool Ready() const { return _ready; }
    int32_t PortalLevel() const { return _portalLevel; }
    bool PortalCrafted() const { return _portalCrafted; }
    bool PortalOpened() const { return _portalOpened; }
    // Hands out the live list, not a copy, so a caller looping over it must not change this record
    // meanwhile.
    const std::vector<int32_t>& PreyIdList() const { return _preyIdList; }
    // The recipe rows of the portal level, as the gem data holds them; none before initialisation.
    const JSONNode* LevelRecipe() const { return _gemLevelData.get(); }

    void OnPreyEaten(int32_t inPreyID, bool& outFirstInRow, int32_t& outRowIndex, int32_t& outAccumulated);
    bool CanCraftRow(int32_t inRow) const;
    void CraftGem(int32_t inRow);
    void AwardBonusGem(int32_t inGemID);
    void SetPortalOpened();
    void OnPortalCreated(int32_t inLevel);

    int32_t length() const;
    int32_t ItemIDForRow(int32_t inRow, bool inFirstItem) const;
    int32_t ItemIDIndexForRow(int32_t inRow, bool inFirstItem) const;
    int32_t ItemCollectedForRow(int32_t inRow, bool inFirstItem) const;
    int32_t ItemCountForRow(int32_t inRow, bool inFirstItem) const;
    GemItemType ItemTypeForRow(int32_t inRow, bool inFirstItem) const;
    bool RowHasSecond(int32_t inRow) const;
    const GemLevelRowResultDataClass* ResultDataForRow(int32_t inRow) const;
    bool IsRowCompleted(int32_t inRow) const;
    int32_t CountPreysRemaining(int32_t inPreyID) const;
    int32_t CountPreysHave(int32_t inPreyID) const;
    void FindCraftedGemTargetPoint(int32_t inRowCrafted, int32_t& outItem, int32_t& outRowIndex) const;
    int32_t AssignGemIDFromPreyEquation(int32_t inGemSymbol) const;

    int32_t CountGemsHave(int32_t inSymbol) const;
    int32_t CountGemsRequired(int32_t inSymbol) const;
    int32_t CountGemsRequiredForPortal(int32_t inSymbol) const;
    int32_t CountGemsHaveForPortal(int32_t inSymbol) const;

private:
    struct Use
    {
        // -1 can't be a row index, so a Use left at its default can be told from one that names a
        // row.
        int32_t row = -1;
        bool first = true;
    };

    const JSONNode* RowJson(int32_t inRow) const;
    const JSONNode* ItemJson(int32_t inRow, bool inFirstItem) const;
    const GemLevelRowItemDataClass* ItemRecord(int32_t inRow, bool inFirstItem) const;
    GemLevelRowItemDataClass* ItemRecord(int32_t inRow, bool inFirstItem);
    const GemLevelRowDataClass& CheckedRow(int32_t inRow) const;
    int32_t RowCount() const;
    Use FindGemUse(int32_t inSymbol, bool inNeedsGemResult) const;
    int32_t RequiredForPortal(int32_t inSymbol, int32_t inDepth) const;
    int32_t HaveForPortal(int32_t inSymbol, int32_t inDepth) const;
    void CheckDepth(int32_t inDepth) const;
    void MakeResult(int32_t inRow);

    // The optional keeps "no text was given" apart from a text that is empty.
    std::optional<std::string> _gemProgressDataToLoad;
    bool _ready = false;
    int32_t _portalLevel = 0;
    bool _portalCrafted = false;
    bool _portalOpened = false;
    std::vector<int32_t> _preyIdList;
    // The rows of this level's recipe inside the game's gem data, which it keeps alive.
    std::shared_ptr<const JSONNode> _gemLevelData;
    // Owned by this koi alone, unlike the shared recipe, so a change to these counts can't reach
    // another koi on the same level. The unique_ptr also makes the whole record non-copyable.
    std::unique_ptr<GemLevelDataClass> _progressData;
};
