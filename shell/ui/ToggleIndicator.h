#pragma once
// One dot of a page indicator: selected, collected (dimmed) or plain.

#include "engine/Object.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Event.h"

#include <memory>

namespace engine
{
class Image;
struct Sprite;
}  // namespace engine

class ToggleIndicator : public EasyBehaviour
{
public:
    using TouchEventType = lib::utils::Event<ToggleIndicator, lib::utils::EmptyEventArgs>;
    static constexpr const char* SELECTED_SPRITE = "page-indicator-selected-skin";
    static constexpr const char* NORMAL_SPRITE = "page-indicator-normal-skin";

    void Initialise(int inIndex);
    bool isSelected() const { return _isSelected; }
    void isSelected(bool inSelected);
    bool isCollected() const { return _isCollected; }
    void isCollected(bool inCollected);
    int Index() const { return _index; }
    // Bound to the dot's tap.
    void TouchHandler();

    TouchEventType TouchEvent;

    // The sprites all dots share, loaded by the first dot while the archive is there.
    static const std::shared_ptr<engine::Sprite>& SelectedSprite() { return _selectedSprite; }
    static const std::shared_ptr<engine::Sprite>& NormalSprite() { return _normalSprite; }

private:
    void UpdatePicture();

    int _index = 0;
    bool _isSelected = false;
    bool _isCollected = false;
    engine::Ref<engine::Image> _imageComponent;
    static inline std::shared_ptr<engine::Sprite> _selectedSprite;
    static inline std::shared_ptr<engine::Sprite> _normalSprite;
};
