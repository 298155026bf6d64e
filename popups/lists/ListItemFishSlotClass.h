#pragma once
// One row of the koi list: a slot holding a koi, an empty slot, or the locked row offering one more slot.

#include "foundation/Delegates.h"
#include "popups/lists/ListItemFishBaseClass.h"

#include <memory>

namespace engine
{
class Image;
class SceneObject;
class Text;
}  // namespace engine
class LevelGaugeClass;
class RippleButtonClass;

class ListItemDataFishSlotClass : public ListItemDataBaseClass
{
public:
    ListItemDataFishSlotClass(std::shared_ptr<GeneticsClass> inGenetics, bool inUnlocked)
        : Genetics(std::move(inGenetics))
        , Unlocked(inUnlocked)
    {
    }

    // None for an empty or locked slot.
    std::shared_ptr<GeneticsClass> Genetics;
    bool Unlocked;
};

class ListItemFishSlotClass : public ListItemFishBaseClass
{
public:
    static constexpr float LEVEL_GAUGE_UPDATE_DELAY = 0.2f;
    static constexpr float KOI_MAX_SIZE = 0.6f;
    // The name tables' own stand-in for a name they cannot build.
    static constexpr const char* UNKNOWN_NAME = "???";

    // Set in the scene.
    engine::SceneObject* _slotData = nullptr;
    engine::SceneObject* _emptySlot = nullptr;
    RippleButtonClass* _addSlotButton = nullptr;
    LevelGaugeClass* _levelGauge = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _costText = nullptr;
    engine::Text* _descriptionText = nullptr;
    engine::Text* _emptyText = nullptr;
    engine::Image* _buttonImage = nullptr;

    // The add-slot button's action when its ripple ends; set by the koi list.
    void UnlockButtonTriggered(lib::utils::BasicCallback inAction);

    void Initialise() override;
    void RunTimeReset() override;

    const ListItemDataFishSlotClass* SlotData() const;
    // Colours outside the colour tables come only from a damaged record: such a koi has no default name
    // and no screen can draw it, so its row shows a silhouette and a placeholder name and opens nothing.
    static bool HasTableColours(const GeneticsClass& inKoi);

private:
    lib::utils::BasicCallback _unlockButtonTriggered;
};
