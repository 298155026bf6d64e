#pragma once
// The prey's placeholder pictures, drawn by the content tool: each kind a small shape seen from above
// (the angelfish from its side), head to the right as the prey turn their pictures to their heading.

#include "content/tool/ShapeSampling.h"

#include <string>

namespace content_tool
{

using PreyPixel = ShapePixel;

// Whether the shape is one of the prey's: angel, boatman, dart, jellyfish, leafhead, leaftail, puffer,
// shield, shieldpiece and plankton.
bool IsPreyShape(const std::string& inShape);

// The pixel centred at (inX, inY), in pixels from the centre of a picture of inWidth x inHeight pixels,
// y up. Each shape is laid out in world units at the size its template expects (so its parts line up
// with the offsets the templates give them: the leaf's tail, the shield's pieces) and is scaled to fit
// pictures of other sizes, keeping its proportions.
PreyPixel DrawPreyPixel(const std::string& inShape, float inX, float inY, float inWidth, float inHeight);

}  // namespace content_tool
