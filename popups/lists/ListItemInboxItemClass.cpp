/*
 * Fills an inbox cell from its item and carries out the two answers a player can give. The
 * sender's id picks one of three layouts, which share the sender picture, the name label and the
 * koi drawing. Accepting first checks the network and the free fish slots, then records a claim in
 * the session; removing asks first, then records the removal and drops the item from the game's
 * inbox. Both record the action before the cell goes, and refresh the inbox count last.
 */
#include "popups/lists/ListItemInboxItemClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "pond/FishAnimationClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ProfilePicture.h"
#include "screens/ScreenInboxClass.h"
#include "services/FacebookClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/InboxClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"
#include "state/content/AssetBundleManager.h"

using AssetBundles::AssetBundleManager;
using lib::locale::Loc;

namespace
{
GameDataClass* Game()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ScreenNavigator* Navigator()
{
    return GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
}

// Null until the bundle is loaded; profile_picture::Show is then given null, as it is for a gift
// whose picture has yet to load.
std::shared_ptr<engine::Sprite> MakerIcon()
{
    if (!AssetBundleManager::IsAssetBundleVariantLoaded("qxassets"))
        return nullptr;
    return AssetBundleManager::LoadSprite("qxassets", "icon-pebblerun", true);
}

void ShowFishList()
{
    if (ScreenNavigator* navigator = Navigator())
    {
        navigator->Push("FishList");
        // After the push the stack is set to just these two screens, so the inbox no longer lies
        // beneath the fish list.
        navigator->RewriteStack({"MainMenu", "FishList"});
    }
}
}  // namespace

// An empty sender id means a purchase and is tested first; any id other than PRIZE_SENDER_UID
// counts as a friend's gift.
ListItemInboxItemClass::Kind ListItemInboxItemClass::KindOf(const InboxItemClass& inItem)
{
    if (inItem.SenderUid().empty())
        return Kind::Purchased;
    return inItem.SenderUid() == PRIZE_SENDER_UID ? Kind::Prize : Kind::Gift;
}

void ListItemInboxItemClass::Initialise()
{
    ListItemFishBaseClass::Initialise();
    // The index is shared by all cells, and -1 doubles as "not read yet": if the pond data is
    // missing now, the next cell to initialise tries again.
    if (_firstCollectorsSkinIndex == -1 && GameClass::Obj && GameClass::Obj->PondData())
        _firstCollectorsSkinIndex = RecordText::IntAt(GameClass::Obj->PondData(), "firstCollectorsSkinIndex");
    if (_sentYouAKoiLabel)
        _sentYouAKoiLabel->text(Loc::T("has sent you a koi", "IDS_INBOX_ITEM_SENT_YOU_A_KOI") + "  ");
    if (_acceptButtonText)
        _acceptButtonText->text(Loc::T("Accept", "IDS_INBOX_ITEM_ACCEPT"));
    // Senders' names come from the social network: drawn as they stand, never read as markup.
    if (_senderNameLabel)
        _senderNameLabel->supportRichText(false);
    if (_acceptButton)
    {
        // Removing by key first leaves a single listener however often Initialise runs. The
        // listener only gives the general click response; the claim itself is AcceptItemHandler's
        // work.
        _acceptButton->onClick.RemoveListenerByKey(this);
        _acceptButton->onClick.AddListener(
            []()
            {
                if (GameController::Obj)
                    GameController::Obj->GenericButtonClickHandler();
            },
            this);
    }
}

const InboxItemClass* ListItemInboxItemClass::Item() const
{
    // Null for missing data or data of another type. The returned pointer is borrowed: the cell's
    // data keeps the item alive.
    const auto* data = dynamic_cast<const ListItemDataInboxItemClass*>(Data().get());
    return data ? data->InboxItem.get() : nullptr;
}

void ListItemInboxItemClass::RunTimeReset()
{
    const InboxItemClass* item = Item();
    // Without an item the cell keeps whatever it showed before.
    if (!item)
        return;
    switch (KindOf(*item))
    {
    case Kind::Purchased:
        LayOutPurchased(*item);
        break;
    case Kind::Prize:
        LayOutPrize(*item);
        break;
    case Kind::Gift:
        LayOutGift(*item);
        break;
    }
}

void ListItemInboxItemClass::LayOutPurchased(const InboxItemClass& inItem)
{
    if (_sentYouAKoiLabel)
        _sentYouAKoiLabel->text(Loc::T("Your purchased Koi", "IDS_INBOX_ITEM_YOUR_PURCHASED_KOI") + " ");
    CreateFishFromGenetics(inItem.Genetics().get());
    // A sender picture still loading for an earlier item would otherwise replace the maker's icon
    // when it arrived.
    StopAllRoutines();
    profile_picture::Show(_senderImage, MakerIcon());
    // The name label is hidden here, so the two other layouts have to switch it on again
    // themselves.
    if (_senderNameLabel)
        _senderNameLabel->gameObject()->SetActive(false);
}

void ListItemInboxItemClass::LayOutPrize(const InboxItemClass& inItem)
{
    if (_senderNameLabel)
    {
        _senderNameLabel->text("Pebblerun Games");
        _senderNameLabel->gameObject()->SetActive(true);
    }
    const GeneticsClass* koi = inItem.Genetics().get();
    // Patterns from the first collector's index upwards get the special title. With a first index
    // of 40, pattern 40 is a collector's koi and pattern 39 shows its default name.
    if (_sentYouAKoiLabel && koi)
        _sentYouAKoiLabel->text((koi->SkinPatternIndex() >= _firstCollectorsSkinIndex
                                     ? Loc::T("Special collector's koi!", "IDS_INBOX_ITEM_SPECIAL_COLLECTORS_KOI")
                                     : koi->DisplayDefaultName()) +
                                " ");
    StopAllRoutines();
    profile_picture::Show(_senderImage, MakerIcon());
    // Sender and icon are already in place, so an item without genetics only lacks its koi and
    // title.
    if (!koi)
        return;
    // Shown grown: a record of its pattern and colours with plenty of experience.
    GeneticsClass grown;
    // The experience goes to this separate record; the koi in the item keeps its own values.
    grown.InitialiseFromSkin(koi->SkinPatternIndex(), koi->ColourBaseIndex(), koi->ColourSpotIndex(), PRIZE_KOI_XP);
    CreateFishFromGenetics(&grown);
}

void ListItemInboxItemClass::LayOutGift(const InboxItemClass& inItem)
{
    // The name is sought in three steps: the game's friend record by uid, the social friends by
    // platform id, then this general wording. A friend record without a name still supplies its
    // picture, while a nameless social entry supplies neither.
    std::string name = Loc::T("A friend", "IDS_A_FRIEND");
    std::string picture;
    const GameDataClass* data = Game();
    if (const auto known = data ? data->GetFriend(inItem.SenderUid()) : nullptr)
    {
        if (!known->_name.empty())
            name = known->_name;
        picture = known->_pictureUrl;
    }
    else
    {
        for (const auto& social : FacebookClass::Obj()->FriendsSocialDataList())
        {
            if (!social || social->_platformId != inItem.SenderFbid())
                continue;
            if (!social->_name.empty())
            {
                name = social->_name;
                picture = social->_pictureUrl;
            }
            // The first entry with the sender's id ends the search, even if it had no name.
            break;
        }
    }
    if (_senderNameLabel)
    {
        _senderNameLabel->text(name);
        _senderNameLabel->gameObject()->SetActive(true);
    }
    CreateFishFromGenetics(inItem.Genetics().get());
    LoadAndSetImage(_senderImage, picture);
}

void ListItemInboxItemClass::LoadAndSetImage(engine::Image* inImage, const std::string& inUrl)
{
    // Stop, clear, then load: an older download can't land on the new sender, and the previous
    // face doesn't linger while the new one loads or when there is no address.
    StopAllRoutines();
    profile_picture::Show(inImage, nullptr);
    if (!inUrl.empty())
        StartRoutine(profile_picture::Load(inImage, inUrl));
}

void ListItemInboxItemClass::OnCellDisabled()
{
    if (isActiveAndEnabled())
        StopAllRoutines();
    ListItemFishBaseClass::OnCellDisabled();
}

void ListItemInboxItemClass::UpdateInboxCount()
{
    // Uses nothing of a cell, so the handlers can call it after RemoveFromList has given theirs
    // up.
    ScreenNavigator* navigator = Navigator();
    if (auto* inbox =
            navigator ? dynamic_cast<ScreenInboxClass*>(navigator->GetScreenReferenceByName("Inbox")) : nullptr)
        inbox->UpdateInboxCount();
}

void ListItemInboxItemClass::RemoveFromList()
{
    // The list lets go of the cell before its object is destroyed, so it isn't left holding a dead
    // entry.
    if (auto* collection = GetComponentInParent<ListCollectionBaseClass>())
        collection->RemoveItem(this);
    engine::Destroy(gameObject());
}

void ListItemInboxItemClass::DeleteItemHandler()
{
    // The answer comes later, when the cell may be gone; the reference is checked before the
    // handler runs on it.
    engine::Ref<ListItemInboxItemClass> self(this);
    AlertManager::ShowAlertYesNo(
        Loc::T("This koi will be permanently removed from your inbox. Do you want to remove "
               "this koi?",
               "IDS_GIFT_CONFIRM_REMOVE_KOI_MESSAGE"),
        std::nullopt, AlertClass::Type::ALERT_WARNING,
        [self]()
        {
            if (ListItemInboxItemClass* cell = self.get())
                cell->YesRejectKoiButtonHandler();
        },
        nullptr, nullptr, true);
}

void ListItemInboxItemClass::YesRejectKoiButtonHandler()
{
    const auto* data = dynamic_cast<const ListItemDataInboxItemClass*>(Data().get());
    GameDataClass* game = Game();
    if (!data || !data->InboxItem || !game)
        return;
    // A copy of the shared pointer keeps the item alive while the inbox and then the cell give it
    // up.
    const std::shared_ptr<InboxItemClass> item = data->InboxItem;
    if (const auto session = game->CurrentSession())
        session->AddAction("NUKE_INBOX_ITEM|" + item->ToString());
    game->Inbox().RemoveItem(item.get());
    RemoveFromList();
    UpdateInboxCount();
}

void ListItemInboxItemClass::AcceptItemHandler()
{
    if (!platform::Services::DeviceInfo().IsNetworkReachable())
    {
        ScreenNavigator::ShowNoInternetReachabilityAlert(nullptr);
        return;
    }
    const auto* data = dynamic_cast<const ListItemDataInboxItemClass*>(Data().get());
    GameDataClass* game = Game();
    if (!data || !data->InboxItem || !game)
        return;
    const std::shared_ptr<InboxItemClass> item = data->InboxItem;
    const auto* fish = game->FishList();
    // Claims still awaiting an answer take up slots too. With 20 slots, 18 koi and 2 pending make
    // 20 and lead to the shop; 18 and 1 make 19 and go on.
    const int32_t held = static_cast<int32_t>(fish ? fish->size() : 0) + game->Inbox().PendingCount();
    if (held >= game->FishSlotCount())
    {
        GameShopClass::AskBuyFishSlot();
        return;
    }
    if (const auto session = game->CurrentSession())
    {
        session->AddAction("CLAIM_INBOX_ITEM|" + item->ToString());
        session->deliveryType(PondSessionClass::DeliveryType::Guaranteed);
    }
    // Called once the claim is in the session, so that it has the claim to work with. Game()
    // returned a record above, which it does only while GameClass::Obj is set.
    GameClass::Obj->CommunicationsTickHandler();
    // A koi that completes a collection leads straight to the fish list, without the question
    // asked below.
    if (item->Genetics() && game->WillCompleteCollectionWithFish(*item->Genetics()))
    {
        // The cell stays: the inbox waits for the claim's answer when it is next shown.
        ShowFishList();
        UpdateInboxCount();
        return;
    }
    AlertManager::ShowAlertYesNo(
        Loc::T("Your new koi will added to your koi list. \nDo you want to see your koi list now?",
               "IDS_GIFT_ACCEPTED_MESSAGE"),
        std::nullopt, AlertClass::Type::ALERT_SUCCESS, []() { ShowFishList(); }, nullptr, nullptr, true);
    // Unlike a rejected item, an accepted one isn't taken out of the game's inbox here: it is
    // marked as pending and only its cell goes.
    item->PendingResponse(true);
    RemoveFromList();
    UpdateInboxCount();
}
