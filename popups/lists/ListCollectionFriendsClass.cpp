/*
 * Builds a filtered list of friend cells over several frames, so that a long list does not stall
 * one. UpdateFriendsList blanks the cells and rewinds the index; Update then walks the profiles
 * until the frame's cost budget is spent and resumes there in the next frame. Filters report a
 * changed criterion through a callback that restarts the build. Cells are cached and reused,
 * friends by uid. The gifting variant then fills the places left over with add-friend cells.
 */
#include "popups/lists/ListCollectionFriendsClass.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/TextCase.h"
#include "popups/lists/AddFriendsLink.h"
#include "popups/lists/ListItemFriendBaseClass.h"
#include "popups/lists/ProfilePicture.h"
#include "services/UserProfileClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/TemplateInstantiator.h"

#include <algorithm>
#include <cctype>

using lib::locale::Loc;

// ---- filters

bool ListCollectionFriendsFilterByNameClass::Filter(const UserProfileClass* inProfile) const
{
    // Unset and empty text both mean no filter, so even a null profile passes.
    if (!_filterName || _filterName->empty())
        return true;
    if (!inProfile || inProfile->_name.empty())
        return false;
    // The filter text was lowered when it was set, so only the name is lowered here: "an" finds
    // "Anna".
    return lib::utils::LowerAscii(inProfile->_name).find(*_filterName) != std::string::npos;
}

void ListCollectionFriendsFilterByNameClass::FilterName(const std::optional<std::string>& inName)
{
    _filterName = inName ? std::optional<std::string>(lib::utils::LowerAscii(*inName)) : std::nullopt;
    OnFilterUpdated();
}

bool ListCollectionFriendsFilterByFriendsListClass::Filter(const UserProfileClass* inProfile) const
{
    // A null profile passes this filter and is dropped later by ShowFriendListItem.
    if (!inProfile)
        return true;
    for (const auto& known : _filterFriendsList)
        if (known && known->_platformId == inProfile->_platformId)
            return false;
    return true;
}

void ListCollectionFriendsFilterByFriendsListClass::FilterFriendsList(ProfileList inList)
{
    _filterFriendsList = std::move(inList);
    OnFilterUpdated();
}

// ---- the list

void ListCollectionFriendsClass::Initialise(const ProfileList* inFriendsList, std::string inActionButtonLabel)
{
    // Only the pointer is kept, so the caller's list must stay alive as long as cells are built
    // from it.
    _friendsList = inFriendsList;
    _actionButtonLabel = std::move(inActionButtonLabel);
    _cachedFriends.clear();
    _filters.clear();
    _defaultProfileSprite = profile_picture::DefaultSprite();
    ListCollectionBaseClass::Initialise();
}

void ListCollectionFriendsClass::AddFilter(std::shared_ptr<ListCollectionFriendsFilterClass> inFilter)
{
    if (!inFilter)
        return;
    // The callback captures this list, so a filter that is also held elsewhere must not be updated
    // once the list is gone.
    inFilter->FilterUpdateCallback([this]() { UpdateFriendsList(); });
    _filters.push_back(std::move(inFilter));
}

void ListCollectionFriendsClass::UpdateFriendsList()
{
    // All cells go dark first, because the build brings back only those whose profiles still pass.
    // A call during a build starts it over.
    DisableAllListItems();
    _accumulatedUpdateCost = 0.0f;
    _isUpdating = true;
    _currentUpdateIndex = 0;
}

void ListCollectionFriendsClass::DisableAllListItems()
{
    for (int i = Count() - 1; i >= 0; --i)
    {
        ListItemBaseClass* cell = GetItem(i);
        cell->StopFading();
        cell->alpha(0.0f);
        // Unbinding matters beyond the looks: NumItemsWithData must count from zero in the new
        // build.
        cell->Data(nullptr);
        cell->gameObject()->SetActive(false);
    }
}

void ListCollectionFriendsClass::Update()
{
    if (_isUpdating)
        TickUpdateFriendsList(engine::Time::deltaTime());
}

bool ListCollectionFriendsClass::FilterFriendData(const UserProfileClass* inProfile) const
{
    // A profile has to pass every filter; with none set, everyone passes.
    for (auto it = _filters.rbegin(); it != _filters.rend(); ++it)
        if (!(*it)->Filter(inProfile))
            return false;
    return true;
}

void ListCollectionFriendsClass::TickUpdateFriendsList(float inFrameTime)
{
    if (!_isUpdating)
        return;
    // The budget grows with the frame time, so a frame twice as long may do twice the work, and
    // one of zero length does none.
    const float budget = UPDATE_COST_PER_SECOND * inFrameTime;
    _accumulatedUpdateCost = 0.0f;
    const int count = _friendsList ? static_cast<int>(_friendsList->size()) : 0;
    int index = _currentUpdateIndex;
    // The cost is tested before each profile, so the last one may overshoot the budget. Profiles
    // that are filtered out cost nothing.
    for (; index < count && _accumulatedUpdateCost < budget; ++index)
    {
        const auto& profile = (*_friendsList)[static_cast<size_t>(index)];
        if (FilterFriendData(profile.get()))
            ShowFriendListItem(profile);
    }
    _currentUpdateIndex = index;
    if (index >= count)
    {
        _isUpdating = false;
        // The height is fitted once, after the last profile, and not for each cell.
        AdjustHeight();
    }
}

ListItemAddFriendClass* ListCollectionFriendsClass::MakeCell()
{
    engine::SceneObject* object = TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemFriend() : nullptr;
    ListItemAddFriendClass* cell = object ? object->GetComponent<ListItemAddFriendClass>() : nullptr;
    if (!cell)
    {
        // An object without the expected component is destroyed, so that it does not linger
        // without a parent.
        if (object)
            engine::Destroy(object);
        return nullptr;
    }
    object->transform()->SetParent(transform(), false);
    return cell;
}

void ListCollectionFriendsClass::PlaceCell(ListItemAddFriendClass* inCell, std::optional<int> inChildIndex)
{
    engine::Transform* cell = inCell->transform();
    // Detaching and attaching again puts a reused cell behind its siblings, so the cells follow
    // the order of the build.
    cell->SetParent(nullptr, false);
    cell->SetParent(transform(), false);
    if (inChildIndex)
        cell->SetSiblingIndex(*inChildIndex);
}

ListItemAddFriendClass*
ListCollectionFriendsClass::ShowFriendListItem(const std::shared_ptr<UserProfileClass>& inProfile)
{
    if (!inProfile)
        return nullptr;
    auto data = std::make_shared<ListItemDataFriendClass>(_actionButtonLabel, false, inProfile->_name,
                                                          inProfile->_platformId.value_or(""), inProfile->_pictureUrl,
                                                          inProfile, _defaultProfileSprite);
    // The delete button is withheld while the add-friends popup is up.
    data->ShowDelete = !add_friends::IsShown();
    const std::string uid = inProfile->_uid.value_or("");
    ListItemAddFriendClass* cell = nullptr;
    if (const auto cached = _cachedFriends.find(uid); cached != _cachedFriends.end())
    {
        cell = cached->second;
        cell->gameObject()->SetActive(true);
        cell->FadeIn();
        cell->Data(data);
        _accumulatedUpdateCost += UPDATE_COST_CACHED_OBJECT;
    }
    else
    {
        cell = MakeCell();
        // Charged even when no cell could be made, so the calling loop still stops at its budget.
        _accumulatedUpdateCost += UPDATE_COST_NEW_OBJECT;
        if (!cell)
            return nullptr;
        cell->Data(data);
        // Only a new cell is added; a cached one is in the item list already.
        AddItem(cell, false, false);
        _cachedFriends[uid] = cell;
    }
    cell->UpdateDeleteButtonVisiblity();
    cell->UpdateNameAndImage();
    PlaceCell(cell, std::nullopt);
    return cell;
}

// ---- the gifting variant

void ListCollectionGiftFriendsClass::TickUpdateFriendsList(float inFrameTime)
{
    if (!_isUpdating)
        return;
    const float budget = UPDATE_COST_PER_SECOND * inFrameTime;
    _accumulatedUpdateCost = 0.0f;
    const int count = _friendsList ? static_cast<int>(_friendsList->size()) : 0;
    int index = _currentUpdateIndex;
    for (; index < count && _accumulatedUpdateCost < budget; ++index)
    {
        const auto& profile = (*_friendsList)[static_cast<size_t>(index)];
        if (!FilterFriendData(profile.get()))
            continue;
        // The cell was just put last; this moves it to the slot matching its place in the friends
        // list.
        if (ListItemAddFriendClass* cell = ShowFriendListItem(profile))
            PlaceCell(cell, index);
    }
    _currentUpdateIndex = index;
    // The free places are filled only when all friends are through, since their number depends on
    // how many cells hold data.
    if (index < count)
        return;
    // With 4 places and 1 friend, the keys run 2, 1, 0. Each cell shown raises the count, which
    // ends the loop.
    while (_accumulatedUpdateCost < budget && NumItemsWithData() < GIFT_LIST_PLACES)
        ShowAddFriendItem(GIFT_LIST_PLACES - 1 - NumItemsWithData(), _defaultProfileSprite);
    // If the budget ran out first, the build stays open and the filling goes on in the next frame.
    if (NumItemsWithData() >= GIFT_LIST_PLACES)
    {
        _isUpdating = false;
        AdjustHeight();
    }
}

void ListCollectionGiftFriendsClass::ShowAddFriendItem(int inAddFriendIndex,
                                                       std::shared_ptr<engine::Sprite> inProfilePic)
{
    // The null profile and empty ids mark a cell with no friend behind it.
    auto data = std::make_shared<ListItemDataFriendClass>(Loc::T("Add", "IDS_ADD"), false,
                                                          Loc::T("Add a friend", "IDS_ADD_A_FRIEND"), std::string(),
                                                          std::string(), nullptr, std::move(inProfilePic));
    ListItemAddFriendClass* cell = nullptr;
    if (const auto cached = _cachedAddFriendItems.find(inAddFriendIndex); cached != _cachedAddFriendItems.end())
    {
        cell = cached->second;
        cell->gameObject()->SetActive(true);
        cell->Data(data);
        _accumulatedUpdateCost += UPDATE_COST_CACHED_OBJECT;
    }
    else
    {
        // Charged before the cell is made: the caller's loop tests the cost and not _isUpdating,
        // so a failing template would otherwise keep it running forever.
        _accumulatedUpdateCost += UPDATE_COST_NEW_OBJECT;
        cell = MakeCell();
        if (!cell)
        {
            // Without a template nothing can fill the places: the build ends.
            _isUpdating = false;
            return;
        }
        cell->Data(data);
        _cachedAddFriendItems[inAddFriendIndex] = cell;
        AddItem(cell, false, false);
    }
    cell->gameObject()->SetActive(true);
    cell->FadeIn();
    PlaceCell(cell, std::nullopt);
}
