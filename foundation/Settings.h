#pragma once
// Build constants that the game's rules and the server protocol share.
#include <string>

// The player's user-flag bits (the server and the client exchange the whole flag word) and the limits.
class Settings
{
public:
    static constexpr int FLAG_SOUND = 1;
    static constexpr int FLAG_MUSIC = 2;
    static constexpr int FLAG_SUPPORT_NEW = 4;
    static constexpr int FLAG_APP_RATED = 8;
    static constexpr int FLAG_CLIENT_CACHE_RESET = 16;
    static constexpr int FLAG_STARTER_PACK_BOUGHT = 32;
    static constexpr int FLAG_PAYING_PLAYER = 64;
    static constexpr int FLAG_SVR_ONLY_BROADCAST_MSG_SENT = 128;

    static constexpr unsigned int HATCHING_ANIMATION_SECONDS = 8;
    static constexpr unsigned int FIRST_TIME_INCUBATION_SECONDS = 10;
    static constexpr unsigned int INCUBATION_DISCREPENCY_ALLOWED = 10;
    static constexpr unsigned int MIN_ADULT_LEVEL = 4;
    static constexpr unsigned int MAX_ATTRIBUTE = 10;
    static constexpr unsigned int MAX_LEVEL = 30;
    static constexpr float ENERGY_USED_PER_SECOND = 0.0f;
    static constexpr float ENERGY_RESTORED_PER_SECOND = 0.0f;
    static constexpr float STING_DAMAGE_PER_SECOND = 10.0f;
    static constexpr unsigned int MAX_EAT = 6;
    static constexpr unsigned int MAX_EGG_SLOTS = 8;
    static constexpr unsigned int MAX_GIFT_INBOX_SLOTS = 8;
    static constexpr unsigned int MAX_FRIENDS = 20;
    static constexpr const char* GAME_NAME = "QUILLO";

    Settings() = default;
};
