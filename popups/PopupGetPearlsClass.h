#pragma once
// The pearl shop popup: the player's pearl counter over the pearl list. A list that asks to leave the
// shop hides the popup.

#include "shell/ui/PopupBaseClass.h"

#include <cstdint>

class ListControlGetPearlsClass;

class PopupGetPearlsClass : public PopupBaseClass
{
public:
    ~PopupGetPearlsClass() override;

    // Set in the scene.
    ListControlGetPearlsClass* _listControl = nullptr;

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;

protected:
    void Initialise() override;

private:
    void Unsubscribe();

    uint64_t _exitStoreId = 0;
};
