#pragma once
// A player or friend: game uid, social id, name and picture address.

#include <optional>
#include <string>

class UserProfileClass
{
public:
    std::optional<std::string> _uid;
    std::optional<std::string> _platformId;
    std::string _name;
    std::string _pictureUrl;

    void Clear()
    {
        _uid.reset();
        _platformId.reset();
        _name.clear();
        _pictureUrl.clear();
    }
};
