/*
 * Exercises the inbox's text form, in which koi gifts are joined with "|", read into item objects
 * and written back unchanged. FromString is called repeatedly on one inbox, so each step starts
 * from the items the step before left. Besides the resulting text, the tests compare item
 * pointers, which tells a kept object from a rebuilt one.
 */
#include "StateFixture.h"
#include "state/GeneticsClass.h"
#include "state/InboxClass.h"
#include "state/content/AssetBundleManager.h"

namespace
{
// Item("f12", 3, 999500) begins "f12_fbf12_3~0~1~" and ends "_999500": underscores part the two
// sender ids, the koi and the sent time, while tildes part the koi's own fields.
std::string Item(const std::string& sender, int pattern, int sent)
{
    return sender + "_fb" + sender + "_" + std::to_string(pattern) + "~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2_" +
           std::to_string(sent);
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : "|") + item;
    return text;
}

class InboxTest : public StateTest
{
protected:
    InboxTest() { Start(MinimalReply()); }
    InboxClass& Inbox() { return Data().Inbox(); }
};

TEST_F(InboxTest, ItemTextRoundTrips)
{
    // Between them the texts cover both sender ids filled, the second empty and the first empty,
    // with koi tails of different lengths.
    const std::string texts[] = {Item("f12", 3, 999500),
                                 "BVG__11~2~4~1^9^1~1^9^9~7^0^9~1^9^5~10044~100~12~99~3-0^0-0_5",
                                 "_123_0~0~0~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~1-0^0-0^0-0^0-0^0-0^0-0_0"};
    for (const auto& text : texts)
    {
        InboxItemClass item;
        EXPECT_TRUE(item.FromString(text));
        EXPECT_EQ(item.ToString(), text);
        // The text carries no koi id, so the record keeps 0.
        EXPECT_EQ(item.Genetics()->Fid(), 0);
    }
    InboxItemClass gift;
    gift.FromString(Item("f12", 3, 999500));
    EXPECT_EQ(gift.SenderUid(), "f12");
    EXPECT_EQ(gift.SenderFbid(), "fbf12");
    EXPECT_EQ(gift.SentTime(), 999500);
    EXPECT_EQ(gift.Genetics()->SkinPatternIndex(), 3);

    Inbox().FromString(Join({texts[0], texts[1]}));
    EXPECT_EQ(Inbox().ToString(), Join({texts[0], texts[1]}));
}

TEST_F(InboxTest, ReconcilingKeepsTheItemsItAlreadyHas)
{
    const std::string a = Item("a", 1, 1), b = Item("b", 2, 2), c = Item("c", 3, 3), d = Item("d", 4, 4);
    Inbox().FromString(Join({a, b, c}));
    auto itemA = Inbox().ItemAt(0);
    auto itemC = Inbox().ItemAt(2);
    // The pending mark is not part of the text, so it can outlast the next FromString only if the
    // object itself is reused.
    itemA->PendingResponse(true);
    EXPECT_EQ(Inbox().PendingCount(), 1);

    Inbox().FromString(Join({a, b, c}));
    EXPECT_EQ(Inbox().ItemAt(0), itemA);
    EXPECT_TRUE(Inbox().ItemAt(0)->PendingResponse());

    // One item dropped, one added: the others keep their objects, in the text's order.
    Inbox().FromString(Join({c, a, d}));
    EXPECT_EQ(Inbox().length(), 3);
    EXPECT_EQ(Inbox().ItemAt(0), itemC);
    EXPECT_EQ(Inbox().ItemAt(1), itemA);
    EXPECT_EQ(Inbox().ToString(), Join({c, a, d}));
    EXPECT_EQ(Inbox().ItemAt(3), nullptr);
    EXPECT_EQ(Inbox().ItemAt(-1), nullptr);
    EXPECT_EQ(Inbox().GeneticsAt(2)->SkinPatternIndex(), 4);

    // Two identical texts and one matching item: one reuses it, the other is new.
    Inbox().FromString(Join({a, a}));
    EXPECT_EQ(Inbox().length(), 2);
    // The inequality of two bools means exactly one slot holds the old object, without fixing
    // which.
    EXPECT_TRUE((Inbox().ItemAt(0) == itemA) != (Inbox().ItemAt(1) == itemA));
    EXPECT_EQ(Inbox().PendingCount(), 1);

    Inbox().FromString(std::string());
    EXPECT_EQ(Inbox().length(), 0);
    // Refilled first, so that the missing text has items to clear.
    Inbox().FromString(Join({a, b}));
    Inbox().FromString(std::nullopt);
    EXPECT_EQ(Inbox().length(), 0);
    EXPECT_TRUE(game->ReportedErrors().empty());
}

TEST_F(InboxTest, ItemsWithoutASkinAndMalformedItems)
{
    const std::string a = Item("a", 1, 1), noSkin = Item("n", 8, 2);
    Inbox().FromString(Join({a, noSkin}));
    EXPECT_EQ(Inbox().ToString(), a);

    // An item already held stays when its skin goes missing.
    Inbox().FromString(Join({a, Item("b", 2, 3)}));
    AssetBundles::AssetBundleManager::UnloadAssetBundle("server_qxskins.2x", false);
    // All three skins are gone by now, but only the item with "c" is new, so only it is left out.
    Inbox().FromString(Join({a, Item("b", 2, 3), Item("c", 3, 4)}));
    EXPECT_EQ(Inbox().ToString(), Join({a, Item("b", 2, 3)}));

    // A malformed item is reported and takes no part; the rest of the text is read.
    Inbox().FromString(Join({a, "x_y_z", Item("b", 2, 3)}));
    EXPECT_EQ(Errors(false), std::vector<std::string>{"Malformed InboxItem parsed in 'fromString': x_y_z"});
    EXPECT_EQ(Inbox().ToString(), Join({a, Item("b", 2, 3)}));

    auto first = Inbox().ItemAt(0);
    Inbox().RemoveItem(first.get());
    EXPECT_EQ(Inbox().ToString(), Item("b", 2, 3));
    // The local pointer keeps the removed item alive, so this passes a valid address the inbox no
    // longer holds; like index 5 below, it must change nothing.
    Inbox().RemoveItem(first.get());
    Inbox().RemoveItemAt(5);
    Inbox().RemoveItemAt(0);
    EXPECT_EQ(Inbox().length(), 0);

    // A koi text that cannot be read fails the whole inbox text.
    EXPECT_ANY_THROW(Inbox().FromString("a_b_1~0~1_5"));
    // Here the koi part is intact and the "x" lands on the sent time, making it "1x".
    EXPECT_ANY_THROW(Inbox().FromString(Item("a", 1, 1) + "x"));
}
}  // namespace
