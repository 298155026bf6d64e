// The add-friends popup in the running main scene against the rules-mode stand-in, with the social
// network scripted: it offers the social friends who are not game friends yet, searches them by name,
// adds one through the server and closes; opening it while signed out connects first, once.
#include "StartUpFixture.h"
#include "engine/ui/Widgets.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/PopupAddFriendsClass.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "popups/lists/ListItemDataFriendClass.h"
#include "popups/lists/ListItemFriendBaseClass.h"
#include "services/FacebookClass.h"
#include "services/UserProfileClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "standin/Rules.h"

namespace
{
class AddFriendsPopup : public StartUpGame
{
protected:
    // The fakes are in place before any test calls Launch, so start-up already talks to them. The
    // user id, the id in the "/me" answer and the "501/friends" path must agree, or the friends
    // would belong to somebody else.
    AddFriendsPopup()
    {
        platform::Services::UseSocial(social);
        platform::Services::UseGames(games);
        social->userId = "501";
        social->graph = {
            {"/me",
             R"({"id":"501","name":"Ada","permissions":{"data":[{"permission":"user_friends","status":"granted"}]}})"},
            {"501/friends",
             R"({"data":[{"id":"602","name":"Bo"},{"id":"603","name":"Cleo"},{"id":"604","name":"Bonnie"}]})"}};
        games->script.Always("SignIn", platform::Outcome::Failure());
    }

    // This player is linked to 501 and already game friends with 602; 604 plays too.
    void StartLinked()
    {
        // The server has to run before its players can be edited, and the edits come before Launch
        // so that the game's first data already holds the link and the friend.
        StartServer();
        server->EditPlayer("deviceBo", [](standin::PlayerState& ioPlayer) { ioPlayer.facebookUid = "602"; });
        server->EditPlayer("deviceBonnie", [](standin::PlayerState& ioPlayer) { ioPlayer.facebookUid = "604"; });
        // Game friends are stored by public id, not by device or social id, so Bo's is read back
        // from the server once his player exists.
        const std::string bo = server->Player("deviceBo")->publicUid;
        server->EditPlayer(device->deviceId,
                           [&](standin::PlayerState& ioPlayer)
                           {
                               ioPlayer.facebookUid = "501";
                               ioPlayer.friends = {bo};
                           });
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
    }

    static PopupAddFriendsClass* Popup()
    {
        return static_cast<PopupAddFriendsClass*>(PopupManagerClass::Obj->GetPopup(PopupAddFriendsClass::POPUP_NAME));
    }
    static bool Shown() { return Popup()->isActiveAndEnabled(); }
    // What the popup has decided to offer, as opposed to Rows(), which reads what the list really
    // shows. Comparing the two proves that the list was rebuilt after a change.
    static std::vector<std::string> Offered()
    {
        std::vector<std::string> names;
        for (const auto& profile : Popup()->OfferedFriends())
            names.push_back(profile->_name);
        return names;
    }

    // The list's shown cells, in order: their names, or the cell of one name.
    static std::vector<ListItemAddFriendClass*> Cells()
    {
        // Children that are inactive or carry no data are skipped, so leftover cells do not count
        // as rows and callers can use Data() without a null check.
        std::vector<ListItemAddFriendClass*> cells;
        engine::Transform* list = Popup()->_friendSelectorList->transform();
        for (int i = 0; i < list->childCount(); ++i)
            if (auto* cell = list->GetChild(i)->gameObject()->GetComponent<ListItemAddFriendClass>();
                cell && cell->gameObject()->activeSelf() && cell->Data())
                cells.push_back(cell);
        return cells;
    }
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> names;
        for (ListItemAddFriendClass* cell : Cells())
            names.push_back(std::static_pointer_cast<ListItemDataFriendClass>(cell->Data())->Name);
        return names;
    }
    // Gives the first shown cell with that name, or null when there is none, so callers assert on
    // it before use.
    static ListItemAddFriendClass* Row(const std::string& inName)
    {
        for (ListItemAddFriendClass* cell : Cells())
            if (std::static_pointer_cast<ListItemDataFriendClass>(cell->Data())->Name == inName)
                return cell;
        return nullptr;
    }

    // Declared last, yet built by their initialisers before the constructor body runs, which is
    // why the body can already hand them over.
    std::shared_ptr<platform::FakeSocialNetwork> social =
        std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
    std::shared_ptr<platform::FakeGamesService> games =
        std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
};

TEST_F(AddFriendsPopup, OffersSocialFriendsNotYetGameFriendsSearchesByNameAndAddsOne)
{
    social->loggedIn = true;
    StartLinked();
    // The friends arrive some time after start-up, and the offer is drawn from them, so the popup
    // is opened only when all three are in.
    ASSERT_TRUE(RunUntil([] { return FacebookClass::Obj()->FriendsSocialDataList().size() == 3; })) << Describe();
    Popup()->TryToShowAddFriendsPopup();
    ASSERT_TRUE(RunUntil([] { return Shown() && Popup()->Alpha() >= 1.0f; }, 3));
    EXPECT_EQ(Popup()->_searchPlaceholder->text(), "Facebook friends search");
    // The network answers Bo, Cleo, Bonnie; dropping Bo and sorting by name leaves Bonnie, Cleo.
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Bonnie", "Cleo"})) << "Bo is a game friend already";
    // OfferedFriends() is current at once, but the cells follow in later frames, so the game runs
    // briefly before Rows() is read.
    RunFor(0.2);
    EXPECT_EQ(Rows(), Offered()) << "the list shows the friends offered";

    Popup()->_searchField->ActivateInputField();
    // The odd capitals show that case is ignored: "bON" finds Bonnie and leaves out Cleo.
    Popup()->_searchField->Type("bON");
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Bonnie"}));
    RunFor(0.2);
    EXPECT_EQ(Rows(), Offered()) << "the search rebuilds the list";

    Popup()->FriendActionButtonClickedHandler("");
    EXPECT_TRUE(Shown()) << "a row without an id adds nothing";
    ListItemAddFriendClass* bonnie = Row("Bonnie");
    ASSERT_NE(bonnie, nullptr);
    bonnie->ActionButtonHandler();
    // The popup closes separately from the server's answer, so the success alert gets a wait of
    // its own below.
    ASSERT_TRUE(RunUntil([] { return !Shown(); }, 3));
    EXPECT_EQ(Popup()->_searchField->text(), "") << "each hide empties the search";
    EXPECT_EQ(Popup()->SearchText(), "");
    ASSERT_TRUE(RunUntil([] { return OpenAlert("Success!") != nullptr; })) << Describe();
    // Bo from the setup plus Bonnie makes two.
    EXPECT_EQ(server->Player(device->deviceId)->friends.size(), 2u);
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Cleo"})) << "the new game friend is not offered again";
    Popup()->TryToShowAddFriendsPopup();
    RunFor(0.2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Cleo"})) << "each showing builds the list anew";
}

TEST_F(AddFriendsPopup, SignedOutItAsksToConnectAndShowsOnceTheFriendsArrive)
{
    StartLinked();
    // Taken as a baseline because other parts of the game may listen too; only the difference of
    // one belongs to the popup.
    const size_t listeners = FacebookClass::Obj()->FriendProfilesReceived.Count();
    // Asked twice and accepted twice: one wait for the friends.
    for (int i = 0; i < 2; ++i)
    {
        Popup()->TryToShowAddFriendsPopup();
        AlertClass* ask = OpenAlert("You need to connect to Facebook to add friends.");
        ASSERT_NE(ask, nullptr);
        // Button 1 is the one that accepts and starts the connection.
        ask->ButtonClicked(1);
        Step();
    }
    EXPECT_EQ(FacebookClass::Obj()->FriendProfilesReceived.Count(), listeners + 1);
    // Nobody calls the popup again here: the arrival of the friends is what opens it.
    ASSERT_TRUE(RunUntil([] { return Shown(); }, 5)) << Describe();
    EXPECT_EQ(FacebookClass::Obj()->FriendProfilesReceived.Count(), listeners) << "the wait ends with the friends";
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Bonnie", "Cleo"}));
}

TEST_F(AddFriendsPopup, ConnectedWithoutTheFriendsPermissionSaysSo)
{
    social->loggedIn = true;
    // Index 0 relies on "/me" being the first entry in the constructor's list. Only the granted
    // permission is taken out, and this has to happen before start-up asks for the profile.
    social->graph[0].second = R"({"id":"501","name":"Ada","permissions":{"data":[]}})";
    StartLinked();
    // Without a connection the same call would ask to connect, as in the test above, and the
    // missing permission would not be reached.
    ASSERT_TRUE(RunUntil([] { return FacebookClass::Obj()->Connected(); })) << Describe();
    Popup()->TryToShowAddFriendsPopup();
    AlertClass* alert = OpenAlert("Friends list not available");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->AlertType(), AlertClass::Type::ALERT_STOP);
    // A second of running time catches a popup that would show late, behind the alert.
    RunFor(1.0);
    EXPECT_FALSE(Shown());
}

}  // namespace
