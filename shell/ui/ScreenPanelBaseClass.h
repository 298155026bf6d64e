#pragma once
// The base of the full-screen panels of the screen stack.

#include <string>

class ScreenPanelBaseClass
{
public:
    virtual ~ScreenPanelBaseClass() = default;
    // The name the screen registers under ("Pond", "FishList", ...).
    virtual std::string ScreenName() const = 0;
};
