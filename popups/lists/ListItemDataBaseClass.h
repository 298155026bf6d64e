#pragma once
// The base of the plain records that list items show.

class ListItemDataBaseClass
{
public:
    virtual ~ListItemDataBaseClass() = default;
};
