/*
 * Turns the server's inbox text into a list of items and back. Items are separated by '|' and the
 * four parts of an item by '_'. A new text does not simply replace the list: an item whose text is
 * unchanged keeps its existing object, so its pending flag and any pointers held elsewhere stay
 * valid. Items that are absent from the new text drop out.
 */
#include "state/InboxClass.h"

#include "pond/FishAnimationClass.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"

#include <algorithm>

bool InboxItemClass::FromString(const std::string& inText)
{
    const std::vector<std::string> parts = RecordText::Split(inText, '_');
    // The count must be exact: a '_' inside any part would yield a fifth piece and have the item
    // refused. Checking before the first assignment keeps a refused item unchanged.
    if (parts.size() != 4)
    {
        GameClass::HandleError("Malformed InboxItem parsed in 'fromString': " + inText, false);
        return false;
    }
    _senderUid = parts[0];
    _senderFbid = parts[1];
    SVR_genetics(parts[2]);
    _sentTime = RecordText::ParseInt32(parts[3]);
    return true;
}

std::string InboxItemClass::ToString() const
{
    return _senderUid + "_" + _senderFbid + "_" + SVR_genetics() + "_" + std::to_string(_sentTime);
}

std::string InboxItemClass::SVR_genetics() const
{
    return _genetics ? _genetics->ToSubString() : std::string();
}

void InboxItemClass::SVR_genetics(const std::string& inValue)
{
    // An existing koi is refilled in place, so whoever shares the pointer sees the new data.
    if (!_genetics)
        _genetics = std::make_shared<GeneticsClass>();
    _genetics->InitialiseFromString(inValue);
}

void InboxItemClass::SVR_sentTime(const std::string& inValue)
{
    _sentTime = RecordText::ParseInt32(inValue);
}

int32_t InboxClass::PendingCount() const
{
    return static_cast<int32_t>(std::count_if(_inboxItems.begin(), _inboxItems.end(),
                                              [](const auto& item) { return item->PendingResponse(); }));
}

std::shared_ptr<InboxItemClass> InboxClass::ItemAt(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= length())
        return nullptr;
    return _inboxItems[static_cast<size_t>(inIndex)];
}

std::shared_ptr<GeneticsClass> InboxClass::GeneticsAt(int32_t inIndex) const
{
    auto item = ItemAt(inIndex);
    return item ? item->Genetics() : nullptr;
}

void InboxClass::RemoveItemAt(int32_t inIndex)
{
    if (inIndex >= 0 && inIndex < length())
        _inboxItems.erase(_inboxItems.begin() + inIndex);
}

void InboxClass::RemoveItem(const InboxItemClass* inItem)
{
    auto it =
        std::find_if(_inboxItems.begin(), _inboxItems.end(), [&](const auto& item) { return item.get() == inItem; });
    if (it != _inboxItems.end())
        _inboxItems.erase(it);
}

void InboxClass::FromString(const std::optional<std::string>& inText)
{
    // A missing text and an empty one both mean an empty inbox.
    if (!inText || inText->empty())
    {
        _inboxItems.clear();
        return;
    }
    const std::vector<std::string> texts = RecordText::Split(*inText, '|');
    // A working copy, from which matched items are removed so that one old object cannot serve two
    // equal texts.
    std::vector<std::shared_ptr<InboxItemClass>> current = _inboxItems;
    std::vector<std::shared_ptr<InboxItemClass>> next;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
    {
        auto item = std::make_shared<InboxItemClass>();
        // A malformed item has been reported; it takes no part in the reconciliation.
        if (!item->FromString(*text))
            continue;
        // Both sides of the comparison come from ToString, so the raw server text need not match
        // byte for byte.
        const std::string itemText = item->ToString();
        auto match = std::find_if(current.rbegin(), current.rend(),
                                  [&](const auto& existing) { return existing->ToString() == itemText; });
        if (match != current.rend())
        {
            // With A and B in the list and a text holding B and C, the old B is reused, C is new
            // and A is dropped.
            next.push_back(*match);
            // A reverse iterator's base() lies one element further on, so it is advanced first to
            // make erase hit the matched item itself.
            current.erase(std::next(match).base());
        }
        else if (FishAnimationClass::DoesAssetBundleContainPattern(item->Genetics()->SkinPatternIndex()))
        {
            // Applies to new items alone: one whose pattern is not in the asset bundle is left
            // out, while a matched item skips that test.
            next.push_back(item);
        }
    }
    // The loop ran from the back, so this restores the server's order.
    std::reverse(next.begin(), next.end());
    _inboxItems = std::move(next);
}

std::string InboxClass::ToString() const
{
    std::string text;
    for (size_t i = 0; i < _inboxItems.size(); ++i)
    {
        if (i > 0)
            text += "|";
        text += _inboxItems[i]->ToString();
    }
    return text;
}
