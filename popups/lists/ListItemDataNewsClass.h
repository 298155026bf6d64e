#pragma once
// The record of one news cell: the HTML fragment of one post of the news page.

#include "popups/lists/ListItemDataBaseClass.h"

#include <string>
#include <utility>

class ListItemDataNewsClass : public ListItemDataBaseClass
{
public:
    explicit ListItemDataNewsClass(std::string inUrlData) : UrlData(std::move(inUrlData)) {}

    std::string UrlData;
};
