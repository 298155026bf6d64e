#pragma once
// Friends' pictures in list cells: the default picture, and a picture downloaded from an address.

#include "engine/Routine.h"

#include <memory>
#include <string>

namespace engine
{
class Image;
class Sprite;
}  // namespace engine

namespace profile_picture
{
// "profileImgDefault" of the interface archive; none while it is not loaded.
std::shared_ptr<engine::Sprite> DefaultSprite();
// Shows the sprite, or the default picture for none.
void Show(engine::Image* inImage, std::shared_ptr<engine::Sprite> inSprite);
// Downloads the picture and shows it, centred; a failed request or a body that is no picture leaves the
// image as it was. Run as a routine of the cell that owns the image.
engine::Routine Load(engine::Image* inImage, std::string inUrl);
}  // namespace profile_picture
