/*
 * Copies the label, price and icon of a shop record into the cell's views, skipping any view the
 * scene left unset.
 */
#include "popups/lists/ListItemShopItemClass.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

void ListItemShopItemClass::Initialise()
{
    ListItemBaseClass::Initialise();
    const ListItemDataShopItemClass* data = ShopData();
    if (!data)
        return;
    if (_nameLabel)
        _nameLabel->text(data->Label);
    if (_priceLabel)
        _priceLabel->text(std::to_string(data->Price));
    // A record without an icon leaves the current sprite in place.
    if (_icon && data->Icon)
        _icon->sprite = data->Icon;
}

const ListItemDataShopItemClass* ListItemShopItemClass::ShopData() const
{
    return dynamic_cast<const ListItemDataShopItemClass*>(Data().get());
}
