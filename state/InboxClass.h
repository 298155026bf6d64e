/*
 * Declares the inbox list and its items, each pairing a sender and a time with a koi. Items are
 * shared pointers, so a caller may hold one after it has left the list. Text goes in through
 * FromString and comes out through ToString, and whether an item awaits a response is kept
 * locally, outside that text.
 */
#pragma once
// The gift inbox: koi waiting for the player, reconciled with each inbox text from the server.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GeneticsClass;

class InboxItemClass
{
public:
    InboxItemClass() = default;

    const std::string& SenderUid() const { return _senderUid; }
    const std::string& SenderFbid() const { return _senderFbid; }
    // Null until SVR_genetics or a successful FromString has created the koi.
    const std::shared_ptr<GeneticsClass>& Genetics() const { return _genetics; }
    int32_t SentTime() const { return _sentTime; }
    bool PendingResponse() const { return _pendingResponse; }
    void PendingResponse(bool inValue) { _pendingResponse = inValue; }

    // Returns false (after the loud report) when the text is not four parts; the item is unchanged.
    bool FromString(const std::string& inText);
    std::string ToString() const;

    const std::string& SVR_senderUid() const { return _senderUid; }
    void SVR_senderUid(const std::string& inValue) { _senderUid = inValue; }
    const std::string& SVR_senderFbid() const { return _senderFbid; }
    void SVR_senderFbid(const std::string& inValue) { _senderFbid = inValue; }
    std::string SVR_genetics() const;
    void SVR_genetics(const std::string& inValue);
    std::string SVR_sentTime() const { return std::to_string(_sentTime); }
    void SVR_sentTime(const std::string& inValue);

private:
    std::string _senderUid;
    std::string _senderFbid;
    std::shared_ptr<GeneticsClass> _genetics;
    int32_t _sentTime = 0;
    // Not part of ToString, so it survives a new inbox text only when the existing item object is
    // reused.
    bool _pendingResponse = false;
};

class InboxClass
{
public:
    InboxClass() = default;

    int32_t length() const { return static_cast<int32_t>(_inboxItems.size()); }
    int32_t PendingCount() const;
    // An index out of range gives null rather than an error, and GeneticsAt passes that null on.
    std::shared_ptr<InboxItemClass> ItemAt(int32_t inIndex) const;
    std::shared_ptr<GeneticsClass> GeneticsAt(int32_t inIndex) const;
    void RemoveItemAt(int32_t inIndex);
    // Compares by address, not content, so an equal item held in another object is not removed.
    void RemoveItem(const InboxItemClass* inItem);
    void RemoveAllItems() { _inboxItems.clear(); }
    void FromString(const std::optional<std::string>& inText);
    std::string ToString() const;

private:
    std::vector<std::shared_ptr<InboxItemClass>> _inboxItems;
};
