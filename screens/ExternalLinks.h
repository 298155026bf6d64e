#pragma once
// The addresses the screens around the game open: the product's social pages, the maker's site and legal
// pages, the maker's other games and the store page. Configuration, kept in one place.

#include "engine/Routine.h"

#include <string>

struct ExternalLinks
{
    std::string QUILLO_2_URL = "market://details?id=com.pebblerun.quillo2";
    std::string QXP_URL = "market://details?id=com.pebblerun.quillopro";
    std::string QUILLO_TWITTER_USER_NAME = "quillogame";
    std::string QUILLO_INSTAGRAM_USER_NAME = "quillogame";
    // The product's page on Facebook: the help screen's forum and the about screen's Facebook button.
    std::string QUILLO_FACEBOOK_PAGE_ID = "quillogame";
    std::string PEBBLERUN_GAMES_WEBSITE_URL = "https://www.pebblerun.example";
    std::string PRIVACY_POLICY_URL = "https://www.pebblerun.example/privacy-policy/";
    std::string TERMS_OF_SERVICE_URL = "https://www.pebblerun.example/terms-of-service/";
    // The game's own store page, for the rating.
    std::string STORE_APP_PAGE_URL = "market://details?id=com.pebblerun.quillo";

    static ExternalLinks& Configuration();
};

// Opens the Facebook page in the app when it is installed, else on the web; when the app does not take
// the link (the game did not go to the background within 0.5 s), the web page opens after all.
engine::Routine OpenFacebookPageWithFallback(std::string inFacebookPageID);
