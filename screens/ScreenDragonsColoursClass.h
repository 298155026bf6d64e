#pragma once
// One half of a pattern's dragon collection as 16 snapping pages, one dragon each, with page dots and a
// share button for a collected dragon. The drag threshold drops to 1 pixel while the pages show.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <cstdint>
#include <vector>

namespace engine
{
class ScrollRect;
class Text;
}  // namespace engine
class RippleButtonClass;
class SnapScrollViewClass;
class ToggleIndicator;

class ScreenDragonsColoursClass : public ScreenPanelListClass
{
public:
    static constexpr const char* SHARE_SCREEN_NAME = "ScreenDragonColours";

    // Set in the scene.
    RippleButtonClass* _shareButton = nullptr;
    engine::Text* _shareButtonText = nullptr;
    std::vector<ToggleIndicator*> _pageToggleIndicator;

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    void Update() override;

    void SetGameContext();
    void TouchHandler(ToggleIndicator* inDot);
    void UpdatePageToggleIndicator(int32_t inIndex, bool inSelected);
    void UpdateShareButton(int32_t inIndex);
    void ShareButtonTriggeredHandler();

    int32_t CurrentListItemIndex() const { return _currentListItemIndex; }
    bool ListItemsPopulated() const { return _listItemsPopulated; }
    SnapScrollViewClass* SnapScroll() const { return _snapScroll; }

protected:
    void Initialise() override;

private:
    bool CellCollected(int32_t inIndex);

    engine::ScrollRect* _scrollRect = nullptr;
    SnapScrollViewClass* _snapScroll = nullptr;
    int32_t _patternIndex = -1;
    uint32_t _patternMask = 0;
    bool _rare = false;
    int32_t _maxColourCombos = 16;
    int32_t _currentListItemIndex = 0;
    bool _listItemsPopulated = false;
};
