#pragma once
// A list of friend cells built a little each frame from a list of profiles, through a chain of filters;
// cells are kept per friend for reuse. The gifting variant tops the list up with add-a-friend cells to
// the friend limit.

#include "foundation/Delegates.h"
#include "popups/lists/ListCollectionBaseClass.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
class Sprite;
}
class ListItemAddFriendClass;
class UserProfileClass;

using ProfileList = std::vector<std::shared_ptr<UserProfileClass>>;

class ListCollectionFriendsFilterClass
{
public:
    virtual ~ListCollectionFriendsFilterClass() = default;
    virtual bool Filter(const UserProfileClass*) const { return true; }
    void FilterUpdateCallback(lib::utils::BasicCallback inCallback) { _filterUpdateCallback = std::move(inCallback); }
    void OnFilterUpdated()
    {
        if (_filterUpdateCallback)
            _filterUpdateCallback();
    }

private:
    lib::utils::BasicCallback _filterUpdateCallback;
};

// Accepts profiles whose name contains the filter text, letter case aside; all while the text is empty.
class ListCollectionFriendsFilterByNameClass : public ListCollectionFriendsFilterClass
{
public:
    bool Filter(const UserProfileClass* inProfile) const override;
    void FilterName(const std::optional<std::string>& inName);
    const std::optional<std::string>& FilterName() const { return _filterName; }

private:
    std::optional<std::string> _filterName;
};

// Refuses profiles whose social id is in the kept list.
class ListCollectionFriendsFilterByFriendsListClass : public ListCollectionFriendsFilterClass
{
public:
    bool Filter(const UserProfileClass* inProfile) const override;
    void FilterFriendsList(ProfileList inList);

private:
    ProfileList _filterFriendsList;
};

class ListCollectionFriendsClass : public ListCollectionBaseClass
{
public:
    static constexpr float UPDATE_COST_PER_SECOND = 200.0f;
    static constexpr float UPDATE_COST_NEW_OBJECT = 20.0f;
    static constexpr float UPDATE_COST_CACHED_OBJECT = 1.0f;

    // The list is the owner's and read at each build, not copied.
    void Initialise(const ProfileList* inFriendsList, std::string inActionButtonLabel);
    using ListCollectionBaseClass::Initialise;

    void AddFilter(std::shared_ptr<ListCollectionFriendsFilterClass> inFilter);
    template <class T>
    std::shared_ptr<T> AddFilterByType()
    {
        auto filter = std::make_shared<T>();
        AddFilter(filter);
        return filter;
    }
    template <class T>
    std::shared_ptr<T> GetFilterByType() const
    {
        for (auto it = _filters.rbegin(); it != _filters.rend(); ++it)
            if (auto found = std::dynamic_pointer_cast<T>(*it); found && typeid(**it) == typeid(T))
                return found;
        return nullptr;
    }

    // Starts a new build from the first profile.
    virtual void UpdateFriendsList();
    virtual void TickUpdateFriendsList(float inFrameTime);
    void DisableAllListItems();
    bool FilterFriendData(const UserProfileClass* inProfile) const;
    ListItemAddFriendClass* ShowFriendListItem(const std::shared_ptr<UserProfileClass>& inProfile);

    bool IsUpdating() const { return _isUpdating; }

    void Update() override;

protected:
    // The cell made from the friend template, under this list; none without a factory.
    ListItemAddFriendClass* MakeCell();
    // Moves the cell to the child position, or to the end for none.
    void PlaceCell(ListItemAddFriendClass* inCell, std::optional<int> inChildIndex);

    const ProfileList* _friendsList = nullptr;
    std::vector<std::shared_ptr<ListCollectionFriendsFilterClass>> _filters;
    std::map<std::string, ListItemAddFriendClass*> _cachedFriends;
    std::string _actionButtonLabel;
    float _accumulatedUpdateCost = 0.0f;
    bool _isUpdating = false;
    int _currentUpdateIndex = 0;
    std::shared_ptr<engine::Sprite> _defaultProfileSprite;
};

class ListCollectionGiftFriendsClass : public ListCollectionFriendsClass
{
public:
    static constexpr int GIFT_LIST_PLACES = 20;

    void TickUpdateFriendsList(float inFrameTime) override;
    void ShowAddFriendItem(int inAddFriendIndex, std::shared_ptr<engine::Sprite> inProfilePic);

private:
    std::map<int, ListItemAddFriendClass*> _cachedAddFriendItems;
};
