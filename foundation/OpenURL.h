#pragma once
// Links to the pages of outside services and app stores: the service's own app when it is installed,
// else its web page.
#include "platform/Device.h"

#include <string>
#include <string_view>

namespace lib::utils
{

class OpenURL
{
public:
    enum class AppName : int
    {
        FACEBOOK = 0,
        TWITTER = 1,
        INSTAGRAM = 2,
        YOUTUBE = 3,
        GOOGLEPLAYMARKET = 4
    };

    // The addresses of the services; configuration, not behaviour.
    struct Settings
    {
        std::string facebookWebBase = "https://www.facebook.com/";
        std::string twitterWebBase = "https://twitter.com/";
        std::string instagramWebBase = "https://www.instagram.com/";
        std::string youTubeWebBase = "https://www.youtube.com";
        std::string youTubeAppBase = "youtube://www.youtube.com";
        std::string googlePlayWebBase = "https://play.google.com/store/apps/";
        std::string iTunesStoreBase = "https://itunes.apple.com";
        std::string iTunesStoreQuery = "?mt=8";
        std::string iTunesRatingBase = "itms-apps://itunes.apple.com";
        // The product's numeric account id in the Twitter app link; without one the web page is used.
        std::string twitterAccountId;
    };
    static Settings& Configuration();

    // The app schemes that links may have besides http and https.
    static const platform::SchemeSet& KnownAppSchemes();

    // Hands the link to the system (no shell), only for http(s) and the known app schemes; false when it
    // was refused.
    static bool OpenURLScheme(std::string_view inFallbackURL);
    // Whether the service's app is installed; a failed probe counts as not installed.
    static bool CheckAppExists(AppName inAppName);

    static std::string GetFacebookPageURL(std::string_view inFacebookPageID, bool inForceWeb);
    static void OpenFacebookPage(std::string_view inFacebookPageID);
    static std::string GetTwitterUserURL(std::string_view inTwitterUserName);
    static void OpenTwitterUserPage(std::string_view inTwitterUserName);
    static std::string GetInstagramUserURL(std::string_view inInstagramUserName);
    static void OpenInstagramUserPage(std::string_view inInstagramUserName);
    static std::string GetYouTubeUserURL(std::string_view inYouTubeUserName);
    static void OpenYouTubeUserPage(std::string_view inYouTubeUserName);
    static std::string GetGooglePlayAppPageURL(std::string_view inGooglePlayAppID);
    static std::string GetITunesStoreAppPageURL(std::string_view inITunesConnectAppID,
                                                std::string_view inITunesConnectAppNamespace);
    static void OpenITunesStoreAppPageURL(std::string_view inITunesConnectAppID,
                                          std::string_view inITunesConnectAppNamespace);
    static std::string GetITunesStoreAppRatingPageURL(std::string_view inITunesConnectAppID);
    static void OpenITunesStoreAppRatingPageURL(std::string_view inITunesConnectAppID);
};

}  // namespace lib::utils
