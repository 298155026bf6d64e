/*
 * Places the marker of one pond ring and keeps its lit or unlit picture. Initialise may run again
 * on the same object: it makes the child and its renderer once, reloads the picture when it does
 * not match the wanted state, and leaves the marker hidden until ShowSymbol. Activate relies on
 * the renderer and index that Initialise sets.
 */
#include "pond/DecorationPondSymbolClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/ComponentHelpers.h"
#include "pond/PondFloorContext.h"
#include "state/content/AssetBundleManager.h"

#include <cmath>

namespace
{
bool EndsWith(const std::string& inText, const std::string& inEnd)
{
    // The length test comes first so that the subtraction cannot wrap for a short name.
    return inText.size() >= inEnd.size() && inText.compare(inText.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
}
}  // namespace

std::string DecorationPondSymbolClass::PictureName(int32_t inSymbolIndex, bool inActivated)
{
    // Index 0 when lit gives "Symbol1on".
    return "Symbol" + std::to_string(inSymbolIndex + 1) + (inActivated ? "on" : "off");
}

engine::Vector3 DecorationPondSymbolClass::GetPortalPosition(int32_t inSymbolIndex, float symbolAngle)
{
    const auto& radii = PondFloorContext::WORLD_RADII;
    // A negative index uses the first ring and one past the end uses the last.
    const std::size_t ring = inSymbolIndex < 0 ? 0 : std::min<std::size_t>(inSymbolIndex, radii.size() - 1);
    const float r = static_cast<float>(radii[ring] - 80);
    // For a ring of radius 500, angle 0 gives (420, 0, 0).
    return {std::cos(symbolAngle) * r, std::sin(symbolAngle) * r, 0.0f};
}

void DecorationPondSymbolClass::Initialise(int32_t inSymbolIndex, bool inActivated, engine::Vector3 inPortalPosition)
{
    _symbolIndex = inSymbolIndex;

    if (PondFloorContext::Obj)
    {
        engine::Transform* holder = PondFloorContext::Obj->GetHolder(PondFloorContext::eHolder::Symbol);
        if (holder && transform()->parent() != holder)
            transform()->SetParent(holder, false);
    }
    transform()->localPosition(inPortalPosition);

    if (!_symbol)
    {
        engine::SceneObject* symbol = engine::SceneObject::Create("symbol", transform());
        symbol->transform()->localPosition({0, 0, 0});
        symbol->transform()->localScale({1, 1, 1});
        symbol->SetActive(true);
        _symbol = symbol;
    }
    if (!_symbolRenderer)
    {
        engine::SpriteRenderer* renderer = _symbol->AddComponent<engine::SpriteRenderer>();
        SpriteRenderExtensions::SetAlpha(renderer, 0.7f, false);
        _symbolRenderer = renderer;
    }

    const auto& sprite = _symbolRenderer->sprite;
    // A picture whose name has neither ending is kept.
    if (!sprite || (EndsWith(sprite->name, "off") && inActivated) || (EndsWith(sprite->name, "on") && !inActivated))
        LoadPicture(inActivated);

    gameObject()->SetActive(false);
}

void DecorationPondSymbolClass::ShowSymbol()
{
    gameObject()->SetActive(true);
}

void DecorationPondSymbolClass::Activate()
{
    LoadPicture(true);
}

void DecorationPondSymbolClass::LoadPicture(bool inActivated)
{
    if (!_symbolRenderer)
        return;
    // When loading fails the old picture stays, and since its name still does not match, the next
    // Initialise tries again.
    if (auto sprite =
            AssetBundles::AssetBundleManager::LoadSprite("qxpond", PictureName(_symbolIndex, inActivated), true))
        _symbolRenderer->sprite = std::move(sprite);
}
