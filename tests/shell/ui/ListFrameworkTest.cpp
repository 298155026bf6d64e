/*
 * Builds lists of plain UI cells and drives them on a manual clock to pin down how a list binds
 * records, reveals rows, fits its height and empties itself. The fixture adds the cells first and
 * then calls Initialise, and from there the tests reach cells through the list by index. Records
 * enter through ReplaceData or a row's own Data, and the row type notes each reset so that a test
 * can tell a rebind from a no-op. Heights follow from the fixture's numbers: 100 per row plus 10
 * spacing, in a content object 200 high.
 */
#include "ShellUiFixture.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "popups/lists/ListCollectionBaseClass.h"

#include <memory>

namespace
{

// The reset in RowItem casts to this type without a check, so rows of these tests must be given no
// other kind of record.
struct RowData : ListItemDataBaseClass
{
    explicit RowData(int inValue) : value(inValue) {}
    int value;
};

// Records what a reset did: how often it ran and which value it read. The starting -1 lies outside
// the values used here, so a row that was never bound cannot pass for one bound to 0.
class RowItem : public ListItemBaseClass
{
public:
    // Dereferences the record straight away, so it relies on one being bound before the reset
    // runs.
    void RunTimeReset() override
    {
        ++resets;
        shown = static_cast<const RowData&>(*Data()).value;
    }
    int resets = 0;
    int shown = -1;
};

class ListFrameworkTest : public shell_ui_fixture::ShellUiTest
{
public:
    // A content object of 200 visible height with inCells rows of 100 minimum height.
    ListCollectionBaseClass* MakeList(int inCells, bool inVertical)
    {
        auto* content = engine::SceneObject::CreateUI("Content");
        static_cast<engine::RectTransform*>(content->transform())->sizeDelta({300, 200});
        if (inVertical)
            content->AddComponent<engine::VerticalLayoutGroup>()->spacing(10);
        for (int i = 0; i < inCells; ++i)
            AddCell(content);
        // The list component joins after the cells, and Initialise runs last. The tests then find
        // the cells by index without adding them one by one.
        auto* list = content->AddComponent<ListCollectionBaseClass>();
        list->Initialise();
        return list;
    }
    RowItem* AddCell(engine::SceneObject* inParent)
    {
        auto* cell = engine::SceneObject::CreateUI("Cell", inParent->transform());
        cell->AddComponent<engine::LayoutElement>()->minHeight(100);
        return cell->AddComponent<RowItem>();
    }
    // The cast holds because AddCell puts a RowItem on each cell. The result can be null for an
    // index past the end, so callers must pass one that exists.
    static RowItem* Row(ListCollectionBaseClass* inList, int inIndex)
    {
        return static_cast<RowItem*>(inList->GetItem(inIndex));
    }
    static float Height(ListCollectionBaseClass* inList)
    {
        return static_cast<engine::RectTransform*>(inList->transform())->sizeDelta().y;
    }
    static float ScrollY(ListCollectionBaseClass* inList)
    {
        return static_cast<engine::RectTransform*>(inList->transform())->anchoredPosition().y;
    }
};

TEST_F(ListFrameworkTest, BindingTheSameRecordRerunsTheResetOnlyThroughReplaceData)
{
    ListCollectionBaseClass* list = MakeList(2, true);
    RowItem* row = Row(list, 0);
    auto record = std::make_shared<RowData>(7);
    row->Data(record);
    EXPECT_TRUE(row->HasInit());
    EXPECT_EQ(row->shown, 7);
    EXPECT_FLOAT_EQ(row->alpha(), 0.0f);  // invisible until it fades in
    // The same shared pointer again leaves the counter at 1, whereas ReplaceData below takes it to
    // 2 with that very pointer. Code that changes a record in place therefore needs ReplaceData to
    // refresh the row.
    row->Data(record);
    EXPECT_EQ(row->resets, 1);
    list->ReplaceData(0, record);
    EXPECT_EQ(row->resets, 2);
    // With two cells the valid indexes are 0 and 1. Both 5 and -1 are ignored without an error,
    // and the number of bound items stays at 1.
    list->ReplaceData(5, record);
    list->ReplaceData(-1, record);
    EXPECT_EQ(list->NumItemsWithData(), 1);
    EXPECT_EQ(list->GetItem(2), nullptr);
    EXPECT_EQ(list->GetIndex(Row(list, 1)), 1);
    EXPECT_EQ(list->GetIndex(nullptr), -1);
}

TEST_F(ListFrameworkTest, ShowListRevealsOneItemPerDelay)
{
    ListCollectionBaseClass* list = MakeList(5, true);
    for (int i = 0; i < 5; ++i)
        list->ReplaceData(i, std::make_shared<RowData>(i));
    list->ShowList(0.1f);
    // Step in 0.05 s frames: item i starts fading at (i + 1) × 0.1 s and takes 0.2 s.
    std::vector<int> startedAtFrame(5, -1);
    // Fourteen frames make 0.7 s, and the last row is due at 0.5 s, so each row has time to start.
    // The -1 marks a row not yet seen, which keeps the first visible frame from being overwritten.
    for (int frame = 1; frame <= 14; ++frame)
    {
        harness.Step(0.05);
        for (int i = 0; i < 5; ++i)
            if (startedAtFrame[i] < 0 && Row(list, i)->alpha() > 0.0f)
                startedAtFrame[i] = frame;
    }
    // Compares neighbours instead of absolute frames, so a common offset at the start does not
    // matter: 0.1 s of delay over 0.05 s frames gives 2. Rows that never started would give 0 and
    // fail.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(startedAtFrame[i] - startedAtFrame[i - 1], 2) << i;
    harness.Steps(10, 0.05);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(Row(list, i)->alpha(), 1.0f) << i;
    // No step follows, so the list has to hide its rows at once, without a fade.
    list->HideList();
    EXPECT_FLOAT_EQ(Row(list, 4)->alpha(), 0.0f);
}

TEST_F(ListFrameworkTest, HeightsFitTheRowsThatHoldRecords)
{
    ListCollectionBaseClass* empty = MakeList(0, true);
    empty->AdjustHeight(3);
    EXPECT_FLOAT_EQ(Height(empty), 200.0f);  // no item to measure

    ListCollectionBaseClass* list = MakeList(6, true);
    // An explicit count wins over the records: nothing is bound yet, but three rows give 3 × (100
    // + 10) = 330.
    list->AdjustHeight(3);
    EXPECT_FLOAT_EQ(Height(list), 330.0f);  // the spacing counts once per row
    for (int i = 0; i < 4; ++i)
        list->ReplaceData(i, std::make_shared<RowData>(i));
    list->AdjustHeight();
    EXPECT_FLOAT_EQ(Height(list), 440.0f);  // four of six
    // The offset is the content height less the 200 it had at first: 440 - 200 = 240.
    list->ScrollToBottom();
    EXPECT_FLOAT_EQ(ScrollY(list), 240.0f);
    list->ScrollToTop();
    EXPECT_FLOAT_EQ(ScrollY(list), 0.0f);
    list->ShowItem(5, true);  // the sixth has no record: the height stays with the four
    EXPECT_FLOAT_EQ(Height(list), 440.0f);
    list->SetHeightToNonScrollable();
    EXPECT_FLOAT_EQ(Height(list), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(list->transform())->sizeDelta().x, 300.0f);

    // This list has no vertical layout group, so neither the height calls nor the added item may
    // touch its height or scroll position.
    ListCollectionBaseClass* flat = MakeList(3, false);
    flat->ReplaceData(0, std::make_shared<RowData>(0));
    flat->AdjustHeight();
    flat->SetHeightToNonScrollable();
    flat->AddItem(AddCell(flat->gameObject()), true, true, 9);
    EXPECT_FLOAT_EQ(Height(flat), 200.0f);
    EXPECT_FLOAT_EQ(ScrollY(flat), 0.0f);
}

TEST_F(ListFrameworkTest, DisablingClearsTheRecordsButKeepsTheCells)
{
    ListCollectionBaseClass* list = MakeList(3, true);
    for (int i = 0; i < 3; ++i)
        list->ReplaceData(i, std::make_shared<RowData>(i));
    list->ShowItem(0, true);
    harness.Steps(20);
    EXPECT_FLOAT_EQ(Row(list, 0)->alpha(), 1.0f);
    // Three bound rows give a height of 330, so scrolling to the bottom moves the list by 130.
    // Without that offset, the zero expected after the switch-off would prove nothing.
    list->AdjustHeight();
    list->ScrollToBottom();

    // Deactivation is what triggers the clean-up; no list method is called. Cells survive it, so
    // the list can be filled again by index without being rebuilt.
    list->gameObject()->SetActive(false);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->NumItemsWithData(), 0);
    EXPECT_FLOAT_EQ(ScrollY(list), 0.0f);
    EXPECT_FLOAT_EQ(Row(list, 0)->alpha(), 0.0f);  // a list shown again starts from invisible rows
    EXPECT_FALSE(Row(list, 0)->GetComponent<engine::CanvasGroup>()->interactable);

    list->gameObject()->SetActive(true);
    list->ReplaceData(2, std::make_shared<RowData>(9));
    EXPECT_EQ(Row(list, 2)->shown, 9);
    // One reset came from the first binding and one from the new record. Clearing the record on
    // deactivation must not run the reset, which would have nothing to read.
    EXPECT_EQ(Row(list, 2)->resets, 2);

    // A new cell added while active fades in at once and grows the list.
    RowItem* added = AddCell(list->gameObject());
    added->Data(std::make_shared<RowData>(3));
    list->AddItem(added, false, true);
    EXPECT_EQ(list->Count(), 4);
    harness.Steps(20);
    EXPECT_FLOAT_EQ(added->alpha(), 1.0f);

    // The count drops at once, but the child objects are checked only after a frame has passed.
    list->RunTimeReset();
    EXPECT_EQ(list->Count(), 0);
    harness.Step();
    EXPECT_EQ(list->transform()->childCount(), 0);
}

}  // namespace
