#pragma once
// One koi waiting in the inbox: its picture, who sent it (a purchase, the maker's prize, or a friend's
// gift) and the Accept and Remove buttons.

#include "popups/lists/ListItemFishBaseClass.h"

#include <memory>

namespace engine
{
class Button;
class Image;
class Text;
}  // namespace engine
class InboxItemClass;

class ListItemDataInboxItemClass : public ListItemDataBaseClass
{
public:
    explicit ListItemDataInboxItemClass(std::shared_ptr<InboxItemClass> inInboxItem) : InboxItem(std::move(inInboxItem))
    {
    }
    std::shared_ptr<InboxItemClass> InboxItem;
};

class ListItemInboxItemClass : public ListItemFishBaseClass
{
public:
    enum class Kind
    {
        Purchased,
        Prize,
        Gift
    };
    static constexpr const char* PRIZE_SENDER_UID = "BVG";
    static constexpr int32_t PRIZE_KOI_XP = 10000;
    static Kind KindOf(const InboxItemClass& inItem);

    // Set in the scene.
    engine::Text* _senderNameLabel = nullptr;
    engine::Text* _sentYouAKoiLabel = nullptr;
    engine::Image* _senderImage = nullptr;
    engine::Button* _deleteButton = nullptr;
    engine::Button* _acceptButton = nullptr;
    engine::Text* _acceptButtonText = nullptr;

    void Initialise() override;
    void RunTimeReset() override;
    void OnCellDisabled() override;

    // Bound in the template.
    void AcceptItemHandler();
    void DeleteItemHandler();
    void YesRejectKoiButtonHandler();
    static void UpdateInboxCount();

    const InboxItemClass* Item() const;
    // The first collector's pattern, read once from the pond data; -1 until then.
    static int32_t FirstCollectorsSkinIndex() { return _firstCollectorsSkinIndex; }

private:
    void LayOutPurchased(const InboxItemClass& inItem);
    void LayOutPrize(const InboxItemClass& inItem);
    void LayOutGift(const InboxItemClass& inItem);
    void LoadAndSetImage(engine::Image* inImage, const std::string& inUrl);
    // Takes the cell out of its list and destroys it.
    void RemoveFromList();

    static inline int32_t _firstCollectorsSkinIndex = -1;
};
