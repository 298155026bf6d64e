// Two players of one stand-in, each with their own data folder, settings and social account, who are
// friends on the social network but not yet in the game. The game's singletons allow one run per
// process at a time, so their runs follow each other against the same stand-in state: Bo's first start
// links his account, Ada adds him from her ranking and gifts him a koi, and Bo's next start finds it in
// his inbox. Driven by taps, typed text and the back key on the manual clock.

#include "PlayScreensSupport.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/PopupAddFriendsClass.h"
#include "popups/lists/AddFriendsLink.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "popups/lists/ListItemDataFriendClass.h"
#include "popups/lists/ListItemFishSlotClass.h"
#include "popups/lists/ListItemFriendBaseClass.h"
#include "popups/lists/ListItemInboxItemClass.h"
#include "popups/lists/ListItemRanking.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenFishSlotsClass.h"
#include "screens/ScreenGiftingKoiClass.h"
#include "screens/ScreenInboxClass.h"
#include "screens/ScreenRankingClass.h"
#include "services/FacebookClass.h"
#include "services/GameFriendsClass.h"
#include "services/GameServicesClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "standin/Rules.h"
#include "state/GeneticsClass.h"
#include "state/InboxClass.h"

namespace
{
// One player: a device, a data folder and settings kept between their runs, and a social account.
struct Player
{
    Player(std::string inDevice, std::string inSocialId, std::string inName,
           std::vector<std::pair<std::string, std::string>> inSocialFriends)
        : device(std::move(inDevice))
        , socialId(std::move(inSocialId))
        , name(std::move(inName))
        , socialFriends(std::move(inSocialFriends))
    {
    }
    std::string device;
    std::string socialId;
    std::string name;
    std::vector<std::pair<std::string, std::string>> socialFriends;  // id, name
    std::filesystem::path folder;
    std::shared_ptr<platform::SettingsStore> settings = std::make_shared<platform::SettingsStore>();
};

std::string Friends(const Player& inPlayer)
{
    std::string list;
    for (const auto& [id, name] : inPlayer.socialFriends)
        list += std::string(list.empty() ? "" : ",") + R"({"id":")" + id + R"(","name":")" + name +
                R"(","picture":{"data":{"url":""}}})";
    return R"({"data":[)" + list + "]}";
}

class TwoPlayers : public PlayScreens
{
protected:
    TwoPlayers()
    {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("kelpo-two-players-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        ada.folder = root / "ada";
        bo.folder = root / "bo";
    }
    ~TwoPlayers() override
    {
        EndRun();
        GameFriendsClass::Reset();
        FacebookClass::Reset();
        GameServicesClass::Reset();
        std::error_code ec;
        std::filesystem::remove_all(ada.folder.parent_path(), ec);
    }

    // A start of the game on inPlayer's device, signed in to their social account, up to the pond with
    // their social friends known.
    void Play(Player& inPlayer)
    {
        EndRun();
        std::filesystem::create_directories(inPlayer.folder / "data");
        platform::Folders::OverridePersistentDataPath(inPlayer.folder / "data");
        platform::Folders::OverrideTemporaryCachePath(inPlayer.folder / "cache");
        platform::Services::UseSettings(inPlayer.settings);
        device->deviceId = inPlayer.device;
        social = std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
        social->loggedIn = true;
        social->userId = inPlayer.socialId;
        social->graph = {{"/me", R"({"id":")" + inPlayer.socialId + R"(","name":")" + inPlayer.name +
                                     R"(","picture":{"data":{"url":""}},)"
                                     R"("permissions":{"data":[{"permission":"user_friends","status":"granted"}]}})"},
                         {inPlayer.socialId + "/friends", Friends(inPlayer)}};
        auto games = std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
        games->script.Always("SignIn", platform::Outcome::Failure());
        platform::Services::UseSocial(social);
        platform::Services::UseGames(games);
        GameFriendsClass::Reset();
        FacebookClass::Reset();
        GameServicesClass::Reset();
        Launch();
        ASSERT_TRUE(RunToStarted()) << inPlayer.name << ": " << Describe();
        ASSERT_TRUE(RunUntil(
            [&]
            {
                return FacebookClass::Obj()->Connected() &&
                       FacebookClass::Obj()->FriendsSocialDataList().size() == inPlayer.socialFriends.size();
            }))
            << inPlayer.name << ": " << Describe();
        ASSERT_TRUE(RunUntil([&] { return Acknowledged(); })) << Describe();
    }

    // The cells of a list collection of type T that hold data, in the order drawn.
    template <class T>
    static std::vector<T*> Cells(const engine::Transform* inList)
    {
        std::vector<T*> cells;
        for (int i = 0; i < inList->childCount(); ++i)
            if (auto* cell = inList->GetChild(i)->gameObject()->GetComponent<T>();
                cell && cell->gameObject()->activeSelf() && cell->Data())
                cells.push_back(cell);
        return cells;
    }
    std::vector<std::string> RankingLabels() const
    {
        std::vector<std::string> labels;
        for (auto* row : Cells<ListItemRanking>(Screen<ScreenRankingClass>("Ranking").ListCollection()->transform()))
            labels.push_back(row->_nameLabel->text());
        return labels;
    }
    // A tap on a button of the newest alert (0 "No" or "Ok", 1 "Yes"); its message.
    std::string TapAlert(int inButton)
    {
        AlertClass* alert = AlertManager::TopAlert();
        if (!alert || inButton >= alert->NumButtons())
            return "(no such alert button)";
        const std::string text = alert->Message();
        Tap(alert->GetButton(inButton));
        return text;
    }
    static PopupAddFriendsClass& AddFriends()
    {
        return *static_cast<PopupAddFriendsClass*>(PopupManagerClass::Obj->GetPopup(PopupAddFriendsClass::POPUP_NAME));
    }
    template <class T>
    static T* Named(const std::vector<T*>& inCells, const std::string& inName)
    {
        for (T* cell : inCells)
            if (cell->FriendData() && cell->FriendData()->Name == inName)
                return cell;
        return nullptr;
    }

    Player ada{"deviceAda", "501", "Ada", {{"602", "Bo"}, {"603", "Cleo"}}};
    Player bo{"deviceBo", "602", "Bo", {{"501", "Ada"}}};
    std::shared_ptr<platform::FakeSocialNetwork> social;
};

TEST_F(TwoPlayers, AdaAddsBoFromHerRankingGiftsHimAKoiAndBoAcceptsIt)
{
    StartServer(false);
    // Both have played before; Ada has a second koi of level 3 to give.
    for (const Player* player : {&bo, &ada})
        server->EditPlayer(player->device,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               standin::Koi& first = ioPlayer.fish.front();
                               first.xp = 40;
                               ioPlayer.fishSlots = 5;
                               if (player != &ada)
                                   return;
                               GiveASecondKoi(ioPlayer);
                           });
    const standin::Koi gift = server->Player(ada.device)->fish.back();

    // Bo's first start links his game to his social account.
    Play(bo);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return server->Player(bo.device)->facebookUid == "602"; })) << Describe();

    // Ada: from the pond to the menu with the back key, then her ranking: herself and the add row.
    Play(ada);
    ASSERT_FALSE(HasFatalFailure());
    Tap(ToMenu()._normalRankingButton.get());
    ASSERT_TRUE(RunUntil([&] { return Shows("Ranking") && !AlertManager::IsWaitingForServer(); }, 10)) << Describe();
    RunFor(0.5);
    ASSERT_EQ(RankingLabels(), (std::vector<std::string>{"You", "Add a friend"}));

    // The add row opens the popup; a typed search leaves Bo, whose Add asks the server.
    Tap(Cells<ListItemRanking>(Screen<ScreenRankingClass>("Ranking").ListCollection()->transform())
            .back()
            ->_actionButton);
    ASSERT_TRUE(RunUntil([] { return add_friends::IsShown() && AddFriends().Alpha() >= 1.0f; }, 3));
    auto offered = [] { return Cells<ListItemAddFriendClass>(AddFriends()._friendSelectorList->transform()); };
    EXPECT_EQ(offered().size(), 2u);
    Tap(AddFriends()._searchField);
    engine::OnScreenKeyboard::Type("bo");
    RunFor(0.3);
    ASSERT_EQ(offered().size(), 1u);
    ListItemAddFriendClass* row = Named(offered(), "Bo");
    ASSERT_NE(row, nullptr);
    Tap(row->_actionButton);
    ASSERT_TRUE(RunUntil([] { return OpenAlert("Success!") != nullptr; }, 10)) << Describe();
    EXPECT_EQ(server->Player(ada.device)->friends, (std::vector<std::string>{server->Player(bo.device)->publicUid}));
    EXPECT_EQ(server->Player(bo.device)->friends, (std::vector<std::string>{server->Player(ada.device)->publicUid}));

    // Its Ok asks for the ranking again: Bo, of Ada's score, ranks above her.
    const size_t asked = RequestsFor("GetServerFriendsData").size();
    EXPECT_EQ(TapAlert(0), "You have added\nBo");
    ASSERT_TRUE(RunUntil([&] { return RankingLabels().size() == 3 && !AlertManager::IsWaitingForServer(); }, 10))
        << Describe();
    EXPECT_EQ(RequestsFor("GetServerFriendsData").size(), asked + 1);
    EXPECT_EQ(RankingLabels(), (std::vector<std::string>{"Bo", "You", "Add a friend"}));

    // Back to the menu, her koi, the second one's details and its Gift: Bo is on the list.
    Back();
    ASSERT_TRUE(Shows("MainMenu"));
    Tap(Screen<ScreenMainMenuClass>("MainMenu")._myKoiButton.get());
    auto& slots = Screen<ScreenFishSlotsClass>("FishList");
    ASSERT_TRUE(RunUntil([&] { return Shows("FishList") && !slots.ListCoroutineRunning(); }, 5));
    ListItemFishSlotClass* second = nullptr;
    for (int i = 0; i < slots.ListCollection()->Count(); ++i)
        if (auto* cell = static_cast<ListItemFishSlotClass*>(slots.ListCollection()->GetItem(i));
            cell->SlotData()->Genetics && cell->SlotData()->Genetics->Fid() == gift.fid)
            second = cell;
    ASSERT_NE(second, nullptr);
    Tap(second);
    ASSERT_TRUE(RunUntil([&] { return Shows("FishDetails"); }, 3));
    Tap(Screen<ScreenFishDetailsClass>("FishDetails").GiftButton);
    auto& gifting = Screen<ScreenGiftingKoiClass>("GiftingKoi");
    ASSERT_TRUE(RunUntil([&] { return Shows("GiftingKoi") && !gifting._listCollection->IsUpdating(); }, 5));
    ListItemAddFriendClass* toBo = Named(Cells<ListItemAddFriendClass>(gifting._listCollection->transform()), "Bo");
    ASSERT_NE(toBo, nullptr);
    Tap(toBo->_actionButton, 0.1);
    ASSERT_TRUE(RunUntil([] { return OpenAlert("The koi was successfully delivered") != nullptr; }, 10)) << Describe();
    EXPECT_EQ(Data().GetFish(gift.fid), nullptr);
    TapAlert(0);
    EXPECT_TRUE(Shows("FishList"));
    ASSERT_EQ(server->Player(bo.device)->inbox.size(), 1u);

    // Bo's next start: the menu's inbox shows Ada's koi under her name; Accept brings it to his slots.
    Play(bo);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Data().Inbox().length(), 1);
    ScreenMainMenuClass& menu = ToMenu();
    engine::Button* inboxButton = nullptr;
    for (auto* button : menu.GetComponentsInChildren<engine::Button>(false))
        if (button->gameObject()->name() == "InboxButton")
            inboxButton = button;
    ASSERT_NE(inboxButton, nullptr);
    Tap(inboxButton);
    auto& inbox = Screen<ScreenInboxClass>("Inbox");
    ASSERT_TRUE(RunUntil([&] { return Shows("Inbox") && !inbox.ListCoroutineRunning(); }, 5));
    const auto items = Cells<ListItemInboxItemClass>(inbox.ListCollection()->transform());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->_senderNameLabel->text(), "Ada");
    EXPECT_TRUE(items[0]->_senderNameLabel->gameObject()->activeSelf());
    EXPECT_EQ(items[0]->Item()->SenderUid(), server->Player(ada.device)->publicUid);
    EXPECT_EQ(inbox._slotCounter->text(), "1/8");

    const size_t koiBefore = Data().FishList()->size();
    Tap(items[0]->_acceptButton);
    EXPECT_EQ(TapAlert(0), "Your new koi will added to your koi list. \nDo you want to see your koi list now?");
    ASSERT_TRUE(RunUntil([&] { return Data().FishList()->size() == koiBefore + 1; }, 10)) << Describe();
    const std::shared_ptr<GeneticsClass> received = Data().FishList()->back();
    EXPECT_EQ(received->ColourBaseIndex(), gift.base);
    EXPECT_EQ(received->Xp(), gift.xp);
    EXPECT_TRUE(server->Player(bo.device)->inbox.empty());
    EXPECT_EQ(server->Player(bo.device)->fish.size(), 2u);
    EXPECT_EQ(inbox._slotCounter->text(), "0/8");
    EXPECT_TRUE(Errors(false).empty());
}

}  // namespace
