/*
 * Keeps a dot's image in step with its two flags: the setters store a flag and call UpdatePicture,
 * which picks one of two shared sprites and the alpha.
 */
#include "shell/ui/ToggleIndicator.h"

#include "engine/Drawing.h"
#include "state/content/AssetBundleManager.h"

#include <string>

void ToggleIndicator::Initialise(int inIndex)
{
    gameObject()->name("toggle_" + std::to_string(inIndex));
    _index = inIndex;
    _imageComponent = GetComponent<engine::Image>();
    // Static, so a dot loads it just while it is still null.
    if (!_selectedSprite)
        _selectedSprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", SELECTED_SPRITE, true);
    if (!_normalSprite)
        _normalSprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", NORMAL_SPRITE, true);
    _isSelected = false;
    _isCollected = false;
    UpdatePicture();
}

void ToggleIndicator::isSelected(bool inSelected)
{
    _isSelected = inSelected;
    UpdatePicture();
}

void ToggleIndicator::isCollected(bool inCollected)
{
    _isCollected = inCollected;
    UpdatePicture();
}

void ToggleIndicator::TouchHandler()
{
    TouchEvent.Invoke(this, {});
}

void ToggleIndicator::UpdatePicture()
{
    engine::Image* image = _imageComponent.get();
    if (!image)
        return;
    image->sprite = _isSelected || _isCollected ? _selectedSprite : _normalSprite;
    // Selection wins: a dot both selected and collected stays at full alpha.
    alpha(!_isSelected && _isCollected ? 0.5f : 1.0f);
}
