#pragma once
// The dragon's placeholder pictures, drawn by the content tool: one body seen from its side, head to the
// right, in three stacked layers that line up: the body (coloured by the koi's base colour), a skin of
// patches inside the body (coloured by its spot colour), and shading over both.

#include "content/tool/ShapeSampling.h"

#include <string>

namespace content_tool
{

using DragonPixel = ShapePixel;

// Whether the shape is one of the dragon's: dragon (the body), dragonskin (patches placed by the
// picture's name) and dragonshade (the shading).
bool IsDragonShape(const std::string& inShape);

// The pixel at (inX, inY) in -1..1 of the picture (y up), of a picture inWidth x inHeight pixels; the body
// fills a picture twice as wide as high.
DragonPixel DrawDragonPixel(const std::string& inShape, const std::string& inName, float inX, float inY, float inWidth,
                            float inHeight);

}  // namespace content_tool
