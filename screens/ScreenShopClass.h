#pragma once
// The shop's hub: four large buttons, each opening one of the shop's category screens.

#include "shell/ui/ScreenPanelBaseClass.h"

namespace engine
{
class Text;
}
class RippleButtonClass;

class ScreenShopClass : public ScreenPanelBaseClass
{
public:
    // Set in the scene.
    RippleButtonClass* _shopPearlsButton = nullptr;
    RippleButtonClass* _shopBoostsButton = nullptr;
    RippleButtonClass* _shopCollectorsKoiButton = nullptr;
    RippleButtonClass* _shopRandomKoiButton = nullptr;
    engine::Text* _shopTitleLabel = nullptr;
    engine::Text* _shopPearlsButtonText = nullptr;
    engine::Text* _shopBoostsButtonText = nullptr;
    engine::Text* _shopCollectorsKoiButtonText = nullptr;
    engine::Text* _shopRandomKoiButtonText = nullptr;

protected:
    void Initialise() override;
};
