#pragma once
// A catalogue cell of the shop (a boost pack): its label, price and icon. The host screen decides what a
// tap buys.

#include "popups/lists/ListItemBaseClass.h"
#include "popups/lists/ListItemDataShopItemClass.h"

namespace engine
{
class Image;
class Text;
}  // namespace engine
class RippleButtonClass;

class ListItemShopItemClass : public ListItemBaseClass
{
public:
    // Set in the scene.
    engine::Image* _icon = nullptr;
    engine::Text* _nameLabel = nullptr;
    engine::Text* _priceLabel = nullptr;
    RippleButtonClass* _button = nullptr;

    // The views are filled once, by the record that initialises the cell.
    void Initialise() override;

    const ListItemDataShopItemClass* ShopData() const;
};
