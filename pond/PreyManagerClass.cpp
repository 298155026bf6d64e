/*
 * Turns the pond and gem data into pools of ready-made prey and moves instances between those
 * pools and the list of prey in use. The pools and the record table are static, while the in-use
 * list, the spawn candidates and the distance limits belong to one manager. A kind can be spawned
 * once InitialisePreyPools has stored its pool and UpdateAvailablePrey has listed its id.
 * CreatePreys subscribes to a spawned prey's death, and PreyDiedHandler undoes the spawn: it
 * unsubscribes, takes the prey off the list and releases it to its pool.
 */
#include "pond/PreyManagerClass.h"

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "foundation/Common.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyKindsClass.h"
#include "pond/PreyStickyClass.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <cmath>

using lib::utils::Common;

namespace
{
const JSONNode* PreyArray()
{
    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    if (!pond || !pond->is_object())
        return nullptr;
    const auto it = pond->find("prey");
    return it != pond->end() && it->is_array() ? &*it : nullptr;
}

// A value stored as a float, such as 3.0, does not count as an integer and gives the default.
int32_t IntOf(const JSONNode& inRecord, const char* inKey, int32_t inDefault)
{
    const auto it = inRecord.find(inKey);
    return it != inRecord.end() && it->is_number_integer() ? it->get<int32_t>() : inDefault;
}

std::string NameOf(const JSONNode& inRecord)
{
    const auto it = inRecord.find("name");
    return it != inRecord.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Portal levels run from 1 to this count and pond size indices from 0 to one less. CreatePreys
// indexes MAX_PREYS_SIZE with such an index, so the count must not exceed that array's eight
// entries.
constexpr int kPondSizes = static_cast<int>(PondClass::WORLD_RADII.size());
}  // namespace

// The list is created empty rather than absent, because an absent list means disposed and makes
// the spawning and update methods return at once. Without a pond both distance limits stay 0 until
// ScreenResized is called, and a tick before that would remove any prey not exactly at the koi's
// position.
PreyManagerClass::PreyManagerClass() : _inUsePreys(std::in_place)
{
    Obj = this;
    _pond = PondClass::Obj;
    if (_pond)
        ScreenResized(_pond->Width(), _pond->Height());
    _finishLoad = true;
}

PreyManagerClass::~PreyManagerClass()
{
    if (_inUsePreys)
        dispose();
    // A newer manager may already have put itself in Obj, and that pointer must survive this
    // destructor.
    if (Obj == this)
        Obj = nullptr;
}

// Runs as a coroutine. If the pools already exist it reports completion at once; if they are
// dropped while it waits, it ends without calling inOnComplete.
engine::Routine PreyManagerClass::InitialisePreyPools(PondClass* inPond, lib::utils::BasicCallback inOnComplete)
{
    if (_preyPools)
    {
        if (inOnComplete)
            inOnComplete();
        co_return;
    }
    auto data = std::make_shared<std::vector<JSONNode>>();
    if (const JSONNode* records = PreyArray())
    {
        int32_t largest = 0;
        for (const JSONNode& record : *records)
            if (record.is_object())
                largest = std::max(largest, IntOf(record, "id", 0));
        // The table is indexed directly by id, so a largest id of 7 needs 8 entries. Ids without a
        // record stay null, which the is_object checks on lookup reject.
        data->resize(static_cast<std::size_t>(largest) + 1);
        for (const JSONNode& record : *records)
            if (record.is_object())
            {
                // A record without an id counted as 0 in the search for the largest, but gets -1
                // here and is left out, as are negative ids. With a duplicate id the later record
                // overwrites the earlier one.
                const int32_t id = IntOf(record, "id", -1);
                if (id >= 0)
                    (*data)[static_cast<std::size_t>(id)] = record;
            }
    }
    _preyData = data;
    std::vector<int32_t> ids;
    for (int level = 1; level <= kPondSizes; ++level)
        GetGemDataPreys(level, ids);
    // Levels can share prey, and a repeated id would build its fifteen instances again.
    Common::RemoveDuplicates(ids);
    _preyPools = std::make_unique<std::map<int32_t, lib::utils::Pool<PreyBaseClass>>>();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    {
        const int32_t id = *it;
        lib::utils::Pool<PreyBaseClass> pool;
        const JSONNode* record = nullptr;
        if (id >= 0 && static_cast<std::size_t>(id) < data->size() && (*data)[static_cast<std::size_t>(id)].is_object())
            record = &(*data)[static_cast<std::size_t>(id)];
        if (!record)
            GameClass::HandleError("Prey " + std::to_string(id) + " of a recipe is not in the pond data.", true);
        // The template's name is "Prey" followed by the record's name. Without a record or a
        // template no instance is made and an empty pool is stored for the id.
        const engine::Template* entry = record ? engine::Templates::Find("Prey" + NameOf(*record)) : nullptr;
        for (int j = 0; j < MAX_PREYS_PER_POOL; ++j)
        {
            if (entry)
                if (engine::SceneObject* object = engine::Instantiate(*entry))
                    if (auto* prey = object->GetComponent<PreyBaseClass>())
                    {
                        // Initialise runs with PondClass::Obj pointing at the pond passed in. The
                        // old value is put back before the next co_await, so code running in other
                        // frames does not see the swap.
                        PondClass* saved = PondClass::Obj;
                        PondClass::Obj = inPond ? inPond : saved;
                        prey->Initialise(id, *record);
                        PondClass::Obj = saved;
                        object->SetActive(false);
                        pool.Add(prey, false);
                    }
            // Waiting after instances 0, 5 and 10 keeps a frame to five instances: 1 to 5, 6 to
            // 10, then 11 to 14 together with instance 0 of the next id.
            if (j == 0 || j == 5 || j == 10)
                co_await engine::NextFrame{};
            // The pools may have been dropped while this routine waited.
            if (!_preyPools)
                co_return;
        }
        (*_preyPools)[id] = std::move(pool);
    }
    if (inOnComplete)
        inOnComplete();
}

// The instances are destroyed first, since the pools are the way to reach them. With _finishLoad
// cleared, UpdatePreyTick does nothing until another manager is constructed.
void PreyManagerClass::DestroyPools()
{
    if (_preyPools)
        for (auto& [id, pool] : *_preyPools)
            for (PreyBaseClass* prey : pool.Items())
                engine::Destroy(prey->gameObject());
    _preyPools.reset();
    _preyData.reset();
    _finishLoad = false;
    PreyAngelClass::ForgetSpeedCurve();
}

// The pointer refers to an entry of the map: adding other ids leaves it valid, DestroyPools does
// not.
lib::utils::Pool<PreyBaseClass>* PreyManagerClass::PoolOf(int32_t inPreyID)
{
    if (!_preyPools)
        return nullptr;
    const auto it = _preyPools->find(inPreyID);
    return it == _preyPools->end() ? nullptr : &it->second;
}

// Ids are appended as they come, without clearing the vector or dropping repeats, so callers do
// that. A row whose first part lists prey 3 and 4 and whose second lists prey 3 appends 3, 4, 3. A
// level that exists but is not an array still returns true and adds nothing.
bool PreyManagerClass::GetGemDataPreys(int32_t inPortalLevel, std::vector<int32_t>& inPreyTypes)
{
    if (inPortalLevel <= 0 || inPortalLevel > kPondSizes)
        GameClass::HandleError("Out of bounds. (PortalLevel is 1-based.) PortalLevel=" + std::to_string(inPortalLevel),
                               true);
    const JSONNode* gems = GameClass::Obj ? GameClass::Obj->GemsData() : nullptr;
    if (!gems || !gems->is_object())
        return false;
    const auto level = gems->find(std::to_string(inPortalLevel));
    if (level == gems->end())
        return false;
    if (!level->is_array())
        return true;
    for (const JSONNode& row : *level)
    {
        if (!row.is_object())
            continue;
        for (const char* part : {"first", "second"})
        {
            const auto ingredient = row.find(part);
            if (ingredient == row.end() || !ingredient->is_object())
                continue;
            const auto type = ingredient->find("type");
            if (type == ingredient->end() || !type->is_string() || type->get<std::string>() != "prey")
                continue;
            const auto ids = ingredient->find("id");
            if (ids == ingredient->end() || !ids->is_array())
                continue;
            for (const JSONNode& id : *ids)
                if (id.is_number_integer())
                    inPreyTypes.push_back(id.get<int32_t>());
        }
    }
    return true;
}

std::string PreyManagerClass::PreyNameFromPreyID(int32_t inPreyID)
{
    if (const JSONNode* records = PreyArray())
        for (const JSONNode& record : *records)
            if (record.is_object() && IntOf(record, "id", -1) == inPreyID)
                return NameOf(record);
    return "";
}

const JSONNode* PreyManagerClass::PreyRecord(int32_t inPreyType)
{
    if (!_preyData || inPreyType < 0 || static_cast<std::size_t>(inPreyType) >= _preyData->size())
        return nullptr;
    const JSONNode& record = (*_preyData)[static_cast<std::size_t>(inPreyType)];
    return record.is_object() ? &record : nullptr;
}

// The list is cleared before the lookup, so a level without gem data leaves no candidates and
// CreatePreys spawns nothing.
void PreyManagerClass::UpdateAvailablePrey(int32_t inPortalLevel)
{
    _availablePreyIDs.clear();
    if (GetGemDataPreys(inPortalLevel, _availablePreyIDs))
        Common::RemoveDuplicates(_availablePreyIDs);
}

void PreyManagerClass::CreatePreys()
{
    if (!_inUsePreys)
        return;
    // The clamp keeps the index inside MAX_PREYS_SIZE; index 0 allows 25 prey in use and the
    // higher ones 50.
    const int32_t sizeIndex = PondClass::Obj ? std::clamp(PondClass::Obj->PondSizeIndex(), 0, kPondSizes - 1) : 0;
    if (_inUsePreys->size() >= MAX_PREYS_SIZE[static_cast<std::size_t>(sizeIndex)])
        return;
    if (_availablePreyIDs.empty())
        return;
    const int index = engine::Random::Range(0, static_cast<int>(_availablePreyIDs.size()));
    lib::utils::Pool<PreyBaseClass>* pool = PoolOf(_availablePreyIDs[static_cast<std::size_t>(index)]);
    if (!pool)
        return;
    int k = 0;
    PreyBaseClass* prey = pool->Get(k);
    if (!prey)
        return;
    prey->gameObject()->SetActive(true);
    if (!prey->AddToPond())
    {
        // No place in the swim circle came up: back to the pool, and no spawn on this tick.
        prey->gameObject()->SetActive(false);
        pool->Release(prey);
        return;
    }
    _inUsePreys->push_back(prey);
    // The subscription is kept on the prey so that PreyDiedHandler can remove it. Otherwise a
    // pooled prey would gather one more handler with each spawn.
    prey->ManagerSubscription(prey->PreyDiedEvent.Add([this](PreyBaseClass* sender) { PreyDiedHandler(sender); }));
    // The depth follows the slot number k, so two instances from one pool do not share a depth: k
    // = 3 gives 30 + 2 = 32 and k = 14 gives about 149.33.
    const float depth = 10.0f * static_cast<float>(k) + 10.0f * static_cast<float>(k) / 15.0f;
    const engine::Vector3 local = prey->transform()->localPosition();
    prey->transform()->localPosition(engine::Vector3{local.x, local.y, depth});
}

void PreyManagerClass::UpdatePreyTick()
{
    if (!_finishLoad || !_inUsePreys)
        return;
    // A death runs PreyDiedHandler, which erases from this list. Going backwards keeps the
    // remaining indices valid, and the check below covers a step that removes more than one prey.
    for (int i = static_cast<int>(_inUsePreys->size()) - 1; i >= 0; --i)
    {
        if (i >= static_cast<int>(_inUsePreys->size()))
            continue;
        PreyBaseClass* prey = (*_inUsePreys)[static_cast<std::size_t>(i)];
        const lib::utils::Vec2& v = prey->VectorFromFishToPrey(false);
        // Exceeding the limit on one axis is enough, and a prey exactly on it stays: with a width
        // of 1000 the limit is 2600, so 2600 stays and 2601 goes.
        if (prey->IsDead() || std::fabs(v.x) > _maxWidth || std::fabs(v.y) > _maxHeight)
            prey->Die();
    }
    // Spawning comes last so that a place freed above can be filled on the same tick.
    CreatePreys();
}

void PreyManagerClass::FrameUpdate(float inElapsedSeconds, int32_t inCurrentTick, PlayerFishClass* inFish,
                                   EatenSlots& inEaten)
{
    if (!_inUsePreys)
        return;
    // The count doubles as the next free index, so the caller must keep filled slots at the front
    // without gaps.
    int count = 0;
    for (PreyBaseClass* slot : inEaten)
        if (slot)
            ++count;
    PreyStickyClass::HasTriedFindingTargetThisFrame = false;
    const float mouth = inFish && inFish->Genetics() ? inFish->Genetics()->MouthSize() : 0.0f;
    for (int i = static_cast<int>(_inUsePreys->size()) - 1; i >= 0; --i)
    {
        if (i >= static_cast<int>(_inUsePreys->size()))
            continue;
        PreyBaseClass* prey = (*_inUsePreys)[static_cast<std::size_t>(i)];
        if (prey->IsDead())
            continue;
        if (!inFish)
        {
            prey->FrameUpdate(inElapsedSeconds, inCurrentTick);
            continue;
        }
        const lib::utils::Vec2& v = prey->VectorFromFishToPrey(true);
        // An edible prey skips its own update this frame, whether newly collected or already in a
        // slot. Once the six slots are full, further edible prey fall through and run normally.
        if (inFish->CanEat(prey, v) && count <= EATEN_SLOTS - 1)
        {
            if (std::find(inEaten.begin(), inEaten.end(), prey) == inEaten.end())
                inEaten[static_cast<std::size_t>(count++)] = prey;
            continue;
        }
        // Reached by a prey within mouth range that was not collected, because it cannot be eaten
        // or the slots are full. The koi then stops heading for it.
        if (v.length() <= mouth && _resetFishDestination)
            _resetFishDestination(prey);
        prey->FrameUpdate(inElapsedSeconds, inCurrentTick);
    }
}

PreyBaseClass* PreyManagerClass::IsTapOnPrey(const lib::utils::Point& inTapLocation) const
{
    if (!_inUsePreys || _inUsePreys->empty())
        return nullptr;
    PreyBaseClass* best = nullptr;
    float bestSquared = 0.0f;
    for (PreyBaseClass* prey : *_inUsePreys)
    {
        if (prey->IsDead())
            continue;
        const float dx = prey->x() - inTapLocation.x;
        const float dy = prey->y() - inTapLocation.y;
        // The tap must fall strictly inside a box of 30 units either way; among the hits the
        // smallest squared distance wins. Offsets (20, 20) give 800 and lose to (25, 0) with 625.
        // On a tie the earlier prey in the list is kept.
        if (!(dx > -30.0f && dx < 30.0f && dy > -30.0f && dy < 30.0f))
            continue;
        const float squared = dx * dx + dy * dy;
        if (!best || squared < bestSquared)
        {
            best = prey;
            bestSquared = squared;
        }
    }
    return best;
}

int32_t PreyManagerClass::PreyXpFromType(int32_t inPreyType) const
{
    const JSONNode* record = PreyRecord(inPreyType);
    return record ? IntOf(*record, "xp", 0) : 0;
}

int32_t PreyManagerClass::PreyEnergyFromType(int32_t inPreyType) const
{
    const JSONNode* record = PreyRecord(inPreyType);
    return record ? IntOf(*record, "energy", 0) : 0;
}

// The list must still exist while the prey die, because PreyDiedHandler erases from it. Resetting
// it afterwards marks the manager as disposed, and the destructor then does not repeat this.
void PreyManagerClass::dispose()
{
    _pond = nullptr;
    if (_inUsePreys)
        for (int i = static_cast<int>(_inUsePreys->size()) - 1; i >= 0; --i)
            if (i < static_cast<int>(_inUsePreys->size()))
                (*_inUsePreys)[static_cast<std::size_t>(i)]->Die();
    _inUsePreys.reset();
    _preyData.reset();
}

// Detach must not add or remove prey in use, since this loop iterates the list directly.
void PreyManagerClass::DetachStickyPreyFrom(const MovingObject* inTarget)
{
    if (_inUsePreys)
        for (PreyBaseClass* prey : *_inUsePreys)
            if (auto* sticky = dynamic_cast<PreyStickyClass*>(prey); sticky && sticky->IsAttachedTo(inTarget))
                sticky->Detach();
}

void PreyManagerClass::ScreenResized(float inWidth, float inHeight)
{
    // In double: 2.6f times a view size lands just below the exact limit, which would drop a prey
    // standing exactly on it.
    _maxWidth = static_cast<float>(2.6 * static_cast<double>(inWidth));
    _maxHeight = static_cast<float>(2.6 * static_cast<double>(inHeight));
}

// Unsubscribing comes before the release, so the prey enters its pool without a link to this
// manager. If the pools are already gone, the release is skipped.
void PreyManagerClass::PreyDiedHandler(PreyBaseClass* inSender)
{
    if (!inSender)
        return;
    if (const std::optional<uint64_t> subscription = inSender->ManagerSubscription())
    {
        inSender->PreyDiedEvent.Remove(*subscription);
        inSender->ManagerSubscription(std::nullopt);
    }
    if (_inUsePreys)
    {
        const auto it = std::find(_inUsePreys->begin(), _inUsePreys->end(), inSender);
        if (it != _inUsePreys->end())
            _inUsePreys->erase(it);
    }
    if (lib::utils::Pool<PreyBaseClass>* pool = PoolOf(inSender->Type()))
        pool->Release(inSender);
    // It may come back from its pool elsewhere: the koi must not keep swimming to it.
    if (_resetFishDestination)
        _resetFishDestination(inSender);
}
