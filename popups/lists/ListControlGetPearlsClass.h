#pragma once
// The pearl shop's list: one cell per group of the item data's pearls entries, built once on the first
// showing and afterwards only brought up to date. The popup and the get-pearls screen both host it.

#include "foundation/Event.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemDataPearlsClass.h"

#include <memory>
#include <optional>
#include <vector>

class ListControlGetPearlsClass : public ListCollectionBaseClass
{
public:
    using Records = std::vector<std::shared_ptr<ListItemDataPearlsClass>>;

    // Raised when a cell wants the shop left; its hosts leave it.
    lib::utils::Event<ListControlGetPearlsClass, lib::utils::EmptyEventArgs> ExitStore;

    void Initialise() override;
    void ShowList(float inDelayTime) override;

    void TryToCompleteGetPearlsClassSetup();
    void CompleteGetPearlsClassSetup();
    // Per group, the first free entry; groups without one give no record.
    static Records RetrieveProductInfoFromJSON();
    static Records InitialiseProductItems() { return RetrieveProductInfoFromJSON(); }
    static std::shared_ptr<ListItemDataPearlsClass> CreateIncentivisedAdItemObject(const JSONNode& inEntry);
    static void CreateItemObjectCommon(const JSONNode& inEntry, ListItemDataPearlsClass& ioRecord);
    // Rebuilds when the item data now gives more records than cells, and refills once an offer has ended.
    void CheckAllProducts();
    void ReplacePearlData();
    void ExitStoreNow();

    bool HasInitialisedPearlsList() const { return _hasInitialisedPearlsList; }
    const std::optional<Records>& ListPearls() const { return _listPearls; }
    bool Building() const { return _buildRoutine.isRunning(); }

private:
    engine::Routine InitialisePearlsList(Records inRecords);

    bool _hasInitialisedPearlsList = false;
    std::optional<Records> _listPearls;
    engine::Routine _buildRoutine;
};
