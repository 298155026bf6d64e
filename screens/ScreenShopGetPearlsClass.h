#pragma once
// The pearl list on a screen of its own: shown after the slide, brought up to date on every visit, and
// left by back or when the list asks to leave the shop.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <cstdint>

class ListControlGetPearlsClass;

class ScreenShopGetPearlsClass : public ScreenPanelListClass
{
public:
    static constexpr float SHOW_LIST_WAIT = 0.05f;
    static constexpr float SHOW_LIST_DELAY = 0.1f;

    void SetActive(bool inActive) override;
    void BackButtonTriggeredHandler() override;
    engine::Routine RefreshListItems(float inDelayTime) override;

    ListControlGetPearlsClass* PearlsList() const { return _listCollectionPearls; }

protected:
    void Initialise() override;

private:
    void ExitStoreHandler();
    void Unsubscribe();

    ListControlGetPearlsClass* _listCollectionPearls = nullptr;
    uint64_t _exitStoreId = 0;
};
