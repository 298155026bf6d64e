/*
 * Carries one treasure string through its stages: offered, placed on a flower, displayed, and
 * opened when the pond's koi comes near. Accept stores it in _unclaimedTreasure,
 * MaybeGiveItemToFlower binds it to a flower, DisplayTreasure moves it to _treasureData and builds
 * the object in _treasure, and FrameUpdate watches the distance and calls OpenTreasure, which
 * gives the reward and records it in the session. While either string is set, new offers are
 * refused; the last seed blocks repeats until RemoveItemFromFlower or GemPortalCraftedHandler
 * clears it.
 */
#include "pond/TreasureManagerClass.h"

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/FlowerTreasureClass.h"
#include "pond/OrbClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/GemDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <sstream>

using lib::utils::Common;

namespace
{
PlayerFishClass* PondKoi()
{
    return PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
}

GemProgressDataClass* PondKoiGems()
{
    PlayerFishClass* koi = PondKoi();
    return koi && koi->Genetics() ? koi->Genetics()->Gems() : nullptr;
}

engine::Transform* TreasureHolder()
{
    return PondClass::Obj ? PondClass::Obj->GetHolder(PondClass::eHolder::Treasure) : nullptr;
}

// The orb leaves the pond for the interface: under the main camera, on the camera's plane.
void PutUnderMainCamera(engine::SceneObject* inOrb)
{
    engine::Camera* camera = PondClass::Obj ? PondClass::Obj->MainCamera() : nullptr;
    if (!camera)
        camera = engine::Camera::main();
    if (!camera)
        return;
    engine::Transform* t = inOrb->transform();
    t->SetParent(camera->transform(), true);
    const engine::Vector3 local = t->localPosition();
    t->position({local.x, local.y, 0.0f});
}

std::string FloatText(float inValue)
{
    std::ostringstream out;
    out << inValue;
    return out.str();
}

// The interface's counters, found by name until the pond screen carries them itself.
engine::SceneObject* FindInterfaceObject(const char* inName)
{
    return engine::SceneObject::Find(inName);
}
}  // namespace

TreasureManagerClass::TreasureManagerClass()
{
    Obj = this;
    Common::OutputAppendText("\n Game::UnclaimedTreasure: created along with the TreasureManager",
                             Common::LOG_GAME_DEBUG);
}

TreasureManagerClass::~TreasureManagerClass()
{
    // A newer manager may have taken over Obj, and the end of the old one must not clear it.
    if (Obj == this)
        Obj = nullptr;
}

void TreasureManagerClass::dispose()
{
    Common::OutputAppendText("\n Game::UnclaimedTreasure: destroyed along with the TreasureManager",
                             Common::LOG_GAME_DEBUG);
}

void TreasureManagerClass::Trace(const std::string& inText, uint32_t inChannel)
{
    // Treasure traces would tell a live player's treasure ahead of time.
    const ServerInterfaceClass* server = GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
    if (server && server->ServerVersion() == ServerInterfaceClass::eVersionLive)
        return;
    Common::OutputAppendText(inText, inChannel);
}

void TreasureManagerClass::TraceUnclaimed()
{
    Trace("\n Game::UnclaimedTreasure(): set to " + _unclaimedTreasure.value_or("null"), Common::LOG_GAME_TREASURE);
}

TreasureManagerClass::Parsed TreasureManagerClass::Parse(const std::string& inTreasure)
{
    const auto parts = RecordText::Split(inTreasure, '|');
    // Three numbers are required and later parts are ignored, so 1|2|3|x parses while 1|2 throws.
    if (parts.size() < 3)
        throw RecordParseError("TreasureManagerClass: malformed treasure " + inTreasure);
    return {RecordText::ParseInt32(parts[0]), RecordText::ParseInt32(parts[1]), RecordText::ParseInt32(parts[2])};
}

bool TreasureManagerClass::IsKnownType(int32_t inType)
{
    if (inType >= TREASURE_EGG && inType <= TREASURE_PEARL)
        return true;
    if (inType < TREASURE_GEM_MIN || inType > TREASURE_GEM_MAX)
        return false;
    // OpenTreasure uses the colour less one as an index into CraftingSounds, so a gem whose colour
    // has no sound does not count as known.
    const int32_t colour = GemDataClass::GemColourIndexFromID(GemIdFromTreasureId(inType));
    return colour >= 1 && colour <= static_cast<int32_t>(GameClass::CraftingSounds.size());
}

void TreasureManagerClass::Accept(const std::string& inTreasure, int32_t inSeed)
{
    _unclaimedTreasure = inTreasure;
    // Kept after the treasure is gone, so that the same one offered again is refused.
    _lastTreasureSeed = inSeed;
    TraceUnclaimed();
}

void TreasureManagerClass::UnclaimedTreasure(const std::string& inTreasure)
{
    Trace("\n Game::UnclaimedTreasure(): called", Common::LOG_GAME_TREASURE);
    const Parsed t = Parse(inTreasure);
    if (_treasureData || _unclaimedTreasure || t.seed == _lastTreasureSeed)
        return;
    PlayerFishClass* koi = PondKoi();
    // A treasure counts only for the koi whose id it names; one meant for another koi is dropped
    // without an error.
    if (!koi || !koi->Genetics() || koi->Genetics()->Fid() != t.fid)
        return;
    if (!IsKnownType(t.type))
    {
        GameClass::HandleError("TreasureManagerClass: refused a treasure of unknown type " + inTreasure, true);
        return;
    }
    Accept(inTreasure, t.seed);
}

void TreasureManagerClass::SetStartingTreasure()
{
    Trace("\n Game::UnclaimedTreasure(): called", Common::LOG_GAME_TREASURE);
    // The built-in treasure skips the koi and type checks but still obeys the one-at-a-time rule
    // and the seed check.
    const Parsed t = Parse(STARTING_TREASURE);
    if (_treasureData || _unclaimedTreasure || t.seed == _lastTreasureSeed)
        return;
    Accept(STARTING_TREASURE, t.seed);
}

void TreasureManagerClass::MaybeGiveItemToFlower(FlowerTreasureClass* inFlower)
{
    const bool active = inFlower && inFlower->isActiveAndEnabled();
    const float alpha = inFlower ? inFlower->alpha() : 0.0f;
    Trace("\n Game::MaybeGiveItemToFlower(): called. _unclaimedTreasure = " + _unclaimedTreasure.value_or("null") +
              ",_treasureBearingFlower == null: " + (_treasureBearingFlower ? "false" : "true") +
              ",inFlower.isActiveAndEnabled = " + (active ? "true" : "false") +
              ",inFlower.alpha = " + FloatText(alpha) + ".",
          Common::LOG_GAME_TREASURE);
    // The treasure goes to one flower at a time, which must be active and fully opaque; an alpha
    // of 0.9 is refused. Nothing changes on refusal, so a later call can succeed.
    if (!_unclaimedTreasure || _treasureBearingFlower || !inFlower || !inFlower->gameObject()->activeInHierarchy() ||
        alpha < 1.0f)
        return;
    // The starting treasure is recognised by its marker text, not by its numbers, and waits until
    // the pond clock reaches the delay.
    if (_unclaimedTreasure->find("startingTreasure") != std::string::npos &&
        PondClass::GetCurrentTime() < STARTING_TREASURE_DELAY_MS)
        return;
    inFlower->Item(*_unclaimedTreasure);
    _treasureBearingFlower = inFlower;
    Trace("\n Game::MaybeGiveItemToFlower(): set.", Common::LOG_GAME_TREASURE);
}

void TreasureManagerClass::DisplayTreasure()
{
    Trace("\n Game::DisplayTreasure(): called", Common::LOG_GAME_TREASURE);
    if (!_treasureBearingFlower || !_unclaimedTreasure)
        return;
    // The Display methods called below use the flower without checking it; they rely on the test
    // above.
    const Parsed t = Parse(*_unclaimedTreasure);
    if (t.type == TREASURE_SPEED || t.type == TREASURE_AGILITY)
    {
        if (ScreenPondClass::Obj && PondKoi())
            DisplayBoost(t.type == TREASURE_SPEED ? 1 : 0);
    }
    else if (t.type == TREASURE_PEARL)
    {
        DisplayPearl();
    }
    else if (t.type >= TREASURE_GEM_MIN && t.type <= TREASURE_GEM_MAX)
    {
        if (PondKoiGems())
            DisplayBonusGem(GemIdFromTreasureId(t.type));
    }
    // The string moves on whichever branch ran. From here FrameUpdate can open it, and
    // UnclaimedTreasure still refuses others.
    _treasureData = _unclaimedTreasure;
    _unclaimedTreasure.reset();
    TraceUnclaimed();
}

void TreasureManagerClass::DestroyArmature()
{
    if (EasyBehaviour* armature = _dragonBonesArmature.get())
        engine::Destroy(armature->gameObject());
    _dragonBonesArmature.reset();
}

void TreasureManagerClass::DisplayTemplate(engine::SceneObject* inObject, const char* inName)
{
    // The previous effect goes first, even if the factory gave no new object.
    DestroyArmature();
    if (!inObject)
        return;
    auto* element = inObject->AddComponent<EasyBehaviour>();
    inObject->name(inName);
    if (auto* animation = inObject->GetComponent<engine::Animation>())
        animation->Play();
    inObject->transform()->SetParent(TreasureHolder(), false);
    FlowerTreasureClass* flower = _treasureBearingFlower.get();
    element->SetXY(flower->x(), flower->y());
    element->z(0.0f);
    // Boosts and pearls are held by two references: this one for DestroyArmature, the other for
    // the distance check in FrameUpdate.
    _dragonBonesArmature = element;
    _treasure = inObject;
}

void TreasureManagerClass::DisplayBoost(int32_t inType)
{
    TemplateInstantiator* factory = TemplateInstantiator::Obj;
    engine::SceneObject* energy = nullptr;
    if (factory)
        energy = inType == 1 ? factory->MakeSpeedEnergy() : factory->MakeAgilityEnergy();
    DisplayTemplate(energy, inType == 1 ? "SpeedEnergy" : "AgilityEnergy");
}

void TreasureManagerClass::DisplayPearl()
{
    TemplateInstantiator* factory = TemplateInstantiator::Obj;
    DisplayTemplate(factory ? factory->MakePearlSparkle() : nullptr, "PearlPond");
    if (EasyBehaviour* sparkle = _dragonBonesArmature.get())
        sparkle->scaleXY(0.75f);
}

void TreasureManagerClass::DisplayBonusGem(int32_t inGemId)
{
    FlowerTreasureClass* flower = _treasureBearingFlower.get();
    engine::SceneObject* object = engine::SceneObject::Create("gem", TreasureHolder());
    auto* orb = object->AddComponent<OrbClass>();
    orb->Initialise("gem", inGemId, flower->gameObject(), 0.0f, nullptr);
    orb->SetXY(flower->x(), flower->y());
    // A gem sets no armature: its orb is the treasure itself and later flies off in FlyBonusGem.
    _treasure = object;
}

void TreasureManagerClass::FrameUpdate(float /*inElapsedSeconds*/, int32_t /*inCurrentTick*/)
{
    engine::SceneObject* shown = _treasure.get();
    PlayerFishClass* koi = PondKoi();
    if (!shown || !koi || !_treasureData)
        return;
    const engine::Vector3 p = shown->transform()->localPosition();
    const float dx = koi->x() - p.x;
    const float dy = koi->y() - p.y;
    const float reach = static_cast<float>(TREASURE_MAX_OPEN_DISTANCE);
    // Squares are compared, so no root is needed, and the edge counts as outside: were the reach
    // 50, offsets 30 and 40 give 2500 and do not open it, while 30 and 39 give 2421 and do.
    if (dx * dx + dy * dy >= reach * reach)
        return;

    // The treasure and its flower are let go before the effects run: one that fails cannot run again.
    const std::string treasure = *_treasureData;
    // Position and object are read before the reference is dropped; if the flower is already gone,
    // the treasure's own place stands in for it.
    FlowerTreasureClass* flower = _treasureBearingFlower.get();
    const float flowerX = flower ? flower->x() : p.x;
    const float flowerY = flower ? flower->y() : p.y;
    engine::SceneObject* flowerObject = flower ? flower->gameObject() : nullptr;
    if (flower)
        flower->Item("");
    _treasureBearingFlower.reset();
    _treasure.reset();
    OpenTreasure(treasure, shown, flowerX, flowerY, flowerObject);
}

void TreasureManagerClass::OpenTreasure(const std::string& inTreasure, engine::SceneObject* inShown, float inFlowerX,
                                        float inFlowerY, engine::SceneObject* inFlowerObject)
{
    GameClass* game = GameClass::Obj;
    GameDataClass* data = game ? game->GameData() : nullptr;
    if (inTreasure.find("startingTreasure") != std::string::npos && game && data)
        game->AnalyticsTrackFTUE("fid0_get_first_boost",
                                 static_cast<float>(game->ServerTimeNow() - data->UserCreatedTime()));
    const Parsed t = Parse(inTreasure);
    // FrameUpdate passes a copy, so clearing the member leaves inTreasure intact. From here the
    // member no longer blocks a new offer.
    _treasureData.reset();

    PlayerFishClass* koi = PondKoi();
    if (t.type == TREASURE_SPEED || t.type == TREASURE_AGILITY)
    {
        if (ScreenPondClass::Obj && koi)
        {
            const JSONNode* items = game ? game->ItemData() : nullptr;
            const int32_t d =
                RecordText::IntAt(items, t.type == TREASURE_SPEED ? "freeBSP_duration" : "freeBAG_duration");
            // The duration from the item data is cut to MAX_FREE_BOOST_SECONDS; a smaller value
            // passes unchanged.
            koi->Boost(t.type == TREASURE_SPEED ? 1 : 0, static_cast<float>(std::min(d, MAX_FREE_BOOST_SECONDS)));
        }
        // Outside the condition, so the displayed effect goes even when no boost could be given.
        DestroyArmature();
    }
    else if (t.type == TREASURE_PEARL)
    {
        DestroyArmature();
        if (koi && koi->Genetics())
        {
            AudioClass::Play(GameClass::CraftingSounds[0]);
            FlyPearl(inFlowerX, inFlowerY, inFlowerObject);
        }
    }
    else if (t.type >= TREASURE_GEM_MIN && t.type <= TREASURE_GEM_MAX)
    {
        if (GemProgressDataClass* gems = PondKoiGems())
        {
            const int32_t gemId = GemIdFromTreasureId(t.type);
            const int32_t colour = GemDataClass::GemColourIndexFromID(gemId);
            // Colours start at 1 and indices at 0, so colour 3 plays sound 2; the clamp turns
            // colour 0 into index 0 and colour 9 into index 5.
            const auto sound = static_cast<std::size_t>(std::clamp(colour - 1, 0, 5));
            AudioClass::Play(GameClass::CraftingSounds[sound]);
            // The gem is awarded before it flies, so the flight is display only and needs no
            // callback.
            gems->AwardBonusGem(gemId);
            if (ScreenPondHeaderClass* header = PondClass::Obj ? PondClass::Obj->Header() : nullptr)
                header->ChoosePreyHint();
            FlyBonusGem(inShown);
        }
    }

    // data is set only when game is, so the calls on game below need no check of their own.
    if (!data)
        return;
    // One treasure opening per session: a second one goes into the session the tick starts.
    if (data->CurrentSession()->OpenActionIndex() != -1)
        game->CommunicationsTickHandler();
    // The session is fetched again, because the tick may have replaced the one tested above.
    data->CurrentSession()->OpenTreasure(t.fid, t.seed, t.type);
    // For a pearl the handler runs at once, after the opening is recorded, so the session it finds
    // already holds the pearl.
    if (t.type == TREASURE_PEARL)
        game->CommunicationsTickHandler();
}

void TreasureManagerClass::FlyPearl(float inFlowerX, float inFlowerY, engine::SceneObject* inFlowerObject)
{
    // OpenTreasure has destroyed the sparkle by now, so the flight needs an orb of its own,
    // started at the flower.
    engine::SceneObject* object = engine::SceneObject::Create("pearl", TreasureHolder());
    auto* orb = object->AddComponent<OrbClass>();
    orb->Initialise("pearl", 0, inFlowerObject, 0.0f, nullptr);
    orb->SetXY(inFlowerX, inFlowerY);
    PutUnderMainCamera(object);

    engine::SceneObject* counter = FindInterfaceObject("pearlBox");
    engine::Transform* image = counter ? counter->transform()->Find("Image") : nullptr;
    if (!image)
    {
        // Nowhere to fly: the pearl is the player's at once.
        orb->dispose();
        ClientsideCreditPearl();
        return;
    }
    const auto* rect = dynamic_cast<const engine::RectTransform*>(image);
    const engine::Vector2 centre = rect ? rect->rect().center() : engine::Vector2{0, 0};
    // The credit travels as the callback of the flight, in contrast to the gem, which is awarded
    // beforehand.
    orb->AccelerateToDestinationFromFlower(image->gameObject(), centre.x, centre.y, 0.0f,
                                           &TreasureManagerClass::ClientsideCreditPearl);
    ChangeLayerWithinChildren(object->transform(), 5);
}

void TreasureManagerClass::FlyBonusGem(engine::SceneObject* inShown)
{
    auto* orb = inShown ? inShown->GetComponent<OrbClass>() : nullptr;
    if (!orb)
        throw RecordParseError("TreasureManagerClass: the shown bonus gem is not an orb");
    PutUnderMainCamera(inShown);
    engine::SceneObject* button = FindInterfaceObject("GemButton");
    engine::Transform* parent = button ? button->transform()->parent() : nullptr;
    if (!parent)
    {
        orb->dispose();
        return;
    }
    // A local position is measured from the parent, so the parent is the destination object and
    // the button's place is the offset.
    const engine::Vector3 at = button->transform()->localPosition();
    orb->AccelerateToDestinationFromFlower(parent->gameObject(), at.x, at.y, 0.0f, nullptr);
    ChangeLayerWithinChildren(inShown->transform(), 5);
}

void TreasureManagerClass::RemoveItemFromFlower(FlowerTreasureClass* inFlower)
{
    if (!inFlower)
        return;
    inFlower->Item("");
    // Another flower just loses its item; the treasure state belongs to the bearing flower alone.
    if (inFlower != _treasureBearingFlower.get())
        return;
    _treasureBearingFlower.reset();
    // A gem is an orb and ends here; boosts and pearls are shown without one and end in
    // DestroyArmature below.
    if (engine::SceneObject* shown = _treasure.get())
    {
        if (auto* orb = shown->GetComponent<OrbClass>())
            orb->dispose();
    }
    DestroyArmature();
    _treasure.reset();
    _treasureData.reset();
    // Forgetting the seed lets the same treasure be offered again. A string still unclaimed is
    // kept and can go to another flower.
    _lastTreasureSeed = -1;
    Trace("\n Game::RemoveItemFromFlower(): complete", Common::LOG_GAME_TREASURE);
}

void TreasureManagerClass::GemPortalCraftedHandler()
{
    // Cleared here because RemoveItemFromFlower leaves this string alone, and it could otherwise
    // reach the next flower.
    _unclaimedTreasure.reset();
    _lastTreasureSeed = -1;
    TraceUnclaimed();
    if (FlowerTreasureClass* flower = _treasureBearingFlower.get())
        RemoveItemFromFlower(flower);
}

void TreasureManagerClass::ClientsideCreditPearl()
{
    // Raises the local balance by one, 4 becoming 5; the session record is made separately in
    // OpenTreasure.
    if (GameClass::Obj && GameClass::Obj->GameData())
        GameClass::Obj->GameData()->PremiumCurrency(GameClass::Obj->GameData()->PremiumCurrency() + 1);
}

void TreasureManagerClass::ChangeLayerWithinChildren(engine::Transform* inTransform, int inLayer)
{
    if (!inTransform)
        return;
    inTransform->gameObject()->layer(inLayer);
    // Direct children only: anything nested deeper keeps its layer.
    for (int i = 0; i < inTransform->childCount(); ++i)
    {
        engine::SceneObject* child = inTransform->GetChild(i)->gameObject();
        child->layer(inLayer);
        // Sprites with Orb in their name draw above their siblings, 2 over 1; the match is
        // case-sensitive, and the root's own sprite keeps its order.
        if (auto* renderer = child->GetComponent<engine::SpriteRenderer>())
            renderer->sortingOrder = child->name().find("Orb") != std::string::npos ? 2 : 1;
    }
}
