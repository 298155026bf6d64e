#pragma once
// One portal marker on the pond floor: the symbol of ring i, lit once the pond has grown past it.

#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/EasyBehaviour.h"

#include <cstdint>
#include <string>

class DecorationPondSymbolClass : public EasyBehaviour
{
public:
    // Places the symbol 80 units inside its ring, with its lit or unlit picture, hidden.
    void Initialise(int32_t inSymbolIndex, bool inActivated, engine::Vector3 inPortalPosition);
    static engine::Vector3 GetPortalPosition(int32_t inSymbolIndex, float symbolAngle);
    void ShowSymbol();
    // The lit picture.
    void Activate();

    int32_t SymbolIndex() const { return _symbolIndex; }
    engine::SpriteRenderer* SymbolRenderer() const { return _symbolRenderer.get(); }
    // "Symbol" + (index + 1) + "on" or "off".
    static std::string PictureName(int32_t inSymbolIndex, bool inActivated);

private:
    void LoadPicture(bool inActivated);

    engine::Ref<engine::SceneObject> _symbol;
    engine::Ref<engine::SpriteRenderer> _symbolRenderer;
    int32_t _symbolIndex = 0;
};
