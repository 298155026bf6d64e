#pragma once
// One game of the restore popup: when it was last played, its pearls and dragon points, and Restore,
// which asks first.

#include "popups/lists/ListItemBaseClass.h"
#include "popups/lists/ListItemDataAccountClass.h"

namespace engine
{
class Text;
}  // namespace engine
class RippleButtonClass;

class ListItemAccountClass : public ListItemBaseClass
{
public:
    // Set in the scene.
    RippleButtonClass* _rippleButton = nullptr;
    engine::Text* _buttonText = nullptr;
    engine::Text* _lastPlayedText = nullptr;
    engine::Text* _pearlCountText = nullptr;
    engine::Text* _dragonPointCountText = nullptr;

    void Initialise() override;
    void RunTimeReset() override;
    void ListItemTriggeredHandler();
    void RestoreDataHandler();

    const ListItemDataAccountClass* AccountData() const;
    static std::string LastPlayedText(int32_t inSeconds);
};
