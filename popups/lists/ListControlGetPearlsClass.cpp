/*
 * Keeps the pearl list's cells in step with the records drawn from the item data. The first
 * showing reads the records and starts a routine that adds cells one at a time; later checks
 * either start that build again or write fresh records into the cells already there. Record i
 * belongs to cell i throughout. _listPearls holds the last records read and also marks that the
 * first setup has run.
 */
#include "popups/lists/ListControlGetPearlsClass.h"

#include "engine/Transform.h"
#include "popups/lists/ListItemPearlsClass.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"

using namespace RecordText;

void ListControlGetPearlsClass::Initialise()
{
    ListCollectionBaseClass::Initialise();
}

void ListControlGetPearlsClass::ShowList(float inDelayTime)
{
    TryToCompleteGetPearlsClassSetup();
    ListCollectionBaseClass::ShowList(inDelayTime);
}

void ListControlGetPearlsClass::TryToCompleteGetPearlsClassSetup()
{
    if (_listPearls)
        return;
    CompleteGetPearlsClassSetup();
}

void ListControlGetPearlsClass::CompleteGetPearlsClassSetup()
{
    Records records = RetrieveProductInfoFromJSON();
    // Only one build may run at a time, since two would work on the same cells and the same
    // Count() with different records.
    if (_buildRoutine.isRunning())
        StopRoutine(_buildRoutine);
    _buildRoutine = {};
    // The routine takes its own copy, so it must start before the records are moved away below. On
    // an inactive object no cells are made, yet the records are kept and the first setup counts as
    // done; CheckAllProducts can build the cells later, because the count is then short.
    if (gameObject()->activeInHierarchy())
        _buildRoutine = StartRoutine(InitialisePearlsList(records));
    _listPearls = std::move(records);
}

ListControlGetPearlsClass::Records ListControlGetPearlsClass::RetrieveProductInfoFromJSON()
{
    Records records;
    const JSONNode* groups = GameClass::Obj ? GameClass::Obj->GetItemDataPearls() : nullptr;
    for (size_t g = 0; g < RecordText::Count(groups); ++g)
    {
        const JSONNode* group = At(groups, g);
        for (size_t e = 0; e < RecordText::Count(group); ++e)
        {
            const JSONNode* entry = At(group, e);
            if (!entry || TextAt(entry, "type") != ListItemDataPearlsClass::INCENTIVISED_ADS)
                continue;
            records.push_back(CreateIncentivisedAdItemObject(*entry));
            // One record per group at most: three groups of which the second has no such entry
            // give two records, so a record's index is not its group's index.
            break;
        }
    }
    return records;
}

std::shared_ptr<ListItemDataPearlsClass>
ListControlGetPearlsClass::CreateIncentivisedAdItemObject(const JSONNode& inEntry)
{
    auto record = std::make_shared<ListItemDataPearlsClass>();
    CreateItemObjectCommon(inEntry, *record);
    return record;
}

void ListControlGetPearlsClass::CreateItemObjectCommon(const JSONNode& inEntry, ListItemDataPearlsClass& ioRecord)
{
    ioRecord.Fill(inEntry);
}

engine::Routine ListControlGetPearlsClass::InitialisePearlsList(Records inRecords)
{
    for (size_t i = 0; i < inRecords.size(); ++i)
    {
        co_await engine::WaitForSeconds(0.1f);
        const int index = static_cast<int>(i);
        // Compared after the wait, against the cells present by then. With two cells and three
        // records, indexes 0 and 1 are refilled and index 2 gets a new cell.
        if (index == Count())
        {
            engine::SceneObject* object =
                TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemPearls() : nullptr;
            ListItemPearlsClass* cell = object ? object->GetComponent<ListItemPearlsClass>() : nullptr;
            // Going on without this cell would leave Count() behind the index, and the next round
            // would try to refill a cell that does not exist.
            if (!cell)
                co_return;
            object->transform()->SetParent(transform(), false);
            cell->Data(inRecords[i]);
            AddItem(cell, false, true, std::nullopt);
        }
        else
        {
            ReplaceData(index, inRecords[i]);
            ShowItem(index, true);
        }
    }
}

void ListControlGetPearlsClass::CheckAllProducts()
{
    // The flag is set at the end of the first call, so that call cannot rebuild.
    if (_hasInitialisedPearlsList && Count() < static_cast<int>(RetrieveProductInfoFromJSON().size()))
        CompleteGetPearlsClassSetup();
    if (_listPearls)
    {
        const int32_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
        for (const auto& record : *_listPearls)
        {
            // Zero means no end time. An end of 1000 has passed at 1001 but not at 1000; without
            // the game object the time is 0 and nothing has ended.
            if (record->LatestValidServerTime > 0 && record->LatestValidServerTime < now)
            {
                // One refill renews all the records. It also replaces the vector this loop walks,
                // so the loop must be left at once.
                ReplacePearlData();
                break;
            }
        }
    }
    _hasInitialisedPearlsList = true;
}

void ListControlGetPearlsClass::ReplacePearlData()
{
    Records records = RetrieveProductInfoFromJSON();
    for (size_t i = 0; i < records.size(); ++i)
    {
        const int index = static_cast<int>(i);
        // Records beyond the cells made so far get no cell here; adding cells is left to the build
        // routine.
        if (index >= Count())
            break;
        ReplaceData(index, records[i]);
        ShowItem(index, true);
    }
    _listPearls = std::move(records);
}

void ListControlGetPearlsClass::ExitStoreNow()
{
    if (ExitStore.HasListeners())
        ExitStore.Invoke(this, {});
}
